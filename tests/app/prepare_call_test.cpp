// Start-up up to the door: from the command line to the call texts, the
// kind, the colour texts and "EO", or to the error lines for the sysop.
#include "app/prepare_call.h"

#include <sys/stat.h>

#include "tests/app/drop_fixture.h"

namespace app {
namespace {

using app_testing::Describe;
using app_testing::Lines;
using app_testing::Texts;

// Writes drop files of several kinds into the fixture's directory, passes their paths through
// ParseCommandLine to PrepareCall, and checks the PreparedCall that results. A good file must give
// the caller's texts, its kind and the colour strings; a bad one must give an error text and leave
// the kind at none. Dorinfo and DoorSys build the lines of a good file, which the tests then vary
// in one place. AllColours flattens a Colours into a list so that two sets compare in one step; a
// member missing from it goes unchecked.
std::vector<std::string> AllColours(const Colours& c) {
  return {c.reset, c.bold,   c.blink,   c.black,   c.red,
          c.green, c.yellow, c.blue,    c.magenta, c.cyan,
          c.white, c.onBlack, c.onGreen, c.onBlue, c.onWhite};
}
// One empty string for each of the 15 members AllColours lists. The two must grow together, since
// vectors of different length never compare equal.
const std::vector<std::string> kNoColours(15);

CommandLine Argument(const std::string& text) {
  return ParseCommandLine(std::vector<std::string>{text}).line;
}

std::vector<std::string> Dorinfo(const std::string& graphics) {
  return {"BBS", "SAM", "SYSOP", "COM1", "9600 BAUD,N,8,1", "0", "JOHN",
          "o'BRIEN", "CITY", graphics, "100", "45"};
}

std::vector<std::string> DoorSys(const std::string& graphics) {
  std::vector<std::string> lines(20, "x");
  lines[0] = "COM1:";
  lines[1] = "2400";
  lines[9] = "JANE DOE";
  lines[18] = "30";
  lines[19] = graphics;
  return lines;
}

using PrepareCallTest = app_testing::DropDir;

// Without a path there is no file to refuse, so the call is good, with 180 minutes and full
// colours.
TEST_F(PrepareCallTest, NoArgumentIsALocalCallWithDefaults) {
  PreparedCall call = PrepareCall(ParseCommandLine({}).line);
  ASSERT_TRUE(call.ok());
  EXPECT_EQ(Describe(call.texts), Describe(CallTexts{"Unknown", "Nowhere",
                                                     "0 BAUD,N,8,1", "0", "1",
                                                     "180", ""}));
  EXPECT_EQ(call.dropFileKind, kind::kNone);
  EXPECT_EQ(AllColours(call.colours), AllColours(AnsiColours()));
  EXPECT_FALSE(call.eoOption);
  EXPECT_FALSE(call.door32.has_value());
}

// The name comes from two lines, JOHN and o'BRIEN, and the letter after the apostrophe is a
// capital as well: John O'Brien.
TEST_F(PrepareCallTest, ReadsTheDropFileAndPutsTheNameInProperCase) {
  PreparedCall call =
      PrepareCall(Argument(Write("DORINFO1.DEF", Lines(Dorinfo("1")))));
  ASSERT_TRUE(call.ok());
  EXPECT_EQ(call.dropFileKind, kind::kDorinfo);
  EXPECT_EQ(Describe(call.texts),
            Describe(Texts("John O'Brien", "9600 BAUD,N,8,1", "1", "1", "45")));
  EXPECT_EQ(call.colours.reset, "\x1b[0m");
  EXPECT_EQ(call.colours.onWhite, "\x1b[47m");
}

TEST_F(PrepareCallTest, ColoursOnlyForAnAnsiCaller) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    // The flag as PrepareCall hands it on, not as the file has it: DORINFO's "2" becomes "1", and
    // DOOR.SYS gives "1" for exactly "GR", so "GR " with a trailing blank gets an empty flag and
    // no colours.
    const char* ansiFlag;
    bool colours;
  } cases[] = {
      {"DORINFO1.DEF", Dorinfo("1"), "1", true},
      {"DORINFO1.DEF", Dorinfo("2"), "1", true},
      {"DORINFO1.DEF", Dorinfo("0"), "0", false},
      {"DORINFO1.DEF", Dorinfo(""), "", false},
      {"DOOR.SYS", DoorSys("GR"), "1", true},
      {"DOOR.SYS", DoorSys("NG"), "", false},
      {"DOOR.SYS", DoorSys("GR "), "", false},
  };
  for (const Case& c : cases) {
    PreparedCall call = PrepareCall(Argument(Write(c.name, Lines(c.lines))));
    ASSERT_TRUE(call.ok()) << c.name;
    EXPECT_EQ(call.texts.ansiFlag, c.ansiFlag) << c.name << " " << c.ansiFlag;
    EXPECT_EQ(AllColours(call.colours),
              c.colours ? AllColours(AnsiColours()) : kNoColours)
        << c.name << " '" << c.lines.back() << "'";
  }
  // CHAIN.TXT hands its flag on unchanged; anything above "0" is colour.
  std::vector<std::string> chain(21, "x");
  chain[13] = "3";
  chain[20] = "1";  // the comm port
  PreparedCall call = PrepareCall(Argument(Write("CHAIN.TXT", Lines(chain))));
  EXPECT_EQ(call.texts.ansiFlag, "3");
  EXPECT_EQ(AllColours(call.colours), AllColours(AnsiColours()));
}

TEST_F(PrepareCallTest, EveryFileThatIsNoDropFileIsRefusedWithItsCause) {
  const std::string missing = PathOf("DOOR.SYS");
  const std::string unknown = Write("README.TXT", "hello\r\n");
  // The directory and the FIFO below carry names the door knows, so they get past the check of the
  // name and are refused for what they are.
  std::filesystem::create_directories(dir_ / "CHAIN.TXT");
  const std::string directory = PathOf("CHAIN.TXT");
  const std::string fifo = PathOf("DORINFO1.DEF");
  // Nothing opens this FIFO for writing, so an ordinary blocking open for reading would never
  // return and the test would hang.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path, error;
  } cases[] = {
      {missing, "the drop file " + missing +
                    " cannot be read (No such file or directory): check the path the board "
                    "starts the door with"},
      {unknown, unknown + " is no drop file the door knows: give it a DORINFO*.DEF, DOOR.SYS, "
                          "INFO.BBS, CALLINFO.BBS, SF*.DAT, CHAIN.TXT, PCBOARD.SYS or "
                          "DOOR32.SYS"},
      {directory, "the drop file " + directory +
                      " is a directory: have the board write the drop file as a plain file"},
      {fifo, "the drop file " + fifo +
                 " is a FIFO: have the board write the drop file as a plain file"},
  };
  for (const Case& c : cases) {
    PreparedCall call = PrepareCall(Argument(c.path));  // a FIFO must not hold it
    EXPECT_FALSE(call.ok());
    EXPECT_EQ(call.error, c.error);
    // Holds for the known names too: the directory called CHAIN.TXT leaves no kind behind.
    EXPECT_EQ(call.dropFileKind, kind::kNone);
  }
}

// A board may link the drop file to where it keeps it, so a link is read;
// a link to some other file (a password file) must give no caller's name
// and no node: they would reach the screen and the door log.
TEST_F(PrepareCallTest, AnotherFileInTheDropFilesPlaceGivesNoCallerAndNoNode) {
  std::vector<std::string> secret;
  for (int n = 1; n <= 30; ++n) {
    secret.push_back("daemon" + std::to_string(n) + ":$6$salt:19000:0:99999:7:::");
  }
  const std::string target = Write("shadow", Lines(secret, "\n"));
  // PCBOARD.SYS is checked by byte position, not by line. Five characters replace five, so the
  // record stays 127 bytes long and the byte looked at for the port is a blank.
  std::string pcboard(127, ' ');
  pcboard.replace(84, 5, "ROOT:");
  const std::string pcboardTarget = Write("record", pcboard);
  struct Case {
    const char* name;
    std::string target, error;
  } cases[] = {
      {"DORINFO1.DEF", target, "is no DORINFO file (line 4 names no COM port)"},
      {"DOOR.SYS", target, "is no DOOR.SYS file (line 1 names no COM port)"},
      {"INFO.BBS", target, "is no INFO.BBS file (line 3 holds no comm port number)"},
      {"CALLINFO.BBS", target, "is no CALLINFO.BBS file (line 2 holds no speed)"},
      {"SFDOORS.DAT", target, "is no SF*.DAT file (line 1 holds no user number)"},
      {"CHAIN.TXT", target, "is no CHAIN.TXT file (line 21 holds no comm port number)"},
      {"PCBOARD.SYS", pcboardTarget, "is no PCBOARD.SYS file (byte 126 holds no comm port"},
      {"DOOR32.SYS", target, "is no DOOR32.SYS file (lines 1 and 2 name no line type"},
  };
  for (const Case& c : cases) {
    const std::string link = PathOf(c.name);
    // The link's name decides which format is expected, while the content comes from the target.
    std::filesystem::create_symlink(c.target, link);
    PreparedCall call = PrepareCall(Argument(link));
    EXPECT_FALSE(call.ok()) << c.name;
    // Looks for a part of the message only, as some entries in the table stop before its end.
    EXPECT_NE(call.error.find("the drop file " + link + " " + c.error), std::string::npos)
        << call.error;
    EXPECT_EQ(call.error.find("daemon"), std::string::npos) << "no line of it: " << call.error;
    EXPECT_EQ(call.texts.callerName, "") << c.name;
    EXPECT_EQ(call.texts.node, "") << c.name;
  }
  // The same link to a real drop file is read.
  const std::string real = Write("node3/DOOR.SYS", Lines(DoorSys("GR")));
  // The loop left a link under this name, and creating another over it would fail. Removing it
  // leaves the target alone.
  std::filesystem::remove(PathOf("DOOR.SYS"));
  std::filesystem::create_symlink(real, PathOf("DOOR.SYS"));
  PreparedCall call = PrepareCall(Argument(PathOf("DOOR.SYS")));
  ASSERT_TRUE(call.ok()) << call.error;
  EXPECT_EQ(call.texts.callerName, "Jane Doe");
}

// The marked line as boards really write it, local calls included: none
// of these may be taken for some other file in the drop file's place.
TEST_F(PrepareCallTest, TheMarkedLineAsBoardsWriteItIsAccepted) {
  // Takes the lines by value, so each case alters a copy of its own. n counts from 1 as the error
  // texts do: 4 changes lines[3]. A number past the end throws instead of writing outside the
  // list.
  auto with = [](std::vector<std::string> lines, int n, const std::string& value) {
    lines.at(n - 1) = value;
    return lines;
  };
  std::vector<std::string> door32 = {"2", "5", "38400", "BBS", "1", "Real Name",
                                     "Handle", "100", "55", "1", "3"};
  std::vector<std::string> chain(21, "x");
  chain[13] = "1";
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    const char* port;
  } cases[] = {
      {"DORINFO1.DEF", with(Dorinfo("1"), 4, "COM0"), "0"},
      {"DORINFO1.DEF", with(Dorinfo("1"), 4, "COM2"), "2"},
      {"DORINFO1.DEF", with(Dorinfo("1"), 4, "0"), "0"},  // the console, as some boards write it
      {"DORINFO1.DEF", with(Dorinfo("1"), 4, "1"), "1"},
      {"DORINFO1.DEF", with(Dorinfo("1"), 4, "com1"), "1"},
      {"DOOR.SYS", with(DoorSys("GR"), 1, "COM0:"), "0"},
      {"DOOR.SYS", with(DoorSys("GR"), 1, "COM1:"), "1"},
      {"DOOR.SYS", with(DoorSys("GR"), 1, "COM0"), "0"},
      {"DOOR32.SYS", door32, "5"},
      {"DOOR32.SYS", with(door32, 1, "0"), "0"},
      {"DOOR32.SYS", with(door32, 2, "-1"), "-1"},
      {"CHAIN.TXT", with(chain, 21, "0"), "0"},
  };
  for (const Case& c : cases) {
    PreparedCall call = PrepareCall(Argument(Write(c.name, Lines(c.lines))));
    EXPECT_TRUE(call.ok()) << c.name << ": " << call.error;
    EXPECT_EQ(call.texts.commPortText, c.port) << c.name;
  }
}

// The name is matched to a format without regard to case, but the path is opened exactly as given.
TEST_F(PrepareCallTest, TheKindIgnoresCaseButTheFileDoesNot) {
  const std::string lower = Write("door.sys", Lines(DoorSys("GR")));
  PreparedCall call = PrepareCall(Argument(lower));
  ASSERT_TRUE(call.ok());
  EXPECT_EQ(call.dropFileKind, kind::kDoorSys);
  EXPECT_EQ(call.texts.callerName, "Jane Doe");

  // Only door.sys was written, so this path names no file. The check needs a file system that
  // tells the two cases apart.
  const std::string upper = PathOf("DOOR.SYS");
  EXPECT_FALSE(PrepareCall(Argument(upper)).ok());
}

TEST_F(PrepareCallTest, EoInTheWordsAfterThePathOrTheFilesOwnName) {
  const std::string inLeo = Write("home/leo/DOOR.SYS", Lines(DoorSys("GR")));
  const std::string named = Write("node1/GEO-DORINFO1.DEF", Lines(Dorinfo("1")));
  struct Case {
    // EO is looked for inside words and in either case, so "video" turns it on. The directory leo
    // holds the same letters and must not, while GEO in the file's own name does.
    std::vector<std::string> words;
    bool eo;
  } cases[] = {
      {{inLeo}, false},         // the directories never count
      {{inLeo, "EO"}, true},
      {{inLeo, "eo"}, true},
      {{"--stdio", inLeo, "--utf8", "x", "video"}, true},
      {{named}, true},          // the drop file's own name does
  };
  for (const Case& c : cases) {
    // The whole command line is parsed here, not one word as in Argument, because an option such
    // as --stdio may stand before the path and must not be taken for it.
    PreparedCall call = PrepareCall(ParseCommandLine(c.words).line);
    EXPECT_TRUE(call.ok()) << c.words[0] << ": " << call.error;
    EXPECT_EQ(call.eoOption, c.eo) << testing::PrintToString(c.words);
  }
}

TEST_F(PrepareCallTest, Door32HandsOnItsLine) {
  PreparedCall call = PrepareCall(Argument(Write(
      "DOOR32.SYS", Lines({"2", "9", "115200", "BBS", "1", "PETER PARKER", "",
                           "50", "20", "1", "4"}))));
  ASSERT_TRUE(call.ok());
  // Stops the test if there is no value, since the lines below reach through the optional.
  ASSERT_TRUE(call.door32.has_value());
  EXPECT_EQ(call.door32->commType, 2);
  EXPECT_EQ(call.texts.node, "4") << "the door log names the board's node";
  EXPECT_EQ(call.door32->commHandle, 9);
  EXPECT_EQ(Describe(call.texts),
            Describe(Texts("Peter Parker", "115200 Baud", "9", "1", "20")));
}

}  // namespace
}  // namespace app

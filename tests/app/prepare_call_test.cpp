// Start-up up to the door: from the command line to the call texts, the
// kind, the colour texts and "EO", or to the error lines for the sysop.
#include "app/prepare_call.h"

#include "tests/app/drop_fixture.h"

namespace app {
namespace {

using app_testing::Describe;
using app_testing::Lines;
using app_testing::Texts;

std::vector<std::string> AllColours(const Colours& c) {
  return {c.reset, c.bold,   c.blink,   c.black,   c.red,
          c.green, c.yellow, c.blue,    c.magenta, c.cyan,
          c.white, c.onBlack, c.onGreen, c.onBlue, c.onWhite};
}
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

TEST_F(PrepareCallTest, NoArgumentIsALocalCallWithDefaults) {
  PreparedCall call = PrepareCall(ParseCommandLine({}).line);
  ASSERT_TRUE(call.ok());
  EXPECT_EQ(Describe(call.texts), Describe(CallTexts{"Unknown", "Nowhere",
                                                     "0 BAUD,N,8,1", "0", "1",
                                                     "180"}));
  EXPECT_EQ(call.dropFileKind, kind::kNone);
  EXPECT_EQ(AllColours(call.colours), AllColours(AnsiColours()));
  EXPECT_FALSE(call.eoOption);
  EXPECT_FALSE(call.door32.has_value());
}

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
  PreparedCall call = PrepareCall(Argument(Write("CHAIN.TXT", Lines(chain))));
  EXPECT_EQ(call.texts.ansiFlag, "3");
  EXPECT_EQ(AllColours(call.colours), AllColours(AnsiColours()));
}

TEST_F(PrepareCallTest, MissingOrUnknownFilesGiveTheErrorLines) {
  const std::string missing = PathOf("DOOR.SYS");
  const std::string unknown = Write("README.TXT", "hello\r\n");
  std::filesystem::create_directories(dir_ / "CHAIN.TXT");
  const std::string directory = PathOf("CHAIN.TXT");
  for (const std::string& path : {missing, unknown, directory}) {
    PreparedCall call = PrepareCall(Argument(path));
    EXPECT_FALSE(call.ok());
    EXPECT_EQ(call.errorLines,
              (std::vector<std::string>{
                  "", "ERROR: " + path + " not found or BBS type not recognized",
                  ""}));
    EXPECT_EQ(call.dropFileKind, kind::kNone);
  }
}

TEST_F(PrepareCallTest, TheKindIgnoresCaseButTheFileDoesNot) {
  const std::string lower = Write("door.sys", Lines(DoorSys("GR")));
  PreparedCall call = PrepareCall(Argument(lower));
  ASSERT_TRUE(call.ok());
  EXPECT_EQ(call.dropFileKind, kind::kDoorSys);
  EXPECT_EQ(call.texts.callerName, "Jane Doe");

  const std::string upper = PathOf("DOOR.SYS");
  EXPECT_FALSE(PrepareCall(Argument(upper)).ok());
}

TEST_F(PrepareCallTest, EoAnywhereInTheArgumentText) {
  const std::string inVideo = Write("video/DOOR.SYS", Lines(DoorSys("GR")));
  const std::string plain = Write("node1/DOOR.SYS", Lines(DoorSys("GR")));
  EXPECT_TRUE(PrepareCall(Argument(inVideo)).eoOption);
  EXPECT_FALSE(PrepareCall(Argument(plain)).eoOption);
  CommandLine words =
      ParseCommandLine(std::vector<std::string>{plain, "eo"}).line;
  EXPECT_TRUE(PrepareCall(words).eoOption) << "the whole text is the path";
  EXPECT_FALSE(PrepareCall(words).ok()) << "the words make no file name";
}

TEST_F(PrepareCallTest, Door32HandsOnItsLine) {
  PreparedCall call = PrepareCall(Argument(Write(
      "DOOR32.SYS", Lines({"2", "9", "115200", "BBS", "1", "PETER PARKER", "",
                           "50", "20", "1", "4"}))));
  ASSERT_TRUE(call.ok());
  ASSERT_TRUE(call.door32.has_value());
  EXPECT_EQ(call.door32->commType, 2);
  EXPECT_EQ(call.door32->commHandle, 9);
  EXPECT_EQ(Describe(call.texts),
            Describe(Texts("Peter Parker", "115200 Baud", "9", "1", "20")));
}

}  // namespace
}  // namespace app

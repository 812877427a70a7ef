// Drop files of every kind written to a temporary directory and read back:
// what each kind takes from which line or byte, the edge cases the boards
// produce (odd line ends, short files, odd values) and files of garbage.
#include "app/drop_file.h"

#include <unistd.h>

#include <random>

#include "door/text.h"
#include "tests/app/drop_fixture.h"

namespace app {
namespace {

using app_testing::Describe;
using app_testing::Lines;
using app_testing::Texts;

std::vector<std::string> Dorinfo() {
  return {"THE BALLPARK BBS", "SAM", "SYSOP", "COM2", "2400 BAUD,N,8,1", "0",
          "JOHN", "o'BRIEN", "SPRINGFIELD, IL", "1", "100", "45", "unused"};
}

std::vector<std::string> DoorSys() {
  return {"COM2:", "19200", "8", "1", "19200", "Y", "Y", "Y", "Y", "JANE DOE",
          "AUSTIN, TX", "555-1234", "555-9876", "SECRET", "30", "12",
          "01/02/94", "2700", "45", "GR", "23", "Y"};
}

std::vector<std::string> InfoBbs() {
  return {"AL BUNDY", "2400", "1", "x", "FALSE", "x", "30", "TRUE"};
}

std::vector<std::string> Callinfo() {
  std::vector<std::string> lines = {"BOB SMITH", "4", "x", "x", "60", "COLOR"};
  for (int n = 7; n <= 27; ++n) lines.push_back("filler " + std::to_string(n));
  lines.push_back("REMOTE");
  lines.push_back("COM1");
  return lines;
}

std::vector<std::string> SfDat() {
  return {"1", "SUE STORM", "x", "x", "9600", "3", "25", "x", "x", "TRUE"};
}

std::vector<std::string> ChainTxt() {
  std::vector<std::string> lines(21, "x");
  lines[2] = "PETER PARKER";
  lines[13] = "1";
  lines[15] = "2700.4";
  lines[19] = "14400";
  lines[20] = "2";
  return lines;
}

std::vector<std::string> Door32() {
  return {"2", "7", "38400", "The Ballpark", "12", "Peter Parker", "SPIDEY",
          "100", "55", "1", "3"};
}

// A 127-byte PCBOARD record: ANSI "Y", 9600 baud, a name, 300 minutes, port 1.
std::string Pcboard() {
  std::string record(127, ' ');
  record[0] = '\0';  // fields the door ignores may hold any bytes
  record[11] = 'Y';
  // Each replacement is as long as the stretch it overwrites, 5 bytes here and 16 for the name.
  // Any other length would shift the fields behind it and change the record's size.
  record.replace(18, 5, "9600 ");
  record.replace(84, 16, "MARY JANE WATSON");
  // The minutes are stored low byte first: 300 is 44 + 1 * 256, so byte 109 holds 44 and byte 110
  // holds 1. A value above 255 proves that both bytes are read.
  record[109] = 300 & 0xFF;
  record[110] = 300 >> 8;
  record[125] = '1';
  return record;
}

// Here n counts from 1, like the line numbers of the drop-file formats. The list is a copy, and
// at() throws if n lies outside it.
std::vector<std::string> With(std::vector<std::string> lines, int n,
                              const std::string& value) {
  lines.at(n - 1) = value;
  return lines;
}

class DropFileTest : public app_testing::DropDir {
 protected:
  // Writes the file and reads it as the kind its name says.
  DropFile Read(const std::string& name, const std::string& bytes) {
    std::string path = Write(name, bytes);
    // Only the copy is upper-cased, to find the kind. The file itself is opened by the path as
    // written, since changing its case would miss it on a case-sensitive file system.
    std::string upper = path;
    door::UpperInPlace(upper);
    std::optional<DropFile> file = ReadDropFile(path, DropFileKind(upper));
    EXPECT_TRUE(file.has_value()) << name;
    // EXPECT_TRUE does not stop the test, so a failed read goes on with an empty DropFile and an
    // empty optional is not dereferenced.
    return file.value_or(DropFile{});
  }
};

// The whole path is searched, directories included: "C:\\PCBOARD\\DOOR.SYS" counts as PCBOARD
// although DOOR.SYS stands later in it. The last match therefore does not mean the rightmost one
// in the path.
TEST(DropFileKind, LastMatchingNameDecides) {
  struct Case {
    const char* upperPath;
    int kind;
  } cases[] = {
      {"/BBS/DORINFO1.DEF", kind::kDorinfo},
      {"DOOR.SYS", kind::kDoorSys},
      {"/BBS/NODE1/USERINFO.BBS", kind::kInfoBbs},
      {"INFO.BBS", kind::kInfoBbs},
      {"/BBS/CALLINFO.BBS", kind::kCallinfo},
      {"/BBS/CALLINF", kind::kCallinfo},
      {"/CALLINF/USERINFO.BBS", kind::kInfoBbs},
      {"SFDOORS.DAT", kind::kSfDat},
      {"/BBS/SF/SFDOORS.DAT", kind::kSfDat},
      {"/BBS/SF/USERS.DAT", kind::kSfDat},
      {"/HOME/SFOX/DOOR.SYS", kind::kDoorSys},
      {"CHAIN.TXT", kind::kChainTxt},
      {"PCBOARD.SYS", kind::kPcboard},
      {"C:\\PCBOARD\\DOOR.SYS", kind::kPcboard},
      {"/BBS/DOOR32.SYS", kind::kDoor32},
      {"/BBS/DORINFO/DOOR32.SYS", kind::kDoor32},
      {"", kind::kNone},
      {"README.TXT", kind::kNone},
      {"SF.TXT", kind::kNone},
      {"/bbs/door.sys", kind::kNone},  // the caller upper-cases first
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DropFileKind(c.upperPath), c.kind) << c.upperPath;
  }
}

TEST_F(DropFileTest, EachKindTakesItsLines) {
  struct Case {
    const char* name;
    std::string bytes;
    CallTexts texts;
  } cases[] = {
      {"DORINFO1.DEF", Lines(Dorinfo()),
       Texts("JOHN o'BRIEN", "2400 BAUD,N,8,1", "2", "1", "45")},
      {"DOOR.SYS", Lines(DoorSys()),
       Texts("JANE DOE", "19200 Baud", "2", "1", "45")},
      {"INFO.BBS", Lines(InfoBbs()), Texts("AL BUNDY", "2400", "1", "1", "30")},
      {"CALLINFO.BBS", Lines(Callinfo()),
       Texts("BOB SMITH", "2400 Baud", "1", "1", "60")},
      {"SFDOORS.DAT", Lines(SfDat()),
       Texts("SUE STORM", "9600 Baud", "3", "1", "25")},
      {"SF/USERS.DAT", Lines(SfDat()),
       Texts("SUE STORM", "9600 Baud", "3", "1", "25")},
      {"CHAIN.TXT", Lines(ChainTxt()),
       Texts("PETER PARKER", "14400", "2", "1", "45")},
      {"PCBOARD.SYS", Pcboard(),
       Texts("MARY JANE WATSON", "9600", "1", "1", "300")},
      {"DOOR32.SYS", Lines(Door32()),
       Texts("SPIDEY", "38400 Baud", "7", "1", "55")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(Read(c.name, c.bytes).texts), Describe(c.texts))
        << c.name;
  }
}

TEST_F(DropFileTest, OneLineDecidesOneText) {
  using Field = std::string CallTexts::*;
  // Pointers to members let a row of the table name the text it is about, so one loop serves all
  // kinds.
  const Field ansi = &CallTexts::ansiFlag;
  const Field baud = &CallTexts::baudText;
  const Field port = &CallTexts::commPortText;
  const Field minutes = &CallTexts::minutesLeftText;
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    Field field;
    const char* expected;
  } cases[] = {
      {"DORINFO1.DEF", With(Dorinfo(), 10, "0"), ansi, "0"},
      {"DORINFO1.DEF", With(Dorinfo(), 10, ""), ansi, ""},
      {"DORINFO1.DEF", With(Dorinfo(), 10, "2"), ansi, "1"},
      {"DORINFO1.DEF", With(Dorinfo(), 10, "-1"), ansi, "-1"},
      {"DORINFO1.DEF", With(Dorinfo(), 4, "COM0"), port, "0"},
      {"DORINFO1.DEF", With(Dorinfo(), 4, ""), port, ""},
      {"DOOR.SYS", With(DoorSys(), 20, "NG"), ansi, ""},
      {"DOOR.SYS", With(DoorSys(), 20, "GR "), ansi, ""},
      {"DOOR.SYS", With(DoorSys(), 20, "gr"), ansi, ""},
      {"DOOR.SYS", With(DoorSys(), 1, "COM"), port, ""},
      {"DOOR.SYS", With(DoorSys(), 1, "COM0:"), port, "0"},
      {"INFO.BBS", With(InfoBbs(), 5, "TRUE"), port, "0"},
      {"INFO.BBS", With(InfoBbs(), 8, "FALSE"), ansi, ""},
      {"CALLINFO.BBS", With(Callinfo(), 2, "1"), baud, "300 Baud"},
      {"CALLINFO.BBS", With(Callinfo(), 2, "2"), baud, "1200 Baud"},
      {"CALLINFO.BBS", With(Callinfo(), 2, "3"), baud, "9600 Baud"},
      {"CALLINFO.BBS", With(Callinfo(), 2, "2.5"), baud, "1200 Baud"},
      {"CALLINFO.BBS", With(Callinfo(), 2, "3.5"), baud, "2400 Baud"},
      {"CALLINFO.BBS", With(Callinfo(), 2, "7"), baud, "7"},
      {"CALLINFO.BBS", With(Callinfo(), 2, ""), baud, "0"},
      {"CALLINFO.BBS", With(Callinfo(), 2, "14400"), baud, "14400"},
      {"CALLINFO.BBS", With(Callinfo(), 6, "MONO"), ansi, ""},
      {"CALLINFO.BBS", With(Callinfo(), 28, "LOCAL"), port, "0"},
      {"CHAIN.TXT", With(ChainTxt(), 16, "599.6"), minutes, "10"},
      {"CHAIN.TXT", With(ChainTxt(), 16, "599.5"), minutes, "10"},
      {"CHAIN.TXT", With(ChainTxt(), 16, "59"), minutes, "0"},
      {"CHAIN.TXT", With(ChainTxt(), 16, "119.5"), minutes, "2"},
      {"CHAIN.TXT", With(ChainTxt(), 16, "36000"), minutes, "600"},
      {"CHAIN.TXT", With(ChainTxt(), 16, ""), minutes, "0"},
      {"CHAIN.TXT", With(ChainTxt(), 14, "0"), ansi, "0"},
      {"SFDOORS.DAT", With(SfDat(), 10, "FALSE"), ansi, ""},
      {"DOOR32.SYS", With(Door32(), 10, "0"), ansi, "0"},
      {"DOOR32.SYS", With(Door32(), 10, "2"), ansi, "1"},
      {"DOOR32.SYS", With(Door32(), 1, "0"), port, "0"},
      {"DOOR32.SYS", With(Door32(), 1, "1"), port, "7"},
  };
  for (const Case& c : cases) {
    DropFile file = Read(c.name, Lines(c.lines));
    EXPECT_EQ(file.texts.*c.field, c.expected)
        << c.name << ": " << Describe(file.texts);
  }
}

// A tie goes to the even neighbour: 1.5 and 2.5 both give 2. Reading stops at the first character
// that does not fit, so "1e9" is 1. A number too large for int32_t gives 0 and is not clamped.
TEST(RoundedValue, RoundsHalvesToEven) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"599.5", 600}, {"599.6", 600}, {"0.5", 0},   {"1.5", 2},
      {"2.5", 2},     {"-2.5", -2},   {" 7", 7},    {"+4", 4},
      {"3.7xyz", 4},  {".5", 0},      {"", 0},      {"abc", 0},
      {".", 0},       {"-", 0},       {"1e9", 1},   {"99999999999", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundedValue(c.text), c.value) << "'" << c.text << "'";
  }
}

// The first differing byte decides, and if there is none the longer text is greater. Bytes must
// compare as unsigned, or "\xB0" would sort below "0" where char is signed. A blank and a minus
// sign both sort before the digits.
TEST(TextGreater, ComparesByteByByte) {
  EXPECT_TRUE(TextGreater("1", "0"));
  EXPECT_TRUE(TextGreater("00", "0"));
  EXPECT_TRUE(TextGreater("\xB0", "0"));  // bytes above 127 sort high
  EXPECT_FALSE(TextGreater("0", "0"));
  EXPECT_FALSE(TextGreater("", "0"));
  EXPECT_FALSE(TextGreater(" 1", "0"));
  EXPECT_FALSE(TextGreater("-1", "0"));
}

TEST_F(DropFileTest, Door32NamesTheLineAndPrefersTheAlias) {
  DropFile file = Read("DOOR32.SYS", Lines(Door32()));
  // Later lines dereference door32, so the test has to stop here if it is empty.
  ASSERT_TRUE(file.door32.has_value());
  EXPECT_EQ(file.kind, kind::kDoor32);
  EXPECT_EQ(file.door32->commType, 2);
  EXPECT_EQ(file.door32->commHandle, 7);
  EXPECT_EQ(file.door32->node, "3");

  EXPECT_EQ(Read("DOOR32.SYS", Lines(With(Door32(), 7, ""))).texts.callerName,
            "Peter Parker");
  EXPECT_EQ(Read("DOOR32.SYS", Lines(With(Door32(), 7, "  "))).texts.callerName,
            "Peter Parker");
  EXPECT_FALSE(Read("DOOR.SYS", Lines(DoorSys())).door32.has_value());
}

TEST_F(DropFileTest, AnyLineEndReadsTheSame) {
  const std::string expected =
      Describe(Texts("JOHN o'BRIEN", "2400 BAUD,N,8,1", "2", "1", "45"));
  const std::vector<std::string> lines = Dorinfo();
  std::string mixed;
  const char* ends[] = {"\r\n", "\n", "\r"};
  for (size_t i = 0; i < lines.size(); ++i) mixed += lines[i] + ends[i % 3];
  std::string noFinalEnd = Lines(lines, "\n");
  noFinalEnd.pop_back();
  for (const std::string& bytes :
       {Lines(lines, "\r\n"), Lines(lines, "\n"), Lines(lines, "\r"), mixed,
        noFinalEnd}) {
    EXPECT_EQ(Describe(Read("DORINFO1.DEF", bytes).texts), expected);
  }
  // The last line of a DOS file may carry its end-of-file byte.
  std::vector<std::string> door = DoorSys();
  door.resize(19);
  std::string dos = Lines(door) + "GR\x1A";
  EXPECT_EQ(Read("DOOR.SYS", dos).texts.ansiFlag, "1");
}

TEST_F(DropFileTest, AFileThatEndsEarlyLeavesTheRestEmpty) {
  std::vector<std::string> door = DoorSys();
  door.resize(12);
  EXPECT_EQ(Describe(Read("DOOR.SYS", Lines(door)).texts),
            Describe(Texts("JANE DOE", "19200 Baud", "2", "", "")));
  std::vector<std::string> dorinfo = Dorinfo();
  // Only the first half of the name is left, and it must come out without a trailing blank.
  dorinfo.resize(7);
  EXPECT_EQ(Describe(Read("DORINFO1.DEF", Lines(dorinfo)).texts),
            Describe(Texts("JOHN", "2400 BAUD,N,8,1", "2", "", "")));
  std::string pcboard = Pcboard();
  // The name fills bytes 84 to 99, so it just survives the cut, while the minutes at 109 and the
  // port at 125 do not.
  pcboard.resize(100);
  EXPECT_EQ(Describe(Read("PCBOARD.SYS", pcboard).texts),
            Describe(Texts("MARY JANE WATSON", "9600", "", "1", "")));

  for (const char* name : {"DORINFO1.DEF", "DOOR.SYS", "INFO.BBS",
                           "CALLINFO.BBS", "SFDOORS.DAT", "CHAIN.TXT",
                           "PCBOARD.SYS", "DOOR32.SYS"}) {
    EXPECT_EQ(Describe(Read(name, "").texts), Describe(Texts("", "", "", "", "")))
        << name;
  }
}

TEST_F(DropFileTest, GarbageNeverCrashesAndKeepsLinesShort) {
  // The fixed seed makes every run produce the same bytes, so a failure can be repeated.
  std::mt19937 random(1994);
  const char* names[] = {"DORINFO1.DEF", "DOOR.SYS",  "INFO.BBS",
                         "CALLINFO.BBS", "SFDOORS.DAT", "CHAIN.TXT",
                         "PCBOARD.SYS",  "DOOR32.SYS"};
  for (int round = 0; round < 40; ++round) {
    // Long runs without a line end now and then, to pass the line cap.
    std::string bytes(random() % 20000, '\0');
    int lineEndOneIn = round % 4 == 0 ? 100000 : 40;
    for (char& b : bytes) {
      b = static_cast<char>(random() % lineEndOneIn == 0 ? '\n' : random());
    }
    for (const char* name : names) {
      CallTexts t = Read(name, bytes).texts;
      for (const std::string* text :
           {&t.callerName, &t.baudText, &t.commPortText, &t.ansiFlag,
            &t.minutesLeftText}) {
        // The longest text allowed is a name joined from two lines, as in DORINFO1.DEF: two capped
        // lines and the blank between them.
        EXPECT_LE(text->size(), 2 * kMaxDropLineBytes + 1) << name;
      }
    }
  }
}

TEST_F(DropFileTest, AHugeLineIsCutAndTheRestOfTheFileIsNotRead) {
  // The first line alone is longer than the file limit, so the 19200 behind it lies out of reach.
  std::string bytes(kMaxDropFileBytes + 5000, 'A');
  bytes += "\r\n19200\r\n";
  CallTexts t = Read("DOOR.SYS", bytes).texts;
  EXPECT_EQ(t.commPortText, "A");
  EXPECT_EQ(t.baudText, "") << "nothing past the file limit is read";

  // A device that never ends is read only up to the limit.
  std::filesystem::create_symlink("/dev/zero", dir_ / "DORINFO1.DEF");
  // This calls ReadDropFile directly because the Read helper would first write to the name, and so
  // through the link into the device.
  std::optional<DropFile> zero =
      ReadDropFile(PathOf("DORINFO1.DEF"), kind::kDorinfo);
  ASSERT_TRUE(zero.has_value());
  EXPECT_EQ(zero->texts.baudText, "");
}

TEST_F(DropFileTest, MissingFilesAndDirectoriesCannotBeRead) {
  EXPECT_FALSE(ReadDropFile(PathOf("DOOR.SYS"), kind::kDoorSys).has_value());
  // Opening a directory may succeed on some systems, so the reader has to notice that no content
  // can be read from it.
  std::filesystem::create_directories(dir_ / "DOOR.SYS");
  EXPECT_FALSE(ReadDropFile(PathOf("DOOR.SYS"), kind::kDoorSys).has_value());
  std::string path = Write("README.TXT", "hello\r\n");
  // The file exists and is readable, but without a known kind there is no layout to read it by.
  EXPECT_FALSE(ReadDropFile(path, kind::kNone).has_value());
}

TEST_F(DropFileTest, TheFileIsOpenedWithTheCaseAsTyped) {
  std::string lower = Write("door.sys", Lines(DoorSys()));
  EXPECT_EQ(ReadDropFile(lower, kind::kDoorSys)->texts.callerName, "JANE DOE");
  // This relies on a case-sensitive file system; on one that ignores case, the lower-case file
  // would be found.
  EXPECT_FALSE(ReadDropFile(PathOf("DOOR.SYS"), kind::kDoorSys).has_value());
}

}  // namespace
}  // namespace app

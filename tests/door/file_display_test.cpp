// Display files and the paged text display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/log_events.h"
#include "tests/support/test_call.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh directory of its own.
class FileDisplay : public ::testing::Test {
 protected:
  // The process id and the test's name keep tests that run at the same time apart. The current
  // directory moves too, because both the tests and the door calls use bare file names.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("ballgame-display-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  // Steps out of the directory before deleting it, so the process is not left with a current
  // directory that is gone.
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  // Binary mode keeps CR, LF and control bytes as given. The temporary stream closes at the end of
  // the statement, so the file is complete before the door opens it.
  static void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string Lines(int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) out += "line " + std::to_string(i) + "\r\n";
    return out;
  }
  fs::path dir_, old_;
};

TEST_F(FileDisplay, MenuWaitsForAHotKeyInEitherCase) {
  Write("MENU.ANS", "\x1b[1;32mPick one\x1b[0m");
  TestCall call;
  call.Start(RemoteCaller());
  // The x is not among the hot keys "pq", so the wait has to pass over it. The lower-case q then
  // comes back as "Q".
  call.caller.Type("x").Type("q");
  std::string key = "unchanged";
  call.door.DoorShowFile("MENU", "pq", key, 0);
  EXPECT_EQ(key, "Q");
  EXPECT_EQ(call.screen().Describe(1, 1, 8), "row 1 col 1: 'Pick one' bright green on black");
}

TEST_F(FileDisplay, PlainCallerOrMissingAnsiGetsThePlainForm) {
  Write("MENU.ASC", "plain menu");
  TestCall call;
  call.Start(RemoteCaller());
  std::string key;
  // Only the .ASC form exists, so the door must fall back to it. No key is scripted: with 1 as the
  // last argument the call returns without one.
  call.door.DoorShowFile("MENU", "", key, 1);
  EXPECT_TRUE(call.screen().Contains("plain menu"));
}

TEST_F(FileDisplay, MissingFileShowsANoticeForSeventyTwoTicks) {
  TestCall call;
  call.Start(RemoteCaller());
  std::string key = "same";
  // Ticks are read before and after, so the notice's pause is measured on the call's own clock.
  // The caller's key variable must come through untouched.
  int64_t before = call.door.TickCount();
  call.door.DoorShowFile("NOPE", "ab", key, 0);
  EXPECT_EQ(key, "same");
  EXPECT_TRUE(call.screen().Contains("Data file not found."));
  EXPECT_EQ(call.door.TickCount() - before, 72);
}

TEST_F(FileDisplay, AMissingFileIsTheSysopsErrorInTheDoorLog) {
  // Declared before the call, so it is destroyed after the door that was given its address.
  door::DoorLog log(dir_ / "BALLGAME.LOG");
  TestCall call;
  call.door.SetLog(&log);
  call.Start(RemoteCaller());
  std::string key;
  call.door.DoorShowFile("NOPE", "", key, 1);
  call.door.DoorShowTextFile("QZBOL.DAT", 0);
  EXPECT_EQ(LogEvents(dir_ / "BALLGAME.LOG"),
            "error: the display file NOPE (.ANS or .ASC) cannot be read\n"
            "error: QZBOL.DAT cannot be read\n");
}

TEST_F(FileDisplay, HotKeyTypedDuringTheDisplayCutsItShort) {
  // The long run of dots puts plenty of output between the start and END, so a display that is cut
  // short does not reach END.
  std::string body(600, '.');
  Write("BIG.ANS", "start" + body + "END");
  TestCall call;
  call.Start(RemoteCaller());
  call.caller.TypeNow("zB");  // z is swallowed, B ends the display
  std::string key;
  call.door.DoorShowFile("BIG", "AB", key, 1);
  EXPECT_EQ(key, "B");
  EXPECT_EQ(call.caller.received().find("END"), std::string::npos);
}

TEST_F(FileDisplay, SauceRecordIsNotSent) {
  // 7 + 121 makes 128 bytes, the size of a SAUCE record at the end of a file.
  std::string sauce = "SAUCE00" + std::string(121, ' ');
  Write("ART.ANS", "art\x1a" + sauce);
  // A 0x1A byte with no record after it is ordinary content, so this file must be sent whole.
  Write("RAW.ANS", "raw\x1a tail");
  TestCall call;
  call.Start(RemoteCaller());
  std::string key;
  call.door.DoorShowFile("ART", "", key, 1);
  EXPECT_EQ(call.caller.received().find("SAUCE"), std::string::npos);
  EXPECT_NE(call.caller.received().find("art"), std::string::npos);
  call.door.DoorShowFile("RAW", "", key, 1);
  EXPECT_NE(call.caller.received().find("raw\x1a tail"), std::string::npos);
}

TEST_F(FileDisplay, ADirectoryOfTheFilesNameIsNoDisplayFile) {
  // On POSIX systems a directory can be opened for reading and only the read fails, so a
  // successful open does not prove there is a file to show.
  fs::create_directory("MENU.ANS");
  Write("MENU.ASC", "plain menu");
  fs::create_directory("BULL.DAT");
  TestCall call;
  call.Start(RemoteCaller());
  std::string key;
  call.door.DoorShowFile("MENU", "", key, 1);
  EXPECT_TRUE(call.screen().Contains("plain menu"));
  call.door.DoorShowTextFile("BULL.DAT", 1);
  EXPECT_NE(call.caller.received().find("Data file not found."), std::string::npos);
}

TEST_F(FileDisplay, TextLinesEndAsWrittenWhereverTheFileIsReadInPieces) {
  // The first CR LF straddles the reader's 4096-byte pieces.
  const std::string longB(4093, 'b');
  Write("BULL.DAT", "a\r\n" + longB + "\r\nc\rd\n" + std::string(5000, 'e') + "\nf");
  TestCall call;
  call.Start(RemoteCaller());
  call.caller.Type("k");
  call.door.DoorShowTextFile("BULL.DAT", 1);
  // A lone CR and a lone LF both go out as CR LF, and so does the end of the last line, which has
  // none in the file. The line of 5000 is cut to 4096 characters and its other 904 are dropped.
  const std::string expected = "a\r\n" + longB + "\r\nc\r\nd\r\n" +
                               std::string(4096, 'e') + "\r\nf\r\n";
  EXPECT_NE(call.caller.received().find(expected), std::string::npos);
}

TEST_F(FileDisplay, BulletinPromptsAfter21LinesThen23) {
  Write("BULL.DAT", Lines(1, 50));
  TestCall call;
  call.Start(RemoteCaller());
  // The x does not answer the first prompt; ENTER does. The y answers the second, and the k the
  // one after the last line.
  call.caller.Type("x").Type("\r").Type("y").Type("k");
  call.door.DoorShowTextFile("BULL.DAT", 0);
  const std::string& got = call.caller.received();
  size_t first = got.find("More ");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(got.rfind("line 21\r\n", first), std::string::npos);
  EXPECT_EQ(got.rfind("line 22\r\n", first), std::string::npos);
  size_t second = got.find("More ", first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(got.rfind("line 44\r\n", second), std::string::npos);
  EXPECT_EQ(got.rfind("line 45\r\n", second), std::string::npos);
  EXPECT_NE(got.find("line 50\r\n"), std::string::npos);
  // ENTER shows nothing; Y is echoed before the prompt is wiped.
  EXPECT_EQ(got.find("] \x1b[0m\b", first), got.find("] ", first));
  // Equal positions mean that the first "] " after the prompt is the one followed by the echo, not
  // some later match.
  EXPECT_EQ(got.find("] Y\x1b[0m\b", second), got.find("] ", second));
}

TEST_F(FileDisplay, ThePromptReadsAsTheListsOneAndTheSpaceBarGoesOn) {
  Write("BULL.DAT", Lines(1, 30));
  TestCall call;
  call.Start(RemoteCaller());
  call.caller.Type(" ").Type("k");
  call.door.DoorShowTextFile("BULL.DAT", 0);
  const std::string& got = call.caller.received();
  const size_t prompt = got.find("More [");
  ASSERT_NE(prompt, std::string::npos);
  // The call's own screen has moved on by now, so a second one is fed only the bytes up to the end
  // of the prompt. The + 2 takes in the "] " itself.
  Screen atPrompt(24, 80);
  atPrompt.Feed(got.substr(0, got.find("] ", prompt) + 2));
  EXPECT_EQ(atPrompt.Text(24, 1, 10), "More [Y/n]");
  EXPECT_EQ(ColourName(atPrompt.At(24, 7)), "bright yellow on black");
  // The space went on to the last line, echoing nothing.
  EXPECT_NE(got.find("line 30\r\n"), std::string::npos);
  // An echoed space would show as a second blank after the bracket.
  EXPECT_EQ(got.find("]  \x1b[0m\b", prompt), std::string::npos);
  EXPECT_TRUE(call.caller.scriptDone());
}

TEST_F(FileDisplay, TheNextLineStandsAloneWhereThePromptWas) {
  Write("BULL.DAT", Lines(1, 21) + "ok\r\n");
  TestCall call;
  call.Start(RemoteCaller());
  call.caller.Type("y").Type("k");
  call.door.DoorShowTextFile("BULL.DAT", 0);
  const Screen& s = call.screen();
  // The prompt stood on row 24; the line's own CR LF then scrolled it up to row 23. Fourteen
  // columns cover the prompt and the echoed key.
  EXPECT_EQ(s.Text(23, 1, 14), "ok            ") << s.Dump();
}

// The last page, however short, stays on the screen under its prompt until
// the caller has read it and pressed a key.
TEST_F(FileDisplay, LastPageStaysWithItsPromptUntilAKey) {
  struct Case {
    int lines;
    int lastRow;   // where the last line stands on the caller's screen
    const char* keys;
  } cases[] = {{3, 5, ""}, {30, 23, "\r"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Write("BULL.DAT", Lines(1, c.lines));
    TestCall call;
    call.Start(RemoteCaller());
    if (*c.keys != '\0') call.caller.Type(c.keys);
    call.caller.Type("k", Seconds(30));
    int64_t before = call.clock.NowNs();
    call.door.DoorShowTextFile("BULL.DAT", 0);
    EXPECT_GE(call.clock.NowNs() - before, Seconds(30)) << "returned before the key";
    EXPECT_TRUE(call.caller.scriptDone());
    const Screen& s = call.screen();
    const std::string last = "line " + std::to_string(c.lines);
    EXPECT_EQ(s.Text(c.lastRow, 1, static_cast<int>(last.size())), last) << s.Dump();
    EXPECT_EQ(s.Text(c.lastRow + 1, 1, 22), "Press any key to go on") << s.Dump();
    EXPECT_EQ(ColourName(s.At(c.lastRow + 1, 1)), "bright green on black");
  }
}

TEST_F(FileDisplay, NAtThePromptEndsTheBulletin) {
  Write("BULL.DAT", Lines(1, 50));
  TestCall call;
  call.Start(RemoteCaller());
  // No further key is scripted, because after N there is no closing prompt to answer. The
  // lower-case n is echoed as N.
  call.caller.Type("n");
  call.door.DoorShowTextFile("BULL.DAT", 0);
  EXPECT_EQ(call.caller.received().find("line 22"), std::string::npos);
  EXPECT_NE(call.caller.received().find("N\x1b[0m\b"), std::string::npos);
}

TEST_F(FileDisplay, StopKeyEndsTheBulletinOnlyWithTheStopForm) {
  Write("BULL.DAT", Lines(1, 10));
  for (int flag : {0, 1}) {
    TestCall call;
    call.Start(RemoteCaller());
    call.caller.TypeNow("s");
    if (flag == 1) call.caller.Type("k");  // for the prompt after the last line
    call.door.DoorShowTextFile("BULL.DAT", flag);
    bool sawAll = call.caller.received().find("line 10") != std::string::npos;
    EXPECT_EQ(sawAll, flag == 1) << "flag " << flag;
    EXPECT_NE(call.caller.received().find(flag == 0 ? "Press S to Stop or P to Pause"
                                                    : "Press P to Pause"),
              std::string::npos);
  }
}

TEST_F(FileDisplay, PauseLastsAtMostFifteenDoorSeconds) {
  Write("BULL.DAT", Lines(1, 5));
  // With the resume key 100 door seconds away the pause ends by itself after 15; with the key
  // after 4 it ends at 4.
  struct Case {
    int64_t resumeAfter;
    int64_t expectedSeconds;
  } cases[] = {{DoorSecondsNs(100), 15}, {DoorSecondsNs(4), 4}};
  for (const Case& c : cases) {
    TestCall call;
    call.Start(RemoteCaller());
    call.caller.TypeNow("p");
    call.caller.Type("r", c.resumeAfter).Type("k");
    int64_t before = call.clock.NowNs();
    call.door.DoorShowTextFile("BULL.DAT", 0);
    // The arrival of the last line marks the end of the pause. The return of the call would not
    // do, since it also waits for the closing key.
    std::optional<int64_t> resumed = call.caller.SentAtNs("line 5");
    ASSERT_TRUE(resumed);
    EXPECT_EQ(door::DoorSecondsAt(*resumed) - door::DoorSecondsAt(before),
              c.expectedSeconds);
  }
}

}  // namespace
}  // namespace testing_support

// The real door asks the caller's terminal over a loopback telnet socket:
// a terminal of each kind answers the cursor position report as it would,
// the menu shows without a replacement mark, and the door log says what
// the probe found.
#include <gtest/gtest.h>

#include "tests/e2e/game_dir.h"
#include "tests/support/door_caller.h"

namespace testing_support {
namespace {

TEST(TerminalProbe, TheRealDoorAsksEveryKindOfTerminal) {
  struct Case {
    TerminalKind kind;
    const char* found;
  } cases[] = {
      {TerminalKind::kCp437Glyphs, "terminal: code page 437 that draws byte 2"},
      {TerminalKind::kCp437Plain, "terminal: code page 437 that does not draw byte 2"},
      {TerminalKind::kUtf8, "terminal: UTF-8 (the probe's answer)"},
  };
  for (const Case& c : cases) {
    GameDir dir;
    dir.Write("DORINFO1.DEF", RemoteDorinfo("Probe", "Caller", 60));
    // The probe waits for the answers as long as a busy machine may keep
    // this caller from sending them: the terminals here all answer.
    DoorCaller caller(dir.path().string(), "DORINFO1.DEF",
                      {"BALLGAME_CLOCK_RATE=50", "BALLGAME_PROBE_WAIT=86400"});
    ASSERT_TRUE(caller.started());
    caller.AnswerAs(c.kind);
    ASSERT_TRUE(caller.WaitFor("press any key")) << caller.screen().Dump();
    caller.Type("x");
    ASSERT_TRUE(caller.WaitFor("MAIN MENU")) << caller.screen().Dump();
    ASSERT_TRUE(caller.AwaitKeyWait());
    EXPECT_TRUE(caller.screen().Contains("Play ball")) << caller.screen().Dump();
    EXPECT_FALSE(caller.screen().Contains("\uFFFD")) << caller.screen().Dump();
    caller.Type("q");
    EXPECT_EQ(caller.Finish(), 0);
    EXPECT_NE(dir.File("BALLGAME.LOG").find(c.found), std::string::npos)
        << dir.File("BALLGAME.LOG");
  }
}

// A UTF-8 terminal on a slow link answers 0.7 s after it was asked, when
// the door has stopped waiting and sent the title in code page 437: by the
// main menu the caller has UTF-8 all the same, every box drawn.
TEST(TerminalProbe, AUtf8TerminalAnsweringLateHasUtf8BoxesByTheMenu) {
  GameDir dir;
  dir.Write("DORINFO1.DEF", RemoteDorinfo("Slow", "Link", 60));
  DoorCaller caller(dir.path().string(), "DORINFO1.DEF", {});
  ASSERT_TRUE(caller.started());
  caller.AnswerAs(TerminalKind::kUtf8, std::chrono::milliseconds(700));
  ASSERT_TRUE(caller.WaitFor("press any key")) << caller.screen().Dump();
  caller.Type("x");
  ASSERT_TRUE(caller.WaitFor("\u2554\u2550\u2561 MAIN MENU \u255e")) << caller.screen().Dump();
  ASSERT_TRUE(caller.AwaitKeyWait());
  EXPECT_FALSE(caller.screen().Contains("\uFFFD")) << caller.screen().Dump();
  caller.Type("q");
  EXPECT_EQ(caller.Finish(), 0);
  // On a loaded machine the door may find the answers in time: UTF-8 too.
  EXPECT_NE(dir.File("BALLGAME.LOG").find("terminal: UTF-8 (the probe's answer)"),
            std::string::npos)
      << dir.File("BALLGAME.LOG");
}

}  // namespace
}  // namespace testing_support

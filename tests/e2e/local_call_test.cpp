// A local call of the real ballgame in a terminal: the sysop's view.
#include <gtest/gtest.h>

#include "tests/e2e/game_dir.h"
#include "tests/support/pty_session.h"

namespace testing_support {
namespace {

// Each test starts the door in a new game directory on a pty. Where keys are typed, WaitFor first
// brings the screen to a known text, so that a key never arrives ahead of its prompt. WaitExit
// then gives the exit code, and the terminal settings are compared after it, once the door has had
// its chance to put them back.
const std::vector<std::string> kFastClock = {"BALLGAME_CLOCK_RATE=20",
                                             "BALLGAME_SEED=7"};

TEST(LocalCall, TitleMenuBulletinAndQuitRestoreTheTerminal) {
  GameDir dir;
  PtySession door(dir.ballgame(), {}, dir.path().string(), kFastClock);
  ASSERT_TRUE(door.WaitFor("press any key")) << door.screen().Dump();
  // The new club was made on a screen of its own, which is gone: the
  // title greets its new owner.
  EXPECT_TRUE(door.screen().Contains("the ball game for one caller"));
  EXPECT_TRUE(door.screen().Contains("Welcome, Unknown"));
  EXPECT_TRUE(door.screen().Contains("Your new club has been created"));
  EXPECT_FALSE(door.screen().Contains("Creating new team"));

  // The status row: name, mode and minutes in light cyan on blue.
  Screen& s = door.screen();
  EXPECT_EQ(s.Text(25, 2, 7), "Unknown");
  EXPECT_EQ(s.Text(25, 42, 10), "Local Mode");
  EXPECT_EQ(s.Text(25, 72, 9), " 180 min.");
  EXPECT_EQ(ColourName(s.At(25, 2)), "bright cyan on blue");
  // Column 60 lies between the mode, which ends at column 51, and the minutes from column 72: the
  // colour must fill the gap as well.
  EXPECT_EQ(ColourName(s.At(25, 60)), "bright cyan on blue");

  door.Type("x");
  ASSERT_TRUE(door.WaitFor("MAIN MENU")) << door.screen().Dump();
  door.Type("i");
  ASSERT_TRUE(door.WaitFor("Press S to Stop or P to Pause")) << door.screen().Dump();
  ASSERT_TRUE(door.WaitFor("More")) << door.screen().Dump();
  // s refers to the door's own screen, so this reads row 25 as it stands after the bulletin's
  // first page.
  EXPECT_EQ(s.Text(25, 2, 7), "Unknown") << "the status row never scrolls";
  door.Type("n");
  ASSERT_TRUE(door.WaitFor("MAIN MENU")) << door.screen().Dump();
  door.Type("q");
  ASSERT_TRUE(door.WaitFor("Thank you for playing")) << door.screen().Dump();
  EXPECT_EQ(door.WaitExit(), 0);
  EXPECT_TRUE(SameSettings(door.settingsBefore(), door.SettingsNow()));
}

TEST(LocalCall, SigtermEndsTheCallAndRestoresTheTerminal) {
  GameDir dir;
  PtySession door(dir.ballgame(), {}, dir.path().string(), kFastClock);
  ASSERT_TRUE(door.WaitFor("press any key")) << door.screen().Dump();
  door.Kill(SIGTERM);
  // A code of 0 means the door caught the signal and left by itself; SIGTERM's default action
  // would end it without an exit code.
  EXPECT_EQ(door.WaitExit(), 0);
  EXPECT_TRUE(SameSettings(door.settingsBefore(), door.SettingsNow()));
}

TEST(LocalCall, MissingCommSettingsStopsBeforeTheDoorStarts) {
  GameDir dir;
  std::filesystem::remove(dir.path() / "COMPARM.DAT");
  PtySession door(dir.ballgame(), {}, dir.path().string(), kFastClock);
  EXPECT_EQ(door.WaitExit(), 5);
  EXPECT_TRUE(door.screen().Contains("COMPARM.DAT: cannot read")) << door.screen().Dump();
  // No user file yet: the door stopped before it recorded a caller.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "USER.LST"));
}

TEST(LocalCall, UnknownDropFileIsReported) {
  GameDir dir;
  PtySession door(dir.ballgame(), {"nothing/here.txt"}, dir.path().string(),
                  kFastClock);
  EXPECT_EQ(door.WaitExit(), 3);
  EXPECT_TRUE(door.screen().Contains("nothing/here.txt is no drop file the door knows"))
      << door.screen().Dump();
}

}  // namespace
}  // namespace testing_support

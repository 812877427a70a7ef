// The main menu and the quit screen, driven by the caller's keys.
#include "app/main_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "tests/support/test_call.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// Counts what the menu starts.
class FakeActions : public app::MenuActions {
 public:
  void PlayGame() override { log += "play "; }
  bool gameRescheduled() const override { return rescheduled; }
  void SaveClub() override { log += "save "; }
  void BattingOrder() override { log += "order "; }
  void LeagueLeaders() override { log += "leaders "; }
  void PitchingStaff() override { log += "staff "; }
  bool worldLeagueOn() const override { return worldOn; }
  void WorldLeague() override {
    log += "world ";
    if (onWorld) onWorld();
  }
  void Challenge() override { log += "challenge "; }
  std::string log;
  std::function<void()> onWorld;
  bool rescheduled = false;
  bool worldOn = false;
};

class MainMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and test name keep tests that run at the same time out of each other's
    // directories.
    dir_ = fs::temp_directory_path() /
           ("ballgame-menu-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    old_ = fs::current_path();
    // The menu finds its screen files by bare name in the current directory, so the change must
    // come before the files below are written.
    fs::current_path(dir_);
    std::ofstream("BASEBALL.ANS") << "\x1b[1;33mMAIN MENU\x1b[0m";
    std::ofstream("QZBOL.DAT") << "Bulletin line\r\n";
  }
  void TearDown() override {
    // The old directory has to be restored before the removal. Otherwise the process would stand
    // in a deleted directory, and the next SetUp would fail when it asks for the current path.
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  // Runs the menu with the caller's keys; the status the call ended with.
  int RunMenu(TestCall& call, FakeActions& actions, const std::string& keys) {
    // All keys are queued before the call starts, one second apart, so a script must also hold the
    // keys for any waits along the way.
    for (char k : keys) call.caller.Type(std::string(1, k), Seconds(1));
    app::Colours colours = app::AnsiColours();
    return call.Run(
        [&](door::Door& door) { app::MainMenu(door, colours, actions); });
  }
  fs::path dir_, old_;
};

// The x starts nothing, and letters work in either case. One p accounts for both "play" and
// "save", because the club is saved after the game.
TEST_F(MainMenu, KeysStartTheirActivitiesAndQLeaves) {
  TestCall call;
  call.Start(RemoteCaller("Joe Caller", "60"));
  FakeActions actions;
  EXPECT_EQ(RunMenu(call, actions, "xbLrpQ"), 0);
  EXPECT_EQ(actions.log, "order leaders staff play save ");
}

TEST_F(MainMenu, WIsTakenOnlyWhileTheLeagueAcrossBoardsIsOn) {
  std::ofstream("BASEBALW.ANS") << "\x1b[1;33mWORLD MENU\x1b[0m";
  // With the league off, the w is passed over and only L leaves a word. With it on, the second
  // menu is shown in place of the first, so each text must be absent when the other is present.
  for (bool on : {false, true}) {
    TestCall call;
    call.Start(RemoteCaller("Joe Caller", "60"));
    FakeActions actions;
    actions.worldOn = on;
    RunMenu(call, actions, "wLQ");
    EXPECT_EQ(actions.log, on ? "world leaders " : "leaders ");
    EXPECT_EQ(call.caller.received().find("WORLD MENU") != std::string::npos, on);
    EXPECT_EQ(call.caller.received().find("MAIN MENU") != std::string::npos, !on);
  }
  // A board without the second menu file keeps its own menu, and W.
  fs::remove("BASEBALW.ANS");
  TestCall call;
  call.Start(RemoteCaller("Joe Caller", "60"));
  FakeActions actions;
  actions.worldOn = true;
  RunMenu(call, actions, "WQ");
  EXPECT_EQ(actions.log, "world ");
  EXPECT_NE(call.caller.received().find("MAIN MENU"), std::string::npos);
}

// C starts a challenge while the league is on, and saves nothing itself:
// the challenge saves its own game. Without the time for a game the caller
// is told so and no challenge starts.
TEST_F(MainMenu, CIsAChallengeWhileTheLeagueIsOn) {
  for (bool on : {false, true}) {
    TestCall call;
    call.Start(RemoteCaller("Joe Caller", "60"));
    FakeActions actions;
    actions.worldOn = on;
    RunMenu(call, actions, "cQ");
    EXPECT_EQ(actions.log, on ? "challenge " : "");
  }
  TestCall call;
  call.Start(RemoteCaller("Joe Caller", "10"));
  FakeActions actions;
  actions.worldOn = true;
  RunMenu(call, actions, "C Q");
  EXPECT_EQ(actions.log, "");
  EXPECT_NE(call.caller.received().find("Sorry, not enough time left to start a game."),
            std::string::npos);
}

// A cursor key is no letter: ESC [ B is not B, ESC [ C no challenge; nor
// is the R of a terminal's answer that is no cursor report the staff.
TEST_F(MainMenu, CursorKeysAndStrayAnswersOpenNothing) {
  TestCall call;
  call.Start(RemoteCaller("Joe Caller", "60"));
  FakeActions actions;
  actions.worldOn = true;
  for (const char* key : {"\x1b[B", "\x1b[C", "\x1bOB", "\x1bOC", "\x1b[A", "\x1b[D",
                          "\x1b[12345678901234567890;1R", "\x1b[-5;-3R", "\x1b[10;1R"}) {
    call.caller.Type(key, Seconds(1));
  }
  call.caller.Type("Q", Seconds(1));
  EXPECT_EQ(call.Run([&](door::Door& door) { app::MainMenu(door, app::AnsiColours(), actions); }),
            0);
  EXPECT_EQ(actions.log, "");
}

// A board that shows the plain forms of its screens lists W all the same.
TEST_F(MainMenu, ThePlainWorldMenuListsW) {
  // With this file gone and no BASEBALW.ANS written by SetUp, only the plain .ASC forms are left
  // to show.
  fs::remove("BASEBALL.ANS");
  std::ofstream("BASEBALL.ASC") << "MAIN MENU";
  std::ofstream("BASEBALW.ASC") << "WORLD MENU";
  TestCall call;
  call.Start(RemoteCaller("Joe Caller", "60"));
  FakeActions actions;
  actions.worldOn = true;
  std::string shown;
  // Row 1 is copied during the action because the quit screen is drawn before the call returns.
  actions.onWorld = [&] { shown = call.screen().Row(1); };
  RunMenu(call, actions, "WQ");
  EXPECT_EQ(actions.log, "world ");
  EXPECT_EQ(shown, "WORLD MENU");
}

TEST_F(MainMenu, RescheduledGameIsNotSaved) {
  TestCall call;
  call.Start(RemoteCaller("Joe Caller", "60"));
  FakeActions actions;
  // This flag alone suppresses the save that otherwise follows PlayGame.
  actions.rescheduled = true;
  RunMenu(call, actions, "PQ");
  EXPECT_EQ(actions.log, "play ");
}

TEST_F(MainMenu, AGameNeedsTwelveMinutes) {
  for (const char* minutes : {"12", "11"}) {
    TestCall call;
    call.Start(RemoteCaller("Joe Caller", minutes));
    FakeActions actions;
    // The call clock started one door second before the menu, so 12
    // granted minutes still count as 12.
    RunMenu(call, actions, std::string("P") + "k" + "Q");
    // The k in the script answers the key wait after a refusal; when the game is allowed, the menu
    // ignores it.
    bool refused = call.caller.received().find(
                       "Sorry, not enough time left to start a game.") !=
                   std::string::npos;
    EXPECT_EQ(refused, std::string(minutes) == "11") << minutes;
    // A refused game skips PlayGame, but the club is still saved.
    EXPECT_EQ(actions.log, refused ? "save " : "play save ") << minutes;
  }
}

TEST_F(MainMenu, TooLittleTimeMessageIsCentredOnRow23) {
  TestCall call;
  call.Start(RemoteCaller("Joe Caller", "5"));
  FakeActions actions;
  call.caller.Type("P", Seconds(1));
  // Hanging up instead of pressing a key ends the call at the wait, with the message still on the
  // screen.
  call.caller.HangUp(Seconds(1));
  call.Run([&](door::Door& door) {
    app::MainMenu(door, app::AnsiColours(), actions);
  });
  // The message has 44 characters, so (80 - 44) / 2 = 18 blanks come before it and it starts in
  // column 19.
  EXPECT_EQ(call.screen().Describe(23, 19, 44),
            "row 23 col 19: 'Sorry, not enough time left to start a game.' "
            "bright yellow on black");
}

TEST_F(MainMenu, IShowsTheBulletin) {
  TestCall call;
  call.Start(RemoteCaller("Joe Caller", "60"));
  FakeActions actions;
  // The bulletin waits for a key under its last line before the menu.
  EXPECT_EQ(RunMenu(call, actions, "IxQ"), 0);
  const std::string& got = call.caller.received();
  size_t line = got.find("Bulletin line");
  ASSERT_NE(line, std::string::npos);
  EXPECT_NE(got.find("Press any key", line), std::string::npos);
  EXPECT_NE(got.find("MAIN MENU", line), std::string::npos);
}

// Lit from the top left: top and left edges bright green, bottom and
// right edges black.
TEST_F(MainMenu, QuitBoxIsLitFromTheTopLeft) {
  TestCall call;
  call.Start(RemoteCaller("Joe Caller", "60"));
  FakeActions actions;
  int64_t before = 0;
  call.caller.Type("Q", Seconds(1));
  call.Run([&](door::Door& door) {
    before = door.TickCount();
    app::MainMenu(door, app::AnsiColours(), actions);
  });
  Screen& s = call.screen();
  EXPECT_EQ(s.Text(9, 28, 25), "┌" + std::string() + [] {
    std::string l;
    for (int i = 0; i < 23; ++i) l += "─";
    return l;
  }() + "┐");
  EXPECT_EQ(ColourName(s.At(9, 28)), "bright green on blue");
  EXPECT_EQ(ColourName(s.At(9, 29)), "bright green on blue");
  EXPECT_EQ(ColourName(s.At(9, 52)), "black on blue");
  EXPECT_EQ(ColourName(s.At(12, 28)), "bright green on blue");
  EXPECT_EQ(ColourName(s.At(12, 52)), "black on blue");
  EXPECT_EQ(ColourName(s.At(15, 28)), "bright green on blue");
  EXPECT_EQ(ColourName(s.At(15, 40)), "black on blue");
  // The two texts stand centred in the box, a row apart.
  EXPECT_EQ(s.Describe(11, 30, 21),
            "row 11 col 30: 'Thank you for playing' bright yellow on blue");
  EXPECT_EQ(s.Text(13, 29, 23), "     'QZ' BASEBALL     ");
  EXPECT_EQ(s.Text(10, 29, 23), std::string(23, ' '));
  EXPECT_EQ(s.Text(14, 29, 23), std::string(23, ' '));
  EXPECT_GE(call.door.TickCount() - before, 36);
  // The lines that end the call leave no stray blue cell below the box.
  for (int row = 12; row <= 24; ++row) {
    for (int col = 1; col <= 27; ++col) {
      EXPECT_EQ(s.At(row, col).bg, 0) << s.Describe(row, col, 1);
    }
  }
}

}  // namespace
}  // namespace testing_support

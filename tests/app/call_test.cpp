// A call from DoorInit on, on the fakes: the ANSI refusal and a short
// visit from greeting to farewell.
#include "app/call.h"

#include <gtest/gtest.h>

#include "door/door_log.h"
#include "game/rules/random.h"
#include "tests/support/log_events.h"
#include "tests/support/computer_club.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_call.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// Runs the call in a game directory of its own, the working directory.
class Call : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(dir_.path());
    WriteFileBytes(dir_ / "BASEBALL.ANS", "\x1b[0m\x1b[2JMAIN MENU");
    WriteComputerClub(dir_.path());
  }
  void TearDown() override { fs::current_path(old_); }
  int Run(const app::CallTexts& texts) {
    app::PreparedCall prepared;
    prepared.texts = texts;
    prepared.colours = texts.ansiFlag > "0" ? app::AnsiColours() : app::Colours{};
    return call_.Run([&](door::Door& door) {
      app::RunCall(door, prepared, app::CommSettings{}, random_, ".");
    });
  }
  TempDir dir_;
  fs::path old_;
  TestCall call_;
  game::Random random_ = game::Random::Seeded(5);
};

TEST_F(Call, CallerWithoutAnsiIsSentBack) {
  app::CallTexts texts = RemoteCaller();
  texts.ansiFlag = "";
  EXPECT_EQ(Run(texts), 0);
  EXPECT_TRUE(call_.screen().Contains("Sorry, but you need ANSI to play this game."));
  EXPECT_EQ(call_.caller.received().find("\x1b["), std::string::npos)
      << "a plain caller gets no escape sequences";
  EXPECT_FALSE(fs::exists(dir_ / "USER.LST")) << "no club for a refused caller";
  EXPECT_GE(call_.door.TickCount(), 36);
}

TEST_F(Call, GreetingMenuAndFarewell) {
  call_.caller.Type(" ", Seconds(1)).Type("Q", Seconds(1));
  EXPECT_EQ(Run(RemoteCaller("Joe Caller")), 0);
  EXPECT_TRUE(call_.screen().Contains("Thank you for playing"));
  EXPECT_NE(call_.caller.received().find("Wait... Creating new team!"),
            std::string::npos);
  EXPECT_NE(call_.caller.received().find("MAIN MENU"), std::string::npos);
  EXPECT_EQ(FileBytes(dir_ / "USER.LST").substr(0, 10), "Joe Caller");
}

// The probe asks each kind of terminal while the title types out: the
// menu comes no later than it does without a probe, and the log says what
// the probe found.
TEST(CallProbe, EveryTerminalGetsItsMenuNoLaterThanWithoutAProbe) {
  struct Case {
    const char* what;
    std::optional<TerminalKind> answers;  // none: the terminal is silent
    door::TerminalChoice choice;
    const char* logged;
  } cases[] = {
      {"without a probe", std::nullopt, door::TerminalChoice::kUnprobed, ""},
      {"code page 437, glyphs", TerminalKind::kCp437Glyphs, door::TerminalChoice::kProbe,
       "terminal: code page 437 that draws byte 2 (the probe's answer)\n"},
      {"code page 437, none", TerminalKind::kCp437Plain, door::TerminalChoice::kProbe,
       "terminal: code page 437 that does not draw byte 2: fielders and runners as 254 (the "
       "probe's answer)\n"},
      {"UTF-8", TerminalKind::kUtf8, door::TerminalChoice::kProbe,
       "terminal: UTF-8 (the probe's answer)\n"},
      {"silent", std::nullopt, door::TerminalChoice::kProbe,
       "terminal: no answer to the probe: code page 437, fielders as byte 2\n"},
      {"UTF-8 told --cp437", TerminalKind::kUtf8, door::TerminalChoice::kCp437,
       "terminal: UTF-8 (the probe's answer); code page 437 all the same, as --cp437 says\n"},
  };
  std::optional<int64_t> today;
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path old = fs::current_path();
    fs::current_path(dir.path());
    WriteFileBytes(dir / "BASEBALL.ANS", "\x1b[0m\x1b[2J\xC9\xCD\xBB MAIN MENU");
    WriteComputerClub(dir.path());
    TestCall call;
    door::DoorLog log(dir / "BALLGAME.LOG");
    call.door.SetLog(&log);
    call.door.SetTerminalChoice(c.choice);
    if (c.answers) call.caller.AnswerAs(*c.answers);
    call.caller.screen().SetKind(c.answers.value_or(TerminalKind::kCp437Glyphs));
    call.caller.Type(" ", Seconds(1)).Type("Q", Seconds(1));
    app::PreparedCall prepared;
    prepared.texts = RemoteCaller();
    prepared.colours = app::AnsiColours();
    game::Random random = game::Random::Seeded(5);
    call.Run([&](door::Door& door) { app::RunCall(door, prepared, {}, random, "."); });
    std::optional<int64_t> menu = call.caller.SentAtNs("MAIN MENU");
    ASSERT_TRUE(menu) << c.what;
    if (!today) today = menu;
    EXPECT_LE(*menu, *today) << c.what;
    std::string events = LogEvents(dir / "BALLGAME.LOG");
    const size_t at = events.find("terminal: ");
    EXPECT_EQ(at == std::string::npos ? "" : events.substr(at, events.find('\n', at) + 1 - at),
              c.logged)
        << c.what;
    const bool asked = call.caller.received().find("\x1b[10;1H\x1b[6n") != std::string::npos;
    EXPECT_EQ(asked, c.choice != door::TerminalChoice::kUnprobed)
        << c.what << ": asked away from row 1";
    fs::current_path(old);
  }
}

}  // namespace
}  // namespace testing_support

// A call from DoorInit on, on the fakes: the ANSI refusal and a short
// visit from greeting to farewell.
#include "app/call.h"

#include <gtest/gtest.h>

#include "game/rules/random.h"
#include "tests/support/computer_club.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_call.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// Runs the call in a game directory of its own, the working directory.
class Call : public ::testing::Test {
 protected:
  // The old directory is saved before the change so that TearDown can return to it. The menu file
  // holds a known text, which a test later looks for in the caller's output.
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(dir_.path());
    WriteFileBytes(dir_ / "BASEBALL.ANS", "\x1b[0m\x1b[2JMAIN MENU");
    WriteComputerClub(dir_.path());
  }
  // Runs before the fixture's members are destroyed, so the process has left the directory by the
  // time dir_ goes away.
  void TearDown() override { fs::current_path(old_); }
  int Run(const app::CallTexts& texts) {
    app::PreparedCall prepared;
    prepared.texts = texts;
    // The flag is compared as text: "" and "0" give the empty colours, "1" gives the ANSI ones.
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
  // Searches the received bytes themselves, where a single colour code would show up.
  EXPECT_EQ(call_.caller.received().find("\x1b["), std::string::npos)
      << "a plain caller gets no escape sequences";
  EXPECT_FALSE(fs::exists(dir_ / "USER.LST")) << "no club for a refused caller";
  // A lower bound, so a longer wait also passes.
  EXPECT_GE(call_.door.TickCount(), 36);
}

TEST_F(Call, GreetingMenuAndFarewell) {
  // Both keys are queued before Run, which returns once the call is over.
  call_.caller.Type(" ", Seconds(1)).Type("Q", Seconds(1));
  EXPECT_EQ(Run(RemoteCaller("Joe Caller")), 0);
  EXPECT_TRUE(call_.screen().Contains("Thank you for playing"));
  EXPECT_NE(call_.caller.received().find("Wait... Creating new team!"),
            std::string::npos);
  EXPECT_NE(call_.caller.received().find("MAIN MENU"), std::string::npos);
  // userName is the record's first field, and the ten characters compared stop before its blank
  // padding.
  EXPECT_EQ(FileBytes(dir_ / "USER.LST").substr(0, 10), "Joe Caller");
}

}  // namespace
}  // namespace testing_support

// The title as the caller sees it: the shipped art at once, the greeting in
// the place the art leaves for it, and a plain title where a board has no
// art of its own.
#include "app/title_and_bulletin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "door/door_log.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_call.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

const fs::path kShippedTitle = fs::path(BALLGAME_SOURCE_DIR) / "art" / "TITLE.ANS";

// A title shown in a game directory of its own, the working directory,
// with the key that ends it scripted.
class Title : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(dir_.path());
    call_.door.SetLog(&log_);
    call_.caller.Type("k", Seconds(1));
    call_.Start(RemoteCaller());
  }
  void TearDown() override { fs::current_path(old_); }
  TempDir dir_;
  fs::path old_;
  door::DoorLog log_{dir_ / "BALLGAME.LOG"};
  TestCall call_;
};

// The art goes out whole before the first wait; the greeting writes into
// rows 21 and 22 alone, every other row is the art's as it stands; the key
// that ends the title is no key for the next screen.
TEST_F(Title, TheArtStandsAtOnceAndTheGreetingFillsItsPlace) {
  fs::copy_file(kShippedTitle, dir_ / "TITLE.ANS");
  Screen art;
  art.Feed(FileBytes(kShippedTitle));
  struct Case {
    bool newClub;
    const char* greeting;
    const char* note;
  } cases[] = {
      {false, "Welcome back, Mary Jones", ""},
      {true, "Welcome, Mary Jones",
       "Your new club has been created - you might want to change the batting order"},
  };
  for (const Case& c : cases) {
    const int64_t before = call_.door.TickCount();
    const size_t sentBefore = call_.caller.received().size();
    app::ShowTitle(call_.door, {"Mary Jones", c.newClub});
    const std::string sent = call_.caller.received().substr(sentBefore);
    EXPECT_EQ(call_.caller.SentAtNs("press any key"), call_.caller.SentAtNs("\x1b[0m\x1b[2J"))
        << "the art goes out in one piece";
    EXPECT_GE(call_.door.TickCount() - before, 18) << "the title waited for its key";
    Screen& s = call_.screen();
    for (int row = 1; row <= 24; ++row) {
      if (row == 21 || row == 22) continue;
      EXPECT_EQ(s.Row(row), art.Row(row)) << "row " << row;
    }
    const std::string greeting = c.greeting;
    const int col = 1 + (80 - static_cast<int>(greeting.size())) / 2;
    EXPECT_EQ(s.Row(21), std::string(col - 1, ' ') + greeting);
    EXPECT_EQ(ColourName(s.At(21, col)), "bright cyan on black");
    EXPECT_EQ(ColourName(s.At(21, col + static_cast<int>(greeting.size()) - 1)),
              "bright yellow on black")
        << "the name stands out";
    const std::string note = s.Row(22);
    EXPECT_EQ(note.substr(std::min(note.find_first_not_of(' '), note.size())), c.note);
    EXPECT_EQ(call_.door.DoorKeyWaiting(), 0);
    EXPECT_EQ(sent.find("\x1b[5m"), std::string::npos) << "nothing blinks";
    call_.caller.Type("k", Seconds(1));
  }
}

// A board without TITLE.ANS and TITLE.ASC (a sysop removed them, an old
// install): the door's name and the prompt where the art has them, the
// greeting in its place, no "file not found" pause, and the log says why.
TEST_F(Title, WithoutArtAPlainTitleKeepsTheLayout) {
  const int64_t before = call_.door.TickCount();
  app::ShowTitle(call_.door, {"Mary Jones", false});
  Screen& s = call_.screen();
  EXPECT_EQ(s.Describe(2, 28, 26), "row 2 col 28: ''QZ' Baseball version 1.15' bright white on black");
  EXPECT_EQ(s.Text(23, 34, 13), "press any key");
  EXPECT_EQ(s.Text(21, 29, 24), "Welcome back, Mary Jones");
  EXPECT_LT(call_.door.TickCount() - before, 20) << "only the key's second";
  EXPECT_NE(FileBytes(dir_ / "BALLGAME.LOG").find("no TITLE.ANS or TITLE.ASC"), std::string::npos);
}

}  // namespace
}  // namespace testing_support

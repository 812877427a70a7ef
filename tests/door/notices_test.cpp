// Notices and chat over the caller's screen: the idle warning, the time
// warning and a chat at a menu, each followed by the screen it covered,
// cell for cell and colour for colour, with the cursor back at the prompt;
// the notices that end a call, each in the same one box.
#include <gtest/gtest.h>

#include <filesystem>

#include "door/screen_model.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_call.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// A menu with art over the rows a notice covers and a prompt on row 23.
std::string MenuArt() {
  std::string art = "\x1b[0m\x1b[2J\x1b[1;1H\x1b[1;33;44m  MAIN MENU  \x1b[0m";
  for (int row = 9; row <= 15; ++row) {
    art += "\x1b[" + std::to_string(row) + ";1H\x1b[0;3" + std::to_string(row % 7 + 1) +
           ";44m" + std::string(79, static_cast<char>(0xB0 + row % 3));
  }
  art += "\x1b[23;20H\x1b[0;1;32mYour choice: ";
  return art;
}

class Notices : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(dir_.path());
    WriteFileBytes(dir_ / "BASEBALL.ANS", MenuArt());
  }
  void TearDown() override { fs::current_path(old_); }

  // The menu, waiting for P; what the caller saw once it was drawn, and
  // after the wait.
  void RunMenu(TestCall& call) {
    call.Run([&](door::Door& door) {
      std::string key;
      door.DoorShowFile("BASEBALL", "P", key, 0);
      EXPECT_EQ(key, "P");
    });
  }
  std::string MenuLook() {
    Screen menu;
    menu.Feed(MenuArt());
    return menu.Look();
  }

  TempDir dir_;
  fs::path old_;
};

TEST_F(Notices, IdleWarningAtAMenuGoesWithTheNextKey) {
  TestCall call;
  call.Start(RemoteCaller());
  call.caller.Type("x", DoorSecondsNs(100)).Type("P", Seconds(1));
  RunMenu(call);
  const std::string& sent = call.caller.received();
  const size_t warned = sent.find("the call ends in 30 seconds.");
  ASSERT_NE(warned, std::string::npos);
  Screen atWarning;
  atWarning.Feed(sent.substr(0, sent.find('\xBC', warned) + 1));
  EXPECT_EQ(atWarning.Text(10, 9, 61),
            "╔════════════════════════╡ Notice ╞═════════════════════════╗");
  EXPECT_EQ(atWarning.Text(12, 9, 61),
            "║  Still there? Without a key the call ends in 30 seconds.  ║");
  EXPECT_EQ(ColourName(atWarning.At(12, 12)), "black on cyan") << "a notice, not an error";
  EXPECT_EQ(ColourName(atWarning.At(12, 9)), "bright white on cyan");
  EXPECT_EQ(atWarning.Text(23, 20, 13), "Your choice: ") << "the art did not scroll";
  EXPECT_EQ(call.screen().Look(), MenuLook());
  EXPECT_EQ(call.local().Text(12, 12, 57), call.screen().Text(12, 12, 57))
      << "the sysop's copy is given back too";
}

// The widest text a box takes is 70 cells, its frame and padding about it
// on the 80 columns; the rest of a longer one is left out.
TEST_F(Notices, ATextTooWideForTheBoxIsCutToItsWidth) {
  TestCall call;
  call.Start(RemoteCaller());
  call.Run([&](door::Door& door) { door.ShowNotice(std::string(20, 'a') + std::string(60, 'b')); });
  Screen shown;
  shown.Feed(call.caller.received());
  EXPECT_EQ(shown.Text(12, 2, 76),
            "║  " + std::string(20, 'a') + std::string(50, 'b') + "  ║");
}

TEST_F(Notices, TimeWarningGoesAfterAMomentWithoutAKey) {
  TestCall call;
  call.Start(RemoteCaller("Joe Caller", "3"));
  call.caller.Type("P", DoorSecondsNs(75));
  RunMenu(call);
  const std::string& sent = call.caller.received();
  ASSERT_NE(sent.find("Less than 2 minutes remain in this call."), std::string::npos);
  EXPECT_EQ(call.screen().Look(), MenuLook());
  // It went by itself, five seconds after it came, long before the key:
  // the redraw begins at the box's top left corner.
  std::optional<int64_t> shown = call.caller.SentAtNs("remain in this call.");
  std::optional<int64_t> redrawn = call.caller.SentAtNs("\x1b[10;17H\x1b[0;34;44m\xB1");
  ASSERT_TRUE(shown && redrawn);
  EXPECT_GE(*redrawn - *shown, Seconds(5));
  EXPECT_LT(*redrawn - *shown, Seconds(6));
}

// Every end of a call at the menu leaves its words in one box, with its
// shadow, over a menu that did not scroll: nothing of a warning drawn
// before it stays, and every cell around the box is the menu's.
TEST_F(Notices, EachEndOfACallLeavesOneBoxOverTheMenu) {
  struct Case {
    const char* what;
    const char* minutes;
    bool sysopHangsUp;
    std::string words;
  } cases[] = {
      // Warned at 91 idle seconds, hung up at 121.
      {"idle", "60", false, "No key came in time: the call ends here. Goodbye!"},
      // Under two minutes from the start: the time warning first.
      {"time limit", "1", false, "Your time for this call is up. Call back tomorrow!"},
      {"sysop", "60", true, "The sysop has ended this call. Goodbye!"},
  };
  Screen menu;
  menu.Feed(MenuArt());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestCall call;
    call.Start(RemoteCaller("Joe Caller", c.minutes));
    if (c.sysopHangsUp) call.console.PressAlt(door::scan::kAltH, Seconds(2));
    const int status = call.Run([&](door::Door& door) {
      std::string key;
      door.DoorShowFile("BASEBALL", "P", key, 0);
    });
    EXPECT_EQ(status, 0);
    const Screen& got = call.screen();
    // The box: its frame's corners and its words on the middle row.
    const int width = static_cast<int>(c.words.size()) + 6;
    const int left = (80 - width - 2) / 2 + 1;
    const int right = left + width - 1;
    EXPECT_EQ(got.Text(10, left, 1), "╔");
    EXPECT_EQ(got.Text(14, right, 1), "╝");
    EXPECT_EQ(got.Text(12, left + 3, static_cast<int>(c.words.size())), c.words);
    for (int row = 1; row <= 24; ++row) {
      for (int col = 1; col <= 80; ++col) {
        if (row >= 10 && row <= 14 && col >= left && col <= right) continue;
        const CellLook want = menu.At(row, col);
        const CellLook cell = got.At(row, col);
        const bool shadow = (row >= 11 && row <= 14 && (col == right + 1 || col == right + 2)) ||
                            (row == 15 && col >= left + 2 && col <= right + 2);
        ASSERT_EQ(cell.glyph, want.glyph) << got.Describe(row, col, 1);
        ASSERT_EQ(ColourName(cell), shadow ? "bright black on black" : ColourName(want))
            << got.Describe(row, col, 1);
      }
    }
  }
}

TEST_F(Notices, ChatAtAMenuEndsWithTheMenuAndItsPrompt) {
  TestCall call;
  call.Start(RemoteCaller());
  call.console.PressAlt(door::scan::kAltC, Seconds(2))
      .Press('h', Seconds(1))
      .Press('i', 0)
      .Press('\x1b', Seconds(1));
  call.caller.Type("P", Seconds(10));
  RunMenu(call);
  const std::string& sent = call.caller.received();
  EXPECT_NE(sent.find("Sysop Chat Mode Entered..."), std::string::npos);
  EXPECT_NE(sent.find("Sysop Chat Mode Ended."), std::string::npos);
  EXPECT_EQ(call.screen().Look(), MenuLook());
  EXPECT_EQ(call.screen().CursorRow(), 23);
  EXPECT_EQ(call.screen().CursorCol(), 33);
  // The sysop's copy comes back too.
  EXPECT_EQ(call.local().Text(23, 20, 12), "Your choice:");
}

// The model keeps what the door drew however it drew it.
TEST(ScreenModel, FollowsTheDoorsSequences) {
  struct Case {
    const char* what;
    std::string bytes;
    int row, col;  // 1-based cell looked at
    char glyph;
    uint8_t attr;
  } cases[] = {
      {"a locate and colours", "\x1b[5;10H\x1b[1;33;44mX", 5, 10, 'X', 0x4B},
      {"reset", "\x1b[1;31mA\x1b[0mB", 1, 2, 'B', 0x07},
      {"cursor forward", "\x1b[3;1H\x1b[4CY", 3, 5, 'Y', 0x07},
      {"line ends", "a\r\nb", 2, 1, 'b', 0x07},
      {"wrap at column 80", std::string(80, '-') + "w", 2, 1, 'w', 0x07},
      {"a form feed clears", "\x1b[2;2HZ\f", 2, 2, ' ', 0x07},
      {"erase to the line's end", "\x1b[4;1Habc\x1b[4;2H\x1b[K", 4, 3, ' ', 0x07},
      {"save and restore", "\x1b[6;6H\x1b[s\x1b[1;1H\x1b[uQ", 6, 6, 'Q', 0x07},
      {"byte 2 takes a cell", "\x02" "k", 1, 2, 'k', 0x07},
      {"blink", "\x1b[5;31mF", 1, 1, 'F', 0x81},
      {"a private sequence changes nothing", "\x1b[?25lP", 1, 1, 'P', 0x07},
  };
  for (const Case& c : cases) {
    door::ScreenModel model;
    model.Feed(c.bytes);
    const auto& cell = model.At(c.row - 1, c.col - 1);
    EXPECT_EQ(cell.glyph, c.glyph) << c.what;
    EXPECT_EQ(cell.attr, c.attr) << c.what;
  }
  door::ScreenModel scrolled;
  scrolled.Feed("top\x1b[24;1Hbottom\r\n");
  EXPECT_EQ(scrolled.At(22, 0).glyph, 'b') << "a line end on row 24 scrolls";
}

}  // namespace
}  // namespace testing_support

// The door's model of the caller's screen against a terminal (libvterm):
// every kind of sequence the door and ANSI art send, fed to both, must
// leave the same screen, as a person sees it, and the same cursor; and a
// redraw from the model must give back what a notice covered, colours and
// cursor included.
#include "door/screen_model.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "door/cp437.h"
#include "tests/support/screen.h"

namespace testing_support {
namespace {

constexpr int kRows = door::ScreenModel::kRows;
constexpr int kCols = door::ScreenModel::kCols;

// One cell as a person sees it: a blank shows only its background.
std::string Seen(const std::string& glyph, const CellLook& look) {
  if (glyph == " ") {
    const std::string colours = ColourName(CellLook{" ", 0, look.bg, false, false});
    return "blank on " + colours.substr(colours.find(" on ") + 4);
  }
  return glyph + " " + ColourName(look);
}

std::string ModelLook(const door::ScreenModel& model) {
  std::string out;
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      const door::ScreenModel::Cell& cell = model.At(row, col);
      std::string glyph;
      door::AppendCp437Glyph(glyph, static_cast<unsigned char>(cell.glyph));
      CellLook look{glyph, cell.attr & 7, (cell.attr >> 4) & 7, (cell.attr & 8) != 0,
                    (cell.attr & 0x80) != 0};
      out += "row " + std::to_string(row + 1) + " col " + std::to_string(col + 1) + ": " +
             Seen(glyph, look) + "\n";
    }
  }
  return out + "cursor " + std::to_string(model.cursorRow() + 1) + "," +
         std::to_string(model.cursorCol() + 1);
}

std::string TerminalLook(const Screen& screen) {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) {
      const CellLook look = screen.At(row, col);
      out += "row " + std::to_string(row) + " col " + std::to_string(col) + ": " +
             Seen(look.glyph, look) + "\n";
    }
  }
  return out + "cursor " + std::to_string(screen.CursorRow()) + "," +
         std::to_string(screen.CursorCol());
}

// The first line where two looks differ, "" when none.
std::string FirstDifference(const std::string& model, const std::string& terminal) {
  size_t at = 0;
  while (at < model.size() || at < terminal.size()) {
    const size_t modelEnd = std::min(model.find('\n', at), model.size());
    const size_t terminalEnd = std::min(terminal.find('\n', at), terminal.size());
    const std::string a = model.substr(at, modelEnd - at), b = terminal.substr(at, terminalEnd - at);
    if (a != b) return "model '" + a + "', terminal '" + b + "'";
    at = modelEnd + 1;
  }
  return "";
}

// A screen of colour to start from, so that erases show their colours.
const std::string kBackdrop = [] {
  std::string bytes = "\x1b[2J\x1b[H";
  for (int row = 1; row <= kRows; ++row) {
    bytes += "\x1b[" + std::to_string(row) + ";1H\x1b[0;" + std::to_string(30 + row % 8) + ";" +
             std::to_string(40 + (row + 3) % 8) + "m";
    bytes += std::string(row == kRows ? kCols - 1 : kCols, static_cast<char>('a' + row % 26));
  }
  return bytes + "\x1b[0m\x1b[H";
}();

const struct Case {
  const char* what;
  std::string bytes;
} kCases[] = {
    {"locates, with and without parameters", "\x1b[5;10HX\x1b[HY\x1b[;7HZ\x1b[12fW\x1b[99;99H"},
    {"cursor moves and their edges", "\x1b[10;10H\x1b[3AU\x1b[2BD\x1b[4CR\x1b[6DL\x1b[99A\x1b[99D*"
                                     "\x1b[99B\x1b[99C"},
    {"colours set one at a time and together",
     "\x1b[1mA\x1b[33mB\x1b[44mC\x1b[0;31;40mD\x1b[5mE\x1b[22mF\x1b[25mG\x1b[39mH\x1b[49mI"
     "\x1b[mJ\x1b[1;5;36;41mK\x1b[0m"},
    {"the model's own colours from nothing", "\x1b[0;1;5;32;45mX\x1b[0;1mY\x1b[0;5mZ\x1b[0;37;40mW"},
    {"erase to the line's end, its start and all of it, in colour",
     "\x1b[3;20H\x1b[44m\x1b[K\x1b[4;20H\x1b[42m\x1b[1K\x1b[5;20H\x1b[41m\x1b[2K\x1b[0m"},
    {"erase below and above the cursor, in colour",
     "\x1b[10;40H\x1b[46m\x1b[J\x1b[0m\x1b[5;5H\x1b[43m\x1b[1J\x1b[0m"},
    {"a whole clear", "\x1b[7;7H\x1b[45m\x1b[2J\x1b[H\x1b[0mtop"},
    {"a form feed clears and homes", "\x1b[7;7Hx\x1b[0m\f"},
    // CSI s and u, which keep only the place, are no libvterm sequences:
    // the notices' tests hold the model to them.
    {"the terminal's saved cursor gives back its colours",
     "\x1b[12;40H\x1b[1;33;44m\x1b" "7\x1b[0;31m\x1b[Hm\x1b" "8R\x1b[0m"},
    {"a full line waits to wrap under a notice", "\x1b[5;1H\x1b[32m" + std::string(80, '~')},
    {"line ends, tabs and a backspace", "\x1b[2;1Habc\r\nd\te\tf\bF\rG"},
    {"a full line wraps at the next glyph", "\x1b[3;1H" + std::string(80, '-') + "w"},
    {"a full line then its line end", "\x1b[3;1H" + std::string(80, '=') + "\r\nn"},
    {"a line end on the last row scrolls", "\x1b[24;1H\x1b[44mbottom\r\nnew\x1b[0m"},
    {"code page 437 glyphs and byte 2", "\x1b[8;1H\x02\xB0\xB1\xB2\xDB\xC9\xCD\xBB\x03"},
    {"the probe's request changes nothing it keeps",
     "\x1b[10;1H\x1b[6n\xC3\xA9\x1b[6n\x02\x1b[6n\r\x1b[2K\x1b[H"},
    {"private sequences change no cell", "\x1b[?25lP\x1b[?25hQ"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class AgainstATerminal : public ::testing::TestWithParam<Case> {};

TEST_P(AgainstATerminal, TheModelShowsWhatTheTerminalShows) {
  door::ScreenModel model;
  Screen terminal(kRows, kCols);
  for (const std::string& bytes : {kBackdrop, GetParam().bytes}) {
    model.Feed(bytes);
    terminal.Feed(bytes);
  }
  EXPECT_EQ(FirstDifference(ModelLook(model), TerminalLook(terminal)), "");
}

// A notice drawn over the screen, then the model's redraw of what it
// covered: the screen is as before, cursor and colours as the door left
// them (the next glyph comes in the door's colour).
TEST_P(AgainstATerminal, ARedrawFromTheModelGivesBackWhatANoticeCovered) {
  door::ScreenModel model;
  Screen before(kRows, kCols), after(kRows, kCols);
  const std::string drawn = kBackdrop + GetParam().bytes;
  model.Feed(drawn);
  before.Feed(drawn);
  after.Feed(drawn);
  door::ScreenModel::CellSet covered;
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) covered[row * kCols + col] = true;
  }
  after.Feed("\x1b[1;37;41m\x1b[10;20H NOTICE \x1b[2;1H\x1b[K\x1b[20;5H\x1b[J");
  after.Feed(model.Redraw(covered));
  before.Feed("+");
  after.Feed("+");
  // Column 80 of the last row is never redrawn (it would scroll).
  std::string want = TerminalLook(before), got = TerminalLook(after);
  const std::string lastCell = "row 24 col 80: ";
  auto dropLast = [&lastCell](std::string& look) {
    const size_t at = look.find(lastCell);
    look.erase(at, look.find('\n', at) - at);
  };
  dropLast(want);
  dropLast(got);
  EXPECT_EQ(FirstDifference(got, want), "");
}

INSTANTIATE_TEST_SUITE_P(Sequences, AgainstATerminal, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace testing_support

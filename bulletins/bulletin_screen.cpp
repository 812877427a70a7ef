// Drawing a bulletin screen and writing its .ANS and .ASC forms.
#include "bulletins/bulletin_screen.h"

#include <algorithm>

namespace bulletins {

namespace {

// "ESC[0;1;33;44m" from nothing, or only what changes.
std::string Sgr(const Colour& from, const Colour& to, bool first) {
  std::string codes;
  auto add = [&codes](int code) {
    if (!codes.empty()) codes += ';';
    codes += std::to_string(code);
  };
  if (first || (from.bright && !to.bright)) {
    add(0);
    if (to.bright) add(1);
    add(30 + to.fg);
    add(40 + to.bg);
  } else {
    if (to.bright && !from.bright) add(1);
    if (to.fg != from.fg) add(30 + to.fg);
    if (to.bg != from.bg) add(40 + to.bg);
  }
  return "\x1b[" + codes + "m";
}

}  // namespace

char PlainOf(unsigned char byte) {
  if (byte < 128) return static_cast<char>(byte);
  if (byte == 220 || byte == 223) return '=';  // half blocks
  if ((byte >= 176 && byte <= 178) || (byte >= 219 && byte <= 222)) return '#';  // shades, blocks
  if (byte == 179 || byte == 186) return '|';  // upright lines
  if (byte == 196 || byte == 205) return '-';  // level lines
  if (byte >= 180 && byte <= 218) return '+';  // corners, tees, crosses
  if (byte == 249 || byte == 250) return '.';  // dots
  if (byte == 254) return '*';                 // the small square
  return static_cast<char>(byte);
}

BulletinScreen::BulletinScreen() = default;

void BulletinScreen::Put(int row, int col, std::string_view cp437, Colour colour) {
  if (row < 1 || row > kRows) return;
  for (unsigned char byte : cp437) {
    if (col >= 1 && col <= kCols) {
      cells_[row - 1][col - 1] = {byte < 32 || byte == 127 ? static_cast<unsigned char>('?') : byte,
                                  colour};
    }
    ++col;
  }
}

void BulletinScreen::PutRight(int row, int lastCol, std::string_view cp437, Colour colour) {
  Put(row, lastCol - static_cast<int>(cp437.size()) + 1, cp437, colour);
}

void BulletinScreen::Fill(int row, int col, int count, unsigned char byte, Colour colour) {
  Put(row, col, std::string(static_cast<size_t>(count > 0 ? count : 0), static_cast<char>(byte)),
      colour);
}

std::string BulletinScreen::Ansi() const {
  std::string out = "\x1b[0m\x1b[2J";
  Colour current;
  bool first = true;
  int lastShown = -1;
  for (int row = 0; row < kRows; ++row) {
    const auto& cells = cells_[row];
    // A blank on black shows nothing: leave such cells out at both ends.
    auto shows = [](const Cell& c) { return c.byte != ' ' || c.colour.bg != 0; };
    int begin = 0, end = kCols;
    while (begin < end && !shows(cells[begin])) ++begin;
    while (end > begin && !shows(cells[end - 1])) --end;
    if (begin == end) continue;
    lastShown = row;
    out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(begin + 1) + "H";
    for (int col = begin; col < end; ++col) {
      const Cell& cell = cells[col];
      // A blank keeps whatever foreground is in force.
      Colour wanted = cell.colour;
      if (cell.byte == ' ' && !first) {
        wanted.fg = current.fg;
        wanted.bright = current.bright;
      }
      if (first || !(wanted == current)) {
        out += Sgr(current, wanted, first);
        current = wanted;
        first = false;
      }
      out += static_cast<char>(cell.byte);
    }
  }
  out += "\x1b[0m";
  // The cursor waits at the start of the row below the last one drawn, so
  // a board's pause prompt there covers nothing.
  if (lastShown + 1 < kRows) out += "\x1b[" + std::to_string(lastShown + 2) + ";1H";
  return out;
}

std::string BulletinScreen::Plain() const {
  std::string out;
  for (int row = 0; row < kRows; ++row) {
    std::string line;
    for (const Cell& cell : cells_[row]) line += PlainOf(cell.byte);
    line.erase(line.find_last_not_of(' ') + 1);
    if (row > 0) out += "\r\n";
    out += line;
  }
  // One line end after the last row that shows anything, so a board's
  // pause prompt comes below it; none after the screen's last row, which
  // would scroll the screen.
  out.erase(out.find_last_not_of("\r\n") + 1);
  const size_t rows = out.empty() ? 0 : 1 + static_cast<size_t>(std::count(out.begin(), out.end(), '\n'));
  if (!out.empty() && rows < static_cast<size_t>(kRows)) out += "\r\n";
  return out;
}

void DrawTitleBar(BulletinScreen& screen, std::string_view title, std::string_view date) {
  using namespace palette;
  screen.Fill(1, 1, BulletinScreen::kCols, ' ', kBar);
  screen.Put(1, 2, "QZ BASEBALL", kLogo);
  screen.Put(1, 14, "\xcd " + std::string(title), kBar);
  screen.PutRight(1, 78, date, kBarDate);
  screen.Fill(2, 1, BulletinScreen::kCols, 0xdf, kShadow);
}

}  // namespace bulletins

// Notices over the caller's screen: the idle and time warnings in a box
// over the middle of the screen, and the screen given back afterwards
// from the door's model of it, cell by cell, as after a chat.
#include <algorithm>

#include "door/door.h"

namespace door {
namespace {

constexpr int kNoticeTopRow = 10;  // 0-based: the box is on rows 11 to 13
constexpr int kWidestText = 74;
constexpr std::string_view kFrameColours = "\x1b[0;31;40m";

// The text without line ends, and how many cells its characters take.
std::string NoticeText(std::string_view message, int& cells) {
  std::string text;
  cells = 0;
  bool inSequence = false;
  for (char c : message) {
    if (c == '\r' || c == '\n') continue;
    if (inSequence) {
      inSequence = !(c >= '@' && c <= '~' && c != '[');
    } else if (c == '\x1b') {
      inSequence = true;
    } else {
      if (cells == kWidestText) continue;
      ++cells;
    }
    text += c;
  }
  return text;
}

std::string Locate(int row, int col) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

}  // namespace

void Door::ShowNotice(std::string_view message, int64_t momentNs) {
  if (graphics_ != 1) {
    // A screen without ANSI cannot be drawn over: the message goes at the
    // cursor, as it always has.
    SendDirect("\r\n");
    SendDirect(message);
    SendDirect("\r\n");
    return;
  }
  int cells = 0;
  const std::string text = NoticeText(message, cells);
  const int width = cells + 4;
  const int left = (ScreenModel::kCols - width) / 2;
  const std::string rule(cells + 2, '\xC4');
  std::string out;
  out += Locate(kNoticeTopRow, left);
  out += kFrameColours;
  out += "\xDA" + rule + "\xBF";
  out += Locate(kNoticeTopRow + 1, left);
  out += "\xB3 ";
  out += text;
  out += kFrameColours;
  out += " \xB3";
  out += Locate(kNoticeTopRow + 2, left);
  out += "\xC0" + rule + "\xD9";
  out += screen_.CursorAndColours();
  SendOver(out);
  for (int row = kNoticeTopRow; row < kNoticeTopRow + 3; ++row) {
    for (int col = left; col < left + width; ++col) covered_.set(row * ScreenModel::kCols + col);
  }
  coverEndsNs_ = momentNs == kNoDeadline ? kNoDeadline : clock_.NowNs() + momentNs;
}

void Door::GiveScreenBack() {
  coverEndsNs_ = kNoDeadline;
  if (covered_.none()) return;
  const std::string redraw = screen_.Redraw(covered_);
  covered_.reset();
  SendOver(redraw);
}

}  // namespace door

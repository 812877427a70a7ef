// Notices over the caller's screen: the idle and time warnings and the
// words that end a call (the idle hang-up, the time limit, the sysop's
// hang-up), each in one framed box with a drop shadow over the middle of
// the screen. One notice stands at a time: a new one gives back what the
// last one covered before it is drawn. Afterwards the screen comes back
// from the door's model of it, cell by cell, as after a chat.
#include <algorithm>

#include "door/door.h"

namespace door {
namespace {

// 0-based: the frame on rows 10 and 14 (1-based), the words on row 12.
constexpr int kNoticeTopRow = 9;
constexpr int kNoticeRows = 5;
// Inside the frame, two blanks either side of the words.
constexpr int kPadding = 2;
// The widest words a box holds: box and shadow fit the 80 columns.
constexpr int kWidestText = ScreenModel::kCols - 2 * (kPadding + 1) - 4;
// A box in a notice's colours, not an error's: a bright frame and dark
// words on cyan, its label in yellow, a shadow of the cells under it
// dimmed to dark grey on black.
constexpr std::string_view kFrameColours = "\x1b[0;1;37;46m";
constexpr std::string_view kTextColours = "\x1b[0;30;46m";
constexpr std::string_view kLabelColours = "\x1b[0;1;33;46m";
constexpr std::string_view kShadowColours = "\x1b[0;1;30;40m";
constexpr std::string_view kLabel = " Notice ";
// How long the notice that ends a call stands before the line is dropped.
constexpr int kEndOfCallTicks = 54;

// The words without line ends or colours, cut to the box's width, and how
// many cells they take.
std::string NoticeText(std::string_view message, int& cells) {
  std::string text;
  bool inSequence = false;
  for (char c : message) {
    if (c == '\r' || c == '\n') continue;
    if (inSequence) {
      inSequence = !(c >= '@' && c <= '~' && c != '[');
    } else if (c == '\x1b') {
      inSequence = true;
    } else if (static_cast<int>(text.size()) < kWidestText) {
      text += c;
    }
  }
  // The words the table wrote with blanks around them stand centred anyway.
  const size_t first = text.find_first_not_of(' ');
  text = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
  cells = static_cast<int>(text.size());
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
  const int inner = std::max(cells + 2 * kPadding, static_cast<int>(kLabel.size()) + 4);
  const int width = inner + 2;
  const int left = (ScreenModel::kCols - width - 2) / 2;
  const int bottom = kNoticeTopRow + kNoticeRows - 1;

  // The cells of this box and its shadow: one column pair right of it and
  // the row under it, moved right by two.
  ScreenModel::CellSet box;
  ScreenModel::CellSet shadow;
  for (int row = kNoticeTopRow; row <= bottom; ++row) {
    for (int col = left; col < left + width; ++col) box.set(row * ScreenModel::kCols + col);
    for (int col = left + width; col < left + width + 2; ++col) shadow.set(row * ScreenModel::kCols + col);
  }
  for (int col = left + 2; col < left + width + 2; ++col) shadow.set((bottom + 1) * ScreenModel::kCols + col);
  shadow.reset(kNoticeTopRow * ScreenModel::kCols + left + width);
  shadow.reset(kNoticeTopRow * ScreenModel::kCols + left + width + 1);

  std::string out;
  // The notice standing gives back what this one leaves uncovered.
  if (!drawingOver_) {
    const ScreenModel::CellSet uncovered = covered_ & ~(box | shadow);
    if (uncovered.any()) out += screen_.Redraw(uncovered);
  }

  // The frame, its label in the top edge, the words centred on the middle row.
  const std::string rule(inner, '\xCD');
  const std::string blanks(inner, ' ');
  const int labelCol = (inner - static_cast<int>(kLabel.size())) / 2;
  out += Locate(kNoticeTopRow, left);
  out += kFrameColours;
  out += "\xC9" + rule.substr(0, labelCol - 1) + "\xB5";
  out += kLabelColours;
  out += kLabel;
  out += kFrameColours;
  out += "\xC6" + rule.substr(0, inner - labelCol - kLabel.size() - 1) + "\xBB";
  const int textRow = kNoticeTopRow + kNoticeRows / 2;
  for (int row = kNoticeTopRow + 1; row < bottom; ++row) {
    out += Locate(row, left);
    out += "\xBA";
    if (row == textRow) {
      const int before = (inner - cells) / 2;
      out += kTextColours;
      out += std::string(before, ' ') + text + std::string(inner - before - cells, ' ');
      out += kFrameColours;
    } else {
      out += blanks;
    }
    out += "\xBA";
  }
  out += Locate(bottom, left);
  out += "\xC8" + rule + "\xBC";

  // The shadow: the glyphs under it, dimmed.
  out += kShadowColours;
  for (int row = kNoticeTopRow; row <= bottom + 1; ++row) {
    int nextCol = -1;
    for (int col = 0; col < ScreenModel::kCols; ++col) {
      if (!shadow[row * ScreenModel::kCols + col]) continue;
      if (col != nextCol) out += Locate(row, col);
      const char glyph = screen_.At(row, col).glyph;
      out += glyph == '\0' ? ' ' : glyph;
      nextCol = col + 1;
    }
  }
  out += screen_.CursorAndColours();
  SendOver(out);
  if (!drawingOver_) covered_ = box | shadow;
  coverEndsNs_ = momentNs == kNoDeadline ? kNoDeadline : clock_.NowNs() + momentNs;
}

void Door::EndOfCallNotice(Message which) {
  ShowNotice(messages_[which]);
  endNoticeShown_ = true;
  DelayTicks(kEndOfCallTicks);
}

void Door::GiveScreenBack() {
  coverEndsNs_ = kNoDeadline;
  if (covered_.none()) return;
  const std::string redraw = screen_.Redraw(covered_);
  covered_.reset();
  SendOver(redraw);
}

}  // namespace door

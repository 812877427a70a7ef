// The model of the caller's screen: the byte reader and the redraw.
#include "door/screen_model.h"

#include <algorithm>

namespace door {
namespace {

constexpr char kEsc = '\x1b';

// PC colour numbers in ANSI order: SGR 30 + n is colour n.
constexpr uint8_t kBgMask = 0x70;
constexpr uint8_t kBright = 0x08;
constexpr uint8_t kBlink = 0x80;

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

// The SGR that sets an attribute from nothing.
void AppendSgr(std::string& out, uint8_t attr) {
  out += "\x1b[0";
  if (attr & kBright) out += ";1";
  if (attr & kBlink) out += ";5";
  const int fg = attr & 7;
  const int bg = (attr & kBgMask) >> 4;
  // Grey on black is what the leading 0 already set, so attribute 7 gives just ESC[0m. Attribute
  // 0x1F has the bright bit, foreground 7 and background 1, and gives ESC[0;1;37;41m.
  if (fg != 7 || bg != 0) {
    out += ";3";
    AppendNumber(out, fg);
    out += ";4";
    AppendNumber(out, bg);
  }
  out += 'm';
}

// Takes the model's 0-based place; the terminal counts from 1.
void AppendLocate(std::string& out, int row, int col) {
  out += "\x1b[";
  AppendNumber(out, row + 1);
  out += ';';
  AppendNumber(out, col + 1);
  out += 'H';
}

}  // namespace

void ScreenModel::Clear() {
  // Blanks take the colours in force, so a clear under a blue background leaves a blue screen.
  cells_.fill(Cell{' ', attr_});
  row_ = col_ = 0;
  pendingWrap_ = false;
}

// The wrap is put off: a glyph in column 79 leaves the cursor there with pendingWrap_ set, and the
// next glyph makes the move. A full last row therefore scrolls only when an 81st glyph comes.
void ScreenModel::Put(char glyph) {
  if (pendingWrap_) {
    pendingWrap_ = false;
    col_ = 0;
    LineFeed();
  }
  cells_[row_ * kCols + col_] = Cell{glyph, attr_};
  if (col_ == kCols - 1) {
    pendingWrap_ = true;
  } else {
    ++col_;
  }
}

// Keeps the column. On the last row the cells move up one row instead, the top one is lost, and
// the new bottom row is blank in the current colours.
void ScreenModel::LineFeed() {
  if (row_ < kRows - 1) {
    ++row_;
    return;
  }
  std::copy(cells_.begin() + kCols, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kCols, cells_.end(), Cell{' ', attr_});
}

// The parser's state lives in members, so a sequence split between two calls is read as one.
void ScreenModel::Feed(std::string_view bytes) {
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    switch (state_) {
      case State::kGround:
        if (byte >= 0x20 || (byte != 0 && byte != 7 && byte != 8 && byte != 9 && byte != 10 &&
                             byte != 12 && byte != 13 && byte != 27)) {
          Put(c);  // code page 437 draws the other control bytes as glyphs
          break;
        }
        switch (byte) {
          case '\r': col_ = 0; pendingWrap_ = false; break;
          case '\n': LineFeed(); break;
          case '\b':
            // With a wrap pending the backspace only cancels it, and the cursor stays in the last
            // column.
            if (pendingWrap_) {
              pendingWrap_ = false;
            } else if (col_ > 0) {
              --col_;
            }
            break;
          case '\t':
            // On to the next multiple of 8, stopping at the last column: from 10 to 16, from 75 to
            // 79 rather than 80.
            col_ = std::min(kCols - 1, (col_ / 8 + 1) * 8);
            pendingWrap_ = false;
            break;
          case '\f': Clear(); break;
          case kEsc: state_ = State::kEscape; break;
          default: break;  // NUL and the bell draw nothing
        }
        break;
      case State::kEscape:
        if (c == '[') {
          state_ = State::kCsi;
          params_.fill(0);
          paramCount_ = 0;
          privateMarker_ = false;
        } else if (c == '7') {
          // The terminal's own save (DECSC) keeps the colours too; CSI s
          // keeps only the place.
          decSavedRow_ = row_;
          decSavedCol_ = col_;
          decSavedAttr_ = attr_;
          state_ = State::kGround;
        } else if (c == '8') {
          row_ = decSavedRow_;
          col_ = decSavedCol_;
          attr_ = decSavedAttr_;
          pendingWrap_ = false;
          state_ = State::kGround;
        } else if (byte >= 0x20 && byte <= 0x2F) {
          state_ = State::kSkip;  // ESC with intermediates: skipped to its final byte
        } else {
          // A second ESC starts afresh; another byte ends the escape and is not drawn.
          state_ = byte == 27 ? State::kEscape : State::kGround;
        }
        break;
      case State::kCsi:
        if (c >= '0' && c <= '9') {
          // The first digit or semicolon opens the first parameter. ESC[;5H thus has two, 0 and 5,
          // and goes to row 0, column 4 of the model.
          if (paramCount_ == 0) paramCount_ = 1;
          if (paramCount_ <= kMaxParams) {
            int& p = params_[paramCount_ - 1];
            // The ceiling keeps a long run of digits from overflowing the int. Parameters past the
            // sixteenth are counted but not stored.
            p = std::min(p * 10 + (c - '0'), 9999);
          }
        } else if (c == ';') {
          if (paramCount_ == 0) paramCount_ = 1;
          ++paramCount_;
        } else if (byte >= 0x3C && byte <= 0x3F) {
          privateMarker_ = true;
        } else if (byte >= 0x40 && byte <= 0x7E) {
          // A sequence marked with one of < = > ? is read to its end and dropped, or its final
          // letter would be taken for an ordinary command.
          if (!privateMarker_) Csi(c);
          state_ = State::kGround;
        } else if (byte == 27) {
          state_ = State::kEscape;
        } else if (byte < 0x20 || byte >= 0x80) {
          state_ = State::kGround;  // a broken sequence is dropped
        }
        break;
      case State::kSkip:
        // In ESC ( B the parenthesis leads here and the B ends it, so the B is not drawn as text.
        if (byte >= 0x30 && byte <= 0x7E) state_ = State::kGround;
        break;
    }
  }
}

// A parameter of 0 counts as left out, so ESC[A and ESC[0A both move up one row. The erases read
// params_ directly, since 0 is a mode of its own there.
int ScreenModel::Param(int i, int fallback) const {
  if (i >= paramCount_ || i >= kMaxParams || params_[i] == 0) return fallback;
  return params_[i];
}

void ScreenModel::EraseCells(int from, int to) {
  std::fill(cells_.begin() + from, cells_.begin() + to, Cell{' ', attr_});
}

void ScreenModel::Csi(char final) {
  const int here = row_ * kCols + col_;
  switch (final) {
    case 'H':
    case 'f':
      // Out-of-range places are pulled to the edge: ESC[30;100H lands on row 23, column 79.
      row_ = std::clamp(Param(0, 1), 1, kRows) - 1;
      col_ = std::clamp(Param(1, 1), 1, kCols) - 1;
      pendingWrap_ = false;
      return;
    // The four moves stop at the screen's edges and do not scroll.
    case 'A': row_ = std::max(0, row_ - Param(0, 1)); break;
    case 'B': row_ = std::min(kRows - 1, row_ + Param(0, 1)); break;
    case 'C': col_ = std::min(kCols - 1, col_ + Param(0, 1)); break;
    case 'D': col_ = std::max(0, col_ - Param(0, 1)); break;
    case 'J': {
      const int mode = paramCount_ > 0 ? params_[0] : 0;
      if (mode == 0) EraseCells(here, kRows * kCols);
      // The cell under the cursor is erased too, hence the + 1.
      if (mode == 1) EraseCells(0, here + 1);
      if (mode == 2) {
        EraseCells(0, kRows * kCols);
        // ANSI-BBS terminals home the cursor on a whole clear as well.
        row_ = col_ = 0;
      }
      break;
    }
    case 'K': {
      const int mode = paramCount_ > 0 ? params_[0] : 0;
      const int start = row_ * kCols;
      if (mode == 0) EraseCells(here, start + kCols);
      if (mode == 1) EraseCells(start, here + 1);
      if (mode == 2) EraseCells(start, start + kCols);
      break;
    }
    // Returns past the reset at the end: a colour change moves no cursor, so a pending wrap must
    // outlast it.
    case 'm': Sgr(); return;
    case 's':
      savedRow_ = row_;
      savedCol_ = col_;
      return;
    case 'u':
      row_ = savedRow_;
      col_ = savedCol_;
      break;
    default: return;  // anything else changes no cell
  }
  pendingWrap_ = false;
}

void ScreenModel::Sgr() {
  // A bare ESC[m has no parameters and is read as a single 0. The upper bound matters because
  // paramCount_ can run past the array.
  const int count = std::max(1, std::min(paramCount_, kMaxParams));
  for (int i = 0; i < count; ++i) {
    const int p = i < paramCount_ ? params_[i] : 0;
    // Codes apply from left to right, each on the result of the last: 0;1;33;44 takes the
    // attribute through 0x07, 0x0F and 0x0B to 0x4B. Codes not listed change nothing.
    if (p == 0) {
      attr_ = 7;
    } else if (p == 1) {
      attr_ |= kBright;
    } else if (p == 5) {
      attr_ |= kBlink;
    } else if (p == 22) {
      attr_ &= static_cast<uint8_t>(~kBright);
    } else if (p == 25) {
      attr_ &= static_cast<uint8_t>(~kBlink);
    } else if (p >= 30 && p <= 37) {
      attr_ = static_cast<uint8_t>((attr_ & ~7) | (p - 30));
    } else if (p == 39) {
      attr_ = static_cast<uint8_t>((attr_ & ~7) | 7);
    } else if (p >= 40 && p <= 47) {
      attr_ = static_cast<uint8_t>((attr_ & ~kBgMask) | ((p - 40) << 4));
    } else if (p == 49) {
      attr_ &= static_cast<uint8_t>(~kBgMask);
    }
  }
}

std::string ScreenModel::CursorAndColours() const {
  std::string out;
  AppendLocate(out, row_, col_);
  if (pendingWrap_) {
    // The last column was just written: written again, the terminal
    // waits to wrap at the next glyph, as it did.
    const Cell& cell = cells_[row_ * kCols + col_];
    // In the cell's own colours, since attr_ may have changed after it was drawn; attr_ is set
    // last.
    AppendSgr(out, cell.attr);
    out += cell.glyph;
  }
  AppendSgr(out, attr_);
  return out;
}

std::string ScreenModel::Redraw(const CellSet& cells) const {
  std::string out;
  if (cells.none()) return out;
  // Matches no attribute, so the first cell drawn sends its colours whatever the terminal had.
  int shownAttr = -1;
  for (int row = 0; row < kRows; ++row) {
    int nextCol = -1;  // where the terminal's cursor stands on this row
    for (int col = 0; col < kCols; ++col) {
      const int n = row * kCols + col;
      if (!cells[n]) continue;
      // Column 80 of the last row is left alone: writing it scrolls some
      // terminals, and no screen of the door writes there.
      if (row == kRows - 1 && col == kCols - 1) continue;
      // Only a gap needs a move: for columns 5, 6, 7 and 10 it is sent at 5 and 10. Since nextCol
      // starts each row at -1, the drawing does not lean on the terminal's wrap.
      if (col != nextCol) AppendLocate(out, row, col);
      const Cell& cell = cells_[n];
      if (cell.attr != shownAttr) {
        AppendSgr(out, cell.attr);
        shownAttr = cell.attr;
      }
      out += cell.glyph;
      nextCol = col + 1;
    }
  }
  // The drawing left the cursor after its last cell and in that cell's colours; the door's next
  // output counts on its own.
  out += CursorAndColours();
  return out;
}

}  // namespace door

// The libvterm-backed screen model used by the tests.
#include "tests/support/screen.h"

#include <vterm.h>

#include "door/cp437.h"

namespace testing_support {

Screen::Screen(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_reset(screen_, 1);
}

Screen::~Screen() { vterm_free(vt_); }

void Screen::Feed(std::string_view bytes) {
  std::string utf8;
  utf8.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    if (escape_ != 0 && TakeSequenceByte(c, utf8)) continue;
    switch (c) {
      case 27:
        escape_ = 1;
        sequence_ = "\x1b";
        break;
      case 12:
        utf8 += formFeedClears_ ? "\x1b[2J\x1b[H" : "\n";
        break;
      case 7:
      case 8:
      case 9:
      case 10:
      case 13:
        utf8 += static_cast<char>(c);
        break;
      default:
        if ((c >= 32 && c < 127) || (kind_ == TerminalKind::kUtf8 && c >= 0x80)) {
          utf8 += static_cast<char>(c);
        } else if (c < 32 && kind_ != TerminalKind::kCp437Glyphs) {
          // a control code that means nothing to this terminal
        } else {
          door::AppendCp437Glyph(utf8, c);
        }
    }
  }
  vterm_input_write(vt_, utf8.data(), utf8.size());
}

// An ANSI sequence is plain ASCII: ESC, any intermediate bytes (blank to
// "/") and a final byte, or ESC "[" up to its final letter. It is held
// until it is complete, then passes through untranslated. As in the
// terminal, ESC starts a new sequence wherever it comes, CAN or SUB
// abandons the one under way, and other controls inside one are carried
// out without ending it. A byte that is not ASCII belongs to no sequence:
// it abandons the one under way and is read as text (false).
bool Screen::TakeSequenceByte(unsigned char c, std::string& out) {
  if (c == 27) {
    sequence_ = "\x1b";
    escape_ = 1;
    return true;
  }
  if (c == 0x18 || c == 0x1A || c >= 0x80) {
    sequence_.clear();
    escape_ = 0;
    return c < 0x80;
  }
  // DEL means nothing inside a sequence.
  if (c < 0x20 || c == 0x7F) {
    if (c != 0x7F) out += static_cast<char>(c);
    return true;
  }
  bool rightAfterEsc = sequence_.size() == 1;
  sequence_ += static_cast<char>(c);
  bool intermediate = c >= 0x20 && c <= 0x2F;
  if (escape_ == 1 && rightAfterEsc && c == '[') {
    escape_ = 2;
  } else if (escape_ == 1 ? !intermediate : (c >= 0x40 && c <= 0x7E)) {
    out += Tamed(sequence_);
    sequence_.clear();
    escape_ = 0;
  }
  return true;
}

// A whole sequence as libvterm 0.1 can take it. It writes past its
// argument array on a seventeenth parameter, repeats for ever when REP
// (CSI b) comes before any character, and hangs on the next character
// after some character-set sequences (ESC "(" "["). Terminals ignore
// parameters beyond their limit, and the terminals of BBS callers know no
// REP and no ESC sequence with intermediates, so the model drops those
// instead of failing on a sysop's odd art.
std::string Screen::Tamed(const std::string& sequence) {
  if (sequence.size() >= 3 && sequence[1] >= 0x20 && sequence[1] <= 0x2F) return {};
  if (sequence.size() < 3 || sequence[1] != '[') return sequence;
  if (sequence.back() == 'b') return {};
  std::string kept;
  int separators = 0;
  for (char c : sequence) {
    bool parameter = c >= 0x30 && c <= 0x3F;
    if (c == ';' || c == ':') ++separators;
    if (!parameter || separators < kMaxCsiParameters) kept += c;
  }
  return kept;
}

std::string Screen::TakeAnswers() {
  std::string answers;
  char buffer[256];
  while (size_t n = vterm_output_read(vt_, buffer, sizeof buffer)) answers.append(buffer, n);
  return answers;
}

void Screen::FeedUtf8(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
}

static std::string CellGlyph(const VTermScreenCell& cell) {
  std::string out;
  if (cell.chars[0] == 0) return " ";
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) {
    door::AppendUtf8(out, cell.chars[i]);
  }
  return out;
}

CellLook Screen::At(int row, int col) const {
  VTermScreenCell cell{};
  VTermPos pos{row - 1, col - 1};
  vterm_screen_get_cell(screen_, pos, &cell);
  CellLook look;
  look.glyph = CellGlyph(cell);
  look.bold = cell.attrs.bold;
  look.blink = cell.attrs.blink;
  if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) {
    look.fg = 7;
  } else if (VTERM_COLOR_IS_INDEXED(&cell.fg)) {
    look.fg = cell.fg.indexed.idx % 8;
    if (cell.fg.indexed.idx >= 8) look.bold = true;
  }
  if (VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) {
    look.bg = 0;
  } else if (VTERM_COLOR_IS_INDEXED(&cell.bg)) {
    look.bg = cell.bg.indexed.idx % 8;
  }
  return look;
}

std::string Screen::Text(int row, int col, int len) const {
  std::string out;
  for (int c = col; c < col + len && c <= cols_; ++c) out += At(row, c).glyph;
  return out;
}

std::string Screen::Row(int row) const {
  std::string text = Text(row, 1, cols_);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string Screen::Dump() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    out += Row(r);
    out += '\n';
  }
  return out;
}

std::string Screen::Look() const {
  std::string look;
  for (int row = 1; row <= rows_; ++row) {
    for (int col = 1; col <= cols_; ++col) {
      CellLook cell = At(row, col);
      look += cell.glyph + ColourName(cell) + "|";
    }
    look += "\n";
  }
  return look + "cursor " + std::to_string(CursorRow()) + "," + std::to_string(CursorCol());
}

bool Screen::Contains(std::string_view text) const {
  for (int r = 1; r <= rows_; ++r) {
    if (Text(r, 1, cols_).find(text) != std::string::npos) return true;
  }
  return false;
}

int Screen::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int Screen::CursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

std::string ColourName(const CellLook& cell) {
  static const char* const kNames[] = {"black", "red",     "green", "yellow",
                                       "blue",  "magenta", "cyan",  "white"};
  std::string out = cell.bold ? "bright " : "";
  out += kNames[cell.fg & 7];
  out += " on ";
  out += kNames[cell.bg & 7];
  if (cell.blink) out += " blinking";
  return out;
}

std::string Screen::Describe(int row, int col, int len) const {
  return "row " + std::to_string(row) + " col " + std::to_string(col) + ": '" +
         Text(row, col, len) + "' " + ColourName(At(row, col));
}

}  // namespace testing_support

// A screen model for tests: what a person at an ANSI terminal would see.
// Bytes are fed as the door sends them (code page 437 text, ANSI sequences,
// FF as a clear screen) into libvterm; tests read text and colours back at a
// row and column, counted from 1.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace testing_support {

// PC colour numbers in ANSI order: 0 black, 1 red, 2 green, 3 yellow,
// 4 blue, 5 magenta, 6 cyan, 7 white.
struct CellLook {
  std::string glyph;  // UTF-8
  int fg = 7;
  int bg = 0;
  bool bold = false;
  bool blink = false;
};

// The kinds of terminal a caller may have: code page 437 that draws the
// control bytes' glyphs (an ANSI-BBS terminal, the default), code page 437
// that takes them for controls and draws nothing (PuTTY set to code page
// 437), and UTF-8 (xterm).
enum class TerminalKind { kCp437Glyphs, kCp437Plain, kUtf8 };

class Screen {
 public:
  explicit Screen(int rows = 24, int cols = 80);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Feeds bytes as the terminal of its kind gets them: code page 437 (or
  // UTF-8) with ANSI sequences.
  void Feed(std::string_view bytes);
  void SetKind(TerminalKind kind) { kind_ = kind; }
  TerminalKind kind() const { return kind_; }
  // What the terminal answered since the last call (cursor position
  // reports and the like).
  std::string TakeAnswers();
  // Feeds bytes as a UTF-8 terminal gets them (the sysop's terminal).
  void FeedUtf8(std::string_view bytes);
  // An ANSI-BBS terminal clears on a form feed (the default); xterm, PuTTY,
  // tmux and the Linux console take it for a line feed.
  void SetFormFeedClears(bool on) { formFeedClears_ = on; }

  // The text of `len` cells from row, col (UTF-8, blanks kept).
  std::string Text(int row, int col, int len) const;
  // A whole row with trailing blanks removed.
  std::string Row(int row) const;
  // The whole screen, one line per row, trailing blanks removed.
  std::string Dump() const;
  CellLook At(int row, int col) const;
  // "row 19 col 7: 'Single!' bright white on blue", for failure messages.
  std::string Describe(int row, int col, int len) const;
  // Every cell's glyph and colours and the cursor, for comparing whole
  // screens.
  std::string Look() const;
  // True when `text` appears somewhere on the screen.
  bool Contains(std::string_view text) const;
  int CursorRow() const;
  int CursorCol() const;
  int rows() const { return rows_; }

 private:
  int rows_;
  int cols_;
  VTerm* vt_;
  VTermScreen* screen_;
  // The most parameters of one control sequence that reach libvterm.
  static constexpr int kMaxCsiParameters = 16;

  bool TakeSequenceByte(unsigned char c, std::string& out);
  static std::string Tamed(const std::string& sequence);

  bool formFeedClears_ = true;
  TerminalKind kind_ = TerminalKind::kCp437Glyphs;
  int escape_ = 0;  // 1 after ESC, 2 inside ESC [ ... (kept across feeds)
  std::string sequence_;  // the ANSI sequence under way
};

// "bright white on blue" for a cell.
std::string ColourName(const CellLook& cell);

}  // namespace testing_support

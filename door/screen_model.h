// The door's model of the caller's whole screen: 24 rows of 80 cells, each
// a code page 437 byte and its PC attribute, kept from everything the door
// itself sends (its texts, its ANSI sequences, its display files). A
// notice or a chat drawn over the screen is not the door's screen: what it
// covered is drawn again from the model afterwards, cell by cell, with the
// cursor and the colours put back where the door had them.
//
// It reads the sequences an ANSI-BBS screen is drawn with (cursor moves,
// erases, colours, cursor save and restore) and skips any other; it is
// kept cheap, one pass over the bytes with no allocation.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

namespace door {

class ScreenModel {
 public:
  static constexpr int kRows = 24;
  static constexpr int kCols = 80;
  // Cells, numbered row * kCols + col from 0.
  using CellSet = std::bitset<kRows * kCols>;

  struct Cell {
    char glyph = ' ';
    uint8_t attr = 7;  // PC attribute: blink * 128 + background * 16 + foreground
  };

  ScreenModel() { Clear(); }

  // What the door sent, as the caller's terminal draws it.
  void Feed(std::string_view bytes);

  // The bytes that draw `cells` again as the model holds them, then put
  // the cursor and the colours back.
  std::string Redraw(const CellSet& cells) const;
  // The bytes that put the cursor and the colours where the door has them.
  std::string CursorAndColours() const;

  const Cell& At(int row, int col) const { return cells_[row * kCols + col]; }
  // 0-based, as the model counts.
  int cursorRow() const { return row_; }
  int cursorCol() const { return col_; }
  uint8_t attr() const { return attr_; }

 private:
  enum class State : uint8_t { kGround, kEscape, kCsi, kSkip };

  void Clear();
  void Put(char glyph);
  void LineFeed();
  void Csi(char final);
  void Sgr();
  void EraseCells(int from, int to);  // [from, to) by cell number
  int Param(int i, int fallback) const;

  std::array<Cell, kRows * kCols> cells_;
  int row_ = 0;
  int col_ = 0;
  bool pendingWrap_ = false;
  uint8_t attr_ = 7;
  int savedRow_ = 0;  // CSI s
  int savedCol_ = 0;
  int decSavedRow_ = 0;  // ESC 7
  int decSavedCol_ = 0;
  uint8_t decSavedAttr_ = 7;
  State state_ = State::kGround;
  // The control sequence under way: up to 16 numeric parameters.
  static constexpr int kMaxParams = 16;
  std::array<int, kMaxParams> params_{};
  int paramCount_ = 0;
  bool privateMarker_ = false;
};

}  // namespace door

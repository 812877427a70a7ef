// One 80x24 screen of a bulletin, drawn cell by cell in code page 437 with
// the 16 ANSI colours, and written out in the two forms a board displays:
// the .ANS file (ESC[0m ESC[2J, every row that shows anything placed with
// ESC[row;colH, SGR only where the colours change, never a character in
// column 80, ESC[0m at the end) and the .ASC file (the rows as plain text,
// frames and blocks in ASCII, CR LF between them, blanks at their ends and
// empty rows at the end dropped). Neither holds a byte below 32 but ESC,
// CR and LF.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace bulletins {

// PC colours in ANSI order: 0 black, 1 red, 2 green, 3 brown, 4 blue,
// 5 magenta, 6 cyan, 7 light grey; `bright` gives the bold colour.
struct Colour {
  int fg = 7;
  bool bright = false;
  int bg = 0;
  bool operator==(const Colour&) const = default;
};

class BulletinScreen {
 public:
  static constexpr int kRows = 24;
  static constexpr int kCols = 79;  // column 80 stays empty on every row

  BulletinScreen();

  // Code page 437 bytes from row, col (from 1) on, cut at column 79. A byte
  // below 32 or 127 is drawn as "?": it would act as a control on the wire.
  void Put(int row, int col, std::string_view cp437, Colour colour);
  // `text` right-aligned so that it ends at `lastCol`.
  void PutRight(int row, int lastCol, std::string_view cp437, Colour colour);
  // `count` copies of one byte.
  void Fill(int row, int col, int count, unsigned char byte, Colour colour);

  std::string Ansi() const;
  std::string Plain() const;

 private:
  struct Cell {
    unsigned char byte = ' ';
    Colour colour;
  };
  std::array<std::array<Cell, kCols>, kRows> cells_;
};

// The bulletins' palette, the door's: yellow on blue for titles, bright
// white for names and column names, bright yellow for figures, cyan for
// frames, places and labels.
namespace palette {
inline constexpr Colour kBar{7, true, 4};
inline constexpr Colour kLogo{3, true, 4};
inline constexpr Colour kBarDate{6, true, 4};
inline constexpr Colour kShadow{4, false, 0};
inline constexpr Colour kHeading{3, true, 0};
inline constexpr Colour kColumns{7, true, 0};
inline constexpr Colour kFrame{6, false, 0};
inline constexpr Colour kPlace{6, false, 0};
inline constexpr Colour kName{7, true, 0};
inline constexpr Colour kFigure{3, true, 0};
inline constexpr Colour kNote{6, true, 0};
}  // namespace palette

// Rows 1 and 2: the blue title bar ("QZ BASEBALL", the title, the date at
// its right end) and its shadow.
void DrawTitleBar(BulletinScreen& screen, std::string_view title, std::string_view date);

// The ASCII stand-in of a code page 437 byte in the plain form: frames as
// "+", "-" and "|", shades and blocks as "#", letters and the rest as they
// are.
char PlainOf(unsigned char byte);

}  // namespace bulletins

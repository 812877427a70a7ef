// The framed window every ranked list of the game is drawn in: League
// leaders, the World league and the challenge screen's boards and clubs.
// A double frame in the door's colours (cyan on blue, as the menus' boxes)
// holds the title in its top edge, a line under it, the list's heading,
// the column names with the column the list is sorted by lit, rows
// alternating in two shades with the caller's own club (or board) on a bar
// of its own, and at the foot the prompt and the page count.
//
// The rows it fills stay where the lists have always had them (rows 10 to
// 20, the prompt on row 22), so a list's rows and keys are the same with
// and without the frame.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace door {

class Door;

struct ListColumn {
  std::string_view name;
  int col;     // its first screen column
  int width;   // a field never passes it
  bool right;  // figures stand right-aligned under their names
};

inline constexpr int kListTitleRow = 1;
inline constexpr int kListSubtitleRow = 2;
inline constexpr int kListHeadingRow = 5;
inline constexpr int kListColumnsRow = 7;
inline constexpr int kListFirstRow = 10;
inline constexpr int kListLastRow = 20;
inline constexpr int kListPromptRow = 22;
inline constexpr int kListBottomRow = 23;
inline constexpr int kListRows = kListLastRow - kListFirstRow + 1;
// The inside of the frame: columns 2 to 79.
inline constexpr int kListLeftCol = 2;
inline constexpr int kListInnerWidth = 78;

// The colours, for the tests and for what a list writes of its own.
inline constexpr std::string_view kListFrameColour = "\x1b[0m\x1b[36m\x1b[44m";
inline constexpr std::string_view kListTitleColour = "\x1b[0m\x1b[1m\x1b[33m\x1b[44m";
inline constexpr std::string_view kListTextColour = "\x1b[0m\x1b[1m\x1b[37m\x1b[44m";
inline constexpr std::string_view kListKeyColour = "\x1b[0m\x1b[1m\x1b[33m\x1b[44m";
inline constexpr std::string_view kListDimColour = "\x1b[0m\x1b[36m\x1b[44m";

class ListWindow {
 public:
  // `columns` stay the caller's; `litColumn` is the index of the column
  // the list is sorted by (none when negative).
  ListWindow(Door& door, std::span<const ListColumn> columns, int litColumn = -1);

  // Clears the screen and draws the frame, the title in its top edge, the
  // subtitle, the heading and the column names, with empty rows.
  void Frame(std::string_view title, std::string_view subtitle, std::string_view heading);

  // One row of the list: `fields` in the order of the columns, already
  // shown text (door.Shown) of at most a column's width or cut to it.
  // `shade` alternates the rows (row 0, 2... plain, 1, 3... lit); `own` puts
  // the row on the caller's bar, with a marker before it.
  void Row(int row, std::span<const std::string> fields, int shade, bool own);

  // Blanks every row of the list, ready for the next page.
  void BlankRows();

  // The foot line: `prompt` (what is in brackets drawn as keys); and
  // "page K of N" in the bottom edge when there is more than one page
  // (`page` counts from 0).
  void Prompt(std::string_view prompt, size_t page = 0, size_t pages = 1);
  // The foot line written further, after the prompt, in the prompt's colours.
  void PromptMore(std::string_view text);

  // A line of text centred inside the frame (an empty list's note, what a
  // list's rows are worth), in the heading's colour or, `dim`, the
  // subtitle's.
  void Note(int row, std::string_view text, bool dim = false);

 private:
  void BlankRow(int row);
  Door& door_;
  std::span<const ListColumn> columns_;
  int litColumn_;
};

}  // namespace door

// The list window: its frame, rows and foot line, all written through the
// door's output, each piece setting its own colours first.
#include "door/list_window.h"

#include <string>

#include "door/door.h"

namespace door {

namespace {

// Code page 437: the double frame, and the single rules that cross it.
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8',
               kBottomRight = '\xBC', kDoubleLine = '\xCD', kSide = '\xBA';
constexpr char kRuleLeft = '\xC7', kRuleRight = '\xB6', kRuleLine = '\xC4';
// The marker before the caller's own row: a right-pointing double angle.
constexpr char kOwnMarker = '\xAF';

// The rows of the frame drawn as rules across it.
constexpr int kRuleRows[] = {4, 8, 21};

constexpr std::string_view kRowColours[] = {
    "\x1b[0m\x1b[37m\x1b[44m",
    "\x1b[0m\x1b[1m\x1b[36m\x1b[44m",
};
constexpr std::string_view kOwnRowColour = "\x1b[0m\x1b[1m\x1b[37m\x1b[46m";
constexpr std::string_view kOwnLitColour = "\x1b[0m\x1b[1m\x1b[33m\x1b[46m";
constexpr std::string_view kColumnNameColour = "\x1b[0m\x1b[1m\x1b[37m\x1b[44m";

std::string Spaces(size_t n) { return std::string(n, ' '); }

// `text` cut to the inside of the frame and put in its middle.
std::string Centred(std::string_view text) {
  text = text.substr(0, kListInnerWidth);
  return Spaces((kListInnerWidth - text.size()) / 2) + std::string(text);
}

}  // namespace

ListWindow::ListWindow(Door& door, std::span<const ListColumn> columns, int litColumn)
    : door_(door), columns_(columns), litColumn_(litColumn) {}

void ListWindow::Frame(std::string_view title, std::string_view subtitle,
                       std::string_view heading) {
  door_.DoorPrint("\x1b[0m");
  door_.DoorClearScreen();

  // The top edge with the title set into it.
  const std::string titled = " " + std::string(title) + " ";
  const size_t before = (kListInnerWidth - titled.size()) / 2;
  door_.DoorLocate(kListTitleRow, 1);
  door_.DoorPrint(std::string(kListFrameColour) + kTopLeft + std::string(before, kDoubleLine));
  door_.DoorPrint(std::string(kListTitleColour) + titled);
  door_.DoorPrint(std::string(kListFrameColour) +
                  std::string(kListInnerWidth - before - titled.size(), kDoubleLine) + kTopRight);

  // The sides, and the rules that divide the window.
  const std::string side = std::string(1, kSide) + Spaces(kListInnerWidth) + kSide;
  const std::string rule = kRuleLeft + std::string(kListInnerWidth, kRuleLine) + kRuleRight;
  for (int row = kListTitleRow + 1; row < kListBottomRow; ++row) {
    bool isRule = false;
    for (int r : kRuleRows) isRule = isRule || r == row;
    door_.DoorLocate(row, 1);
    door_.DoorPrint(isRule ? rule : side);
  }
  door_.DoorLocate(kListBottomRow, 1);
  door_.DoorPrint(kBottomLeft + std::string(kListInnerWidth, kDoubleLine) + kBottomRight);

  door_.DoorLocate(kListSubtitleRow, kListLeftCol);
  door_.DoorPrint(std::string(kListDimColour) + Centred(subtitle));
  door_.DoorLocate(kListHeadingRow, kListLeftCol);
  door_.DoorPrint(std::string(kListTitleColour) + Centred(heading));

  // The column names, the sort column's lit.
  for (size_t k = 0; k < columns_.size(); ++k) {
    const ListColumn& c = columns_[k];
    const int at = c.right ? c.col + c.width - static_cast<int>(c.name.size()) : c.col;
    door_.DoorLocate(kListColumnsRow, at);
    door_.DoorPrint(std::string(static_cast<int>(k) == litColumn_ ? kListKeyColour
                                                                  : kColumnNameColour) +
                    std::string(c.name));
  }
}

void ListWindow::BlankRow(int row) {
  door_.DoorLocate(row, kListLeftCol);
  door_.DoorPrint(std::string(kRowColours[0]) + Spaces(kListInnerWidth));
}

void ListWindow::Row(int row, std::span<const std::string> fields, int shade, bool own) {
  const std::string_view colour = own ? kOwnRowColour : kRowColours[shade & 1];
  const std::string_view lit = own ? kOwnLitColour : kListKeyColour;
  door_.DoorLocate(row, kListLeftCol);
  door_.DoorPrint(std::string(colour) + (own ? std::string(1, kOwnMarker) : " ") +
                  Spaces(kListInnerWidth - 1));
  for (size_t k = 0; k < columns_.size() && k < fields.size(); ++k) {
    const ListColumn& c = columns_[k];
    std::string text = fields[k].substr(0, static_cast<size_t>(c.width));
    const int at = c.right ? c.col + c.width - static_cast<int>(text.size()) : c.col;
    door_.DoorLocate(row, at);
    door_.DoorPrint(std::string(static_cast<int>(k) == litColumn_ ? lit : colour) + text);
  }
}

void ListWindow::BlankRows() {
  for (int row = kListFirstRow; row <= kListLastRow; ++row) BlankRow(row);
}

void ListWindow::Prompt(std::string_view prompt, size_t page, size_t pages) {
  door_.DoorLocate(kListPromptRow, kListLeftCol);
  door_.DoorPrint(std::string(kListTextColour) + Spaces(kListInnerWidth));
  door_.DoorLocate(kListPromptRow, 4);
  // What stands in brackets is a key: its letters and figures lit, the
  // brackets and the rest in the prompt's colour.
  std::string out(kListTextColour);
  bool inKey = false, lit = false;
  for (char ch : prompt) {
    if (ch == ']') inKey = false;
    const bool keyChar = inKey && ch != '/';
    if (keyChar != lit) {
      out += keyChar ? kListKeyColour : kListTextColour;
      lit = keyChar;
    }
    out += ch;
    if (ch == '[') inKey = true;
  }
  if (lit) out += kListTextColour;
  door_.DoorPrint(out);
  if (pages > 1) {
    // The page count stands in the bottom edge, at its right, as wide as
    // the last page's count so that every page's count covers the one
    // before.
    const std::string last = " page " + std::to_string(pages) + " of " + std::to_string(pages) + " ";
    std::string count = " page " + std::to_string(page + 1) + " of " + std::to_string(pages) + " ";
    const int at = kListLeftCol + kListInnerWidth - 2 - static_cast<int>(last.size());
    door_.DoorLocate(kListBottomRow, at);
    door_.DoorPrint(std::string(kListFrameColour) + std::string(last.size() - count.size(), kDoubleLine) +
                    std::string(kListTitleColour) + count);
    // The cursor back after the prompt, where a key's answer goes on.
    door_.DoorLocate(kListPromptRow, 4 + static_cast<int>(prompt.size()));
  }
}

void ListWindow::PromptMore(std::string_view text) {
  door_.DoorPrint(std::string(kListTextColour) + std::string(text));
}

void ListWindow::Note(int row, std::string_view text, bool dim) {
  door_.DoorLocate(row, kListLeftCol);
  door_.DoorPrint(std::string(dim ? kListDimColour : kListTitleColour) + Centred(text));
}

}  // namespace door

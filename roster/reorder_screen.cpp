// The reorder table's drawing and key loop. The loop keeps two rows in
// mind: the marker's row and the tagged row (0 while none is tagged). A
// tag made before the help screen survives it and is shown again, so the
// caller sees which row the next ENTER exchanges.
#include "roster/reorder_screen.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "door/cursor_keys.h"
#include "door/door.h"
#include "roster/lineup_help.h"

namespace roster {

namespace {

// The rows of the table, one per slot, and the columns of the marker, the
// tag and the slot's text.
constexpr int kFirstTableRow = 6;
constexpr int kLastTableRow = 14;
constexpr int kTableSlots = kLastTableRow - kFirstTableRow + 1;
constexpr int kMarkerCol = 6;
constexpr int kTagCol = 8;
constexpr int kRowTextCol = 9;
// The table's right edge in the screen file; rows are blanked up to here.
constexpr int kTableRightCol = 76;
// Bold yellow on blue: every text of the table is drawn in it.
constexpr const char* kTableColours = "\x1b[1m\x1b[33m\x1b[44m";

constexpr int kNoRow = 0;
constexpr const char* kEnterKey = "\r";
constexpr const char* kEscKey = "\x1b";

class ReorderLoop {
 public:
  ReorderLoop(door::Door& door, ReorderTable& table)
      : door_(door), table_(table) {}

  void Run(const std::function<void()>& save) {
    Draw();
    for (;;) {
      std::string key = door_.DoorGetKey();
      const door::Move move = door::MoveOf(key);
      if (move == door::Move::kUp) {
        MoveMarker(-1);
      } else if (move == door::Move::kDown) {
        MoveMarker(+1);
      } else if (key == kEnterKey) {
        Enter();
      } else if (key == "I" || key == "i") {
        Help();
      } else if (key == kEscKey) {
        save();
        return;
      }
    }
  }

 private:
  static int SlotOf(int row) { return row - kFirstTableRow + 1; }

  void Draw() {
    table_.DrawBackground(door_);
    door_.DoorPrint(kTableColours);
    for (int row = kFirstTableRow; row <= kLastTableRow; ++row) {
      door_.DoorLocate(row, kMarkerCol - 1);
      door_.DoorPrint("    ");
      WriteRowText(row);
    }
    if (taggedRow_ != kNoRow) WriteAt(taggedRow_, kTagCol, "*");
    door_.DoorLocate(kFirstTableRow, kMarkerCol);
    door_.DoorPrint(std::string(kTableColours) + "->");
    cursorRow_ = kFirstTableRow;
  }

  // The row's text, followed by blanks over whatever the row showed
  // before: the table's width at least, and more where an earlier, longer
  // text reached further.
  void WriteRowText(int row) {
    // The row holds stored names: shown, never obeyed.
    std::string text = door_.Shown(table_.RowText(SlotOf(row)));
    int last = kRowTextCol + static_cast<int>(text.size()) - 1;
    int& reached = rowEnd_[SlotOf(row) - 1];
    int blankTo = std::max(kTableRightCol, reached);
    if (last < blankTo) text.append(blankTo - last, ' ');
    reached = std::max(reached, last);
    door_.DoorPrint(text);
  }

  void RedrawRow(int row) {
    door_.DoorLocate(row, kRowTextCol);
    WriteRowText(row);
  }

  void WriteAt(int row, int col, std::string_view text) {
    door_.DoorLocate(row, col);
    door_.DoorPrint(text);
  }

  void MoveMarker(int step) {
    int target = cursorRow_ + step;
    if (target < kFirstTableRow || target > kLastTableRow) {
      door_.DoorBeep();
      return;
    }
    WriteAt(cursorRow_, kMarkerCol, "  ");
    cursorRow_ = target;
    WriteAt(cursorRow_, kMarkerCol, "->");
  }

  void Enter() {
    if (taggedRow_ == kNoRow) {
      taggedRow_ = cursorRow_;
      WriteAt(taggedRow_, kTagCol, "*");
      return;
    }
    table_.Exchange(SlotOf(taggedRow_), SlotOf(cursorRow_));
    WriteAt(taggedRow_, kTagCol, " ");
    RedrawRow(taggedRow_);
    RedrawRow(cursorRow_);
    taggedRow_ = kNoRow;
  }

  void Help() {
    WriteAt(cursorRow_, kMarkerCol, "  ");
    table_.ShowHelp(door_);
    Draw();
  }

  door::Door& door_;
  ReorderTable& table_;
  int cursorRow_ = kFirstTableRow;
  int taggedRow_ = kNoRow;
  // The last column each row's text has reached so far.
  std::array<int, kTableSlots> rowEnd_{};
};

}  // namespace

void ReorderTable::ShowHelp(door::Door& door) { ShowLineupHelp(door); }

void RunReorderScreen(door::Door& door, ReorderTable& table,
                      const std::function<void()>& save) {
  ReorderLoop(door, table).Run(save);
}

}  // namespace roster

// The table screen on which the caller reorders a club, two rows at a
// time: the batting-order editor and the pitching-staff screen. Both show
// nine slots on rows 6 to 14 over the BO screen file, with the "->" marker
// in column 6, the "*" tag in column 8 and the slot's text from column 9,
// and both answer the same keys. What differs (the background, the text of
// a row, the records exchanged) comes in through ReorderTable.
#pragma once

#include <functional>
#include <string>

namespace door {
class Door;
}

namespace roster {

// What one reorder screen shows and changes. Slots count from 1.
class ReorderTable {
 public:
  virtual ~ReorderTable() = default;
  // The screen file and anything drawn before the rows.
  virtual void DrawBackground(door::Door& door) = 0;
  // The slot's text as it stands from column 9 on: name, then figures.
  // The loop blanks the rest of the row up to column 76 and over anything
  // a longer text left there.
  virtual std::string RowText(int slot) = 0;
  virtual void Exchange(int slotA, int slotB) = 0;
  // The help that I shows; the batting order's unless told.
  virtual void ShowHelp(door::Door& door);
};

// Draws the table and runs its keys until ESC, then calls `save` and
// returns. 8 and 2 move the marker (a bell at the top and bottom rows),
// ENTER tags a row and then exchanges it with the marker's row, I or i
// shows the lineup help and draws the table again.
void RunReorderScreen(door::Door& door, ReorderTable& table,
                      const std::function<void()>& save);

}  // namespace roster

// The lineup helps, in one framed panel: two pages explaining the columns
// of the batting-order table and the keys that reorder it, and one page
// for the pitching staff's columns and the same keys.
#pragma once

namespace door {
class Door;
}

namespace roster {

// Draws the panel, shows page 1, waits for a key, shows page 2, waits for
// a key and returns. The colours are left as the panel set them.
void ShowLineupHelp(door::Door& door);
// The pitching staff's page in the same panel, then a key.
void ShowStaffHelp(door::Door& door);

}  // namespace roster

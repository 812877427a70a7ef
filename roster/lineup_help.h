// The lineup help: two pages of text in a framed panel explaining the
// columns of the batting-order table and the keys that reorder it. The
// batting-order editor and the pitching-staff screen both show it.
#pragma once

namespace door {
class Door;
}

namespace roster {

// Draws the panel, shows page 1, waits for a key, shows page 2, waits for
// a key and returns. The colours are left as the panel set them.
void ShowLineupHelp(door::Door& door);

}  // namespace roster

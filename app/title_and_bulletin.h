// The title that greets every caller and the sysop's bulletin.
#pragma once

namespace door {
class Door;
}

namespace app {

// "'QZ' Baseball version 1.15" lit up one character at a time on row 2.
void ShowTitle(door::Door& door);

// The bulletin QZBOL.DAT, paged, with P to pause and S to stop.
void ShowBulletin(door::Door& door);

}  // namespace app

// The title that greets every caller and the sysop's bulletin.
#pragma once

#include <string>

namespace door {
class Door;
}

namespace app {

// Whom the title greets: the caller's name as given, and whether his club
// was made on this call.
struct TitleGreeting {
  std::string callerName;
  bool newClub = false;
};

// The title screen TITLE.ANS (TITLE.ASC for a plain caller) drawn at once,
// or, when the game directory has neither, a plain title of the same
// layout; the greeting on row 21 ("Welcome back, NAME"), for a new club a
// word about the batting order on row 22; then a key, which is dropped.
void ShowTitle(door::Door& door, const TitleGreeting& greeting);

// The bulletin QZBOL.DAT, paged, with P to pause and S to stop.
void ShowBulletin(door::Door& door);

}  // namespace app

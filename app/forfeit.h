// The forfeit prompt, shown during a game when the caller asks to give it
// up: a confirmed forfeit records a loss, saves the club and ends the call.
#pragma once

#include <functional>

#include "club/club_data.h"

namespace door {
class Door;
}

namespace app {

// Asks on row 23 whether the caller means it and waits for Y or N in either
// case, ignoring every other key. Y adds one loss to data.currentUser,
// calls `save`, waits for a key and ends the call through DoorExit; when
// `save` answers false (the club could not be saved), the caller is told
// that the loss could not be recorded and the door log says so. N blanks
// the row, sets bright white on blue and returns.
void ConfirmForfeit(door::Door& door, club::ClubData& data,
                    const std::function<bool()>& save);

}  // namespace app

// The forfeit prompt, shown during a game when the caller asks to give it
// up: a confirmed forfeit records a loss, saves the club and ends the call.
// A loss that cannot be saved is never dropped unsaid: the save is tried
// again for a few seconds, and when it still fails the call ends with an
// exit status of its own that tells the sysop whose loss is missing.
#pragma once

#include <functional>
#include <string>

#include "club/club_data.h"
#include "door/door.h"

namespace app {

// How long a forfeit's save is tried again after it first fails, in door
// seconds, one try a second.
inline constexpr int kForfeitSaveSeconds = 5;

// Ends a call whose forfeited game's loss could not be saved; main tells
// standard error `why()` with the caller's name.
class LossNotSaved : public door::CallEnded {
 public:
  explicit LossNotSaved(std::string why);
  const std::string& why() const { return why_; }

 private:
  std::string why_;
};

// Asks on row 23 whether the caller means it and waits for Y or N in either
// case, ignoring every other key. Y adds one loss to data.currentUser,
// calls `save` (which answers "" when the club was saved, else why not),
// waits for a key and ends the call through DoorExit. A save that fails is
// tried again once a door second for kForfeitSaveSeconds; when none
// succeeds, the caller is told that the loss could not be recorded, the
// door log says so (as soon as the log can be written) and the call ends
// with LossNotSaved, whatever ends the last key wait. N blanks the row,
// sets bright white on blue and returns.
void ConfirmForfeit(door::Door& door, club::ClubData& data,
                    const std::function<std::string()>& save);

}  // namespace app

// WaitAnyKey: the pause at the end of a game and under every notice that
// says "press a key". One key from either side is read and dropped.
#pragma once

#include "door/door.h"

namespace game {

inline void WaitAnyKey(door::Door& door) { static_cast<void>(door.DoorGetKey()); }

}  // namespace game

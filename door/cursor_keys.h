// The keys that move a marker: 8 2 4 6, as on a number pad, and the cursor
// keys of either side, which come as NUL and the PC scan code. A cursor
// key is never a letter: where nothing moves, it does nothing.
#pragma once

#include <string_view>

#include "door/console.h"

namespace door {

enum class Move { kNone, kUp, kDown, kLeft, kRight };

inline Move MoveOf(std::string_view key) {
  if (key == "8") return Move::kUp;
  if (key == "2") return Move::kDown;
  if (key == "4") return Move::kLeft;
  if (key == "6") return Move::kRight;
  if (key.size() != 2 || key[0] != '\0') return Move::kNone;
  switch (static_cast<unsigned char>(key[1])) {
    case scan::kUp: return Move::kUp;
    case scan::kDown: return Move::kDown;
    case scan::kLeft: return Move::kLeft;
    case scan::kRight: return Move::kRight;
    default: return Move::kNone;
  }
}

}  // namespace door

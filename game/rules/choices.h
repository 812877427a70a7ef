// The four choices of a pitch and the computer club's random way of making
// them. The caller's menus live with the screens; they hand back the same
// two structs.
#pragma once

#include <cstdint>

#include "game/rules/random.h"

namespace game {

enum PitchKind : int16_t { kFastBall = 1, kCurveBall = 2, kChangeUp = 3 };
enum SwingKind : int16_t { kHardSwing = 1, kNormalSwing = 2, kContactSwing = 3 };
// swingHeight 1 high, 2 middle, 3 low; 0 when the caller pressed S (steal).
inline constexpr int16_t kStealHeight = 0;

struct Pitch {
  int16_t kind = kFastBall;  // pitchKind 1..3
  int16_t location = 5;      // pitchLocation 1..9: 1-3 high, 4-6 middle, 7-9 low
};

struct Swing {
  int16_t kind = kHardSwing;  // swingKind 1..3
  int16_t height = 1;         // swingHeight 0..3
};

// The row of the grid a location lies in: 1 high, 2 middle, 3 low.
constexpr int RowOfLocation(int location) { return (location - 1) / 3 + 1; }

// Reseeds, then pitchKind = d3 and pitchLocation = d9.
Pitch ComputerPitch(RandomSource& random);
// Reseeds, then swingKind = d3 and swingHeight = d3: never a steal.
Swing ComputerSwing(RandomSource& random);

}  // namespace game

// The computer club's pitch and swing choices.
#include "game/rules/choices.h"

namespace game {

// Makes the computer club's pitch or swing from two random draws after a reseed, taking the kind
// first and then the location or height.
Pitch ComputerPitch(RandomSource& random) {
  random.Reseed();
  Pitch pitch;
  pitch.kind = static_cast<int16_t>(random.D(3));
  pitch.location = static_cast<int16_t>(random.D(9));
  return pitch;
}

Swing ComputerSwing(RandomSource& random) {
  random.Reseed();
  Swing swing;
  swing.kind = static_cast<int16_t>(random.D(3));
  swing.height = static_cast<int16_t>(random.D(3));
  return swing;
}

}  // namespace game

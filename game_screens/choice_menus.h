// The caller's choices before a pitch, made with a "*" marker on menus drawn
// over the field screen: the pitch kind and the location grid while the
// computer club bats, the swing kind and height (or S to steal) while the
// caller's club bats, and the Y/N prompts that ask which steal to try.
//
// Keys: 8 up, 2 down, and in the grid 4 left, 6 right; a step past an edge
// beeps; Enter takes the marked line. q or Q runs the forfeit prompt through
// the hook and, when the caller declines, the menu goes on where it was.
#pragma once

#include "door/door.h"
#include "game_screens/forfeit_hook.h"
#include "game/rules/base_running.h"
#include "game/rules/choices.h"

namespace game {

// Pitch kind on rows 17-19 from column 25, then the location on the grid
// of rows 10/12/14 and columns 30/34/38.
Pitch ChoosePitch(door::Door& door, ForfeitHook& forfeit);

// Swing kind on rows 17-19 from column 24, then the height from column 25.
// "[S]teal" is offered on row 21 when a base is occupied; s or S ends the
// height menu with kStealHeight whether or not the offer is shown.
Swing ChooseSwing(door::Door& door, ForfeitHook& forfeit, bool anyBaseOccupied);

// " Attempt to steal ... (Y/N) " on row 22 from column 4 until Y or N in
// either case (every other key, q included, is ignored), then the row's
// line is drawn back over the prompt. True on Y.
bool OfferSteal(door::Door& door, StealBase steal);

}  // namespace game

// One ball game on the caller's screen, from the field screen to game over:
// the clubs' batter records go into the rules engine, the game is played
// through the field display and the caller's menus, and the changed batters
// of both clubs and the won-lost record come back into the club data.
#pragma once

#include <string_view>

#include "club/club_data.h"
#include "door/door.h"
#include "game/forfeit_hook.h"
#include "game/rules/random.h"

namespace game {

// Plays a game and returns true when it was called off without a result
// (the rain-out verdicts that reschedule): then nothing is to be saved,
// though the figures stay in `clubs`. On a win or a loss the caller saves.
//
// `forfeit` runs when the caller presses q or Q; before it runs, the
// batters' figures so far are written into `clubs`, so a confirmed forfeit
// saves them. A batter with a hitterType outside 1..7 ends the call through
// the error sequence, `clubs` unchanged.
bool PlayBallGame(door::Door& door, club::ClubData& clubs, std::string_view callerName,
                  bool eoOption, RandomSource& random, ForfeitHook& forfeit);

}  // namespace game

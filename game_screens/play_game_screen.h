// One ball game on the caller's screen, from the field screen to game over:
// the clubs' batter records go into the rules engine, the game is played
// through the field display and the caller's menus, and the changed batters
// of both clubs and the won-lost record come back into the club data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "club/club_data.h"
#include "door/door.h"
#include "game_screens/forfeit_hook.h"
#include "game/rules/game_flow.h"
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
//
// With `keepPitching` the caller's staff takes its turns and keeps its
// figures (see game_screens/pitching_record.h): clubs.userStaff gains the game's
// lines where the batters gain theirs, before the forfeit hook included;
// without it the staff is not touched.
bool PlayBallGame(door::Door& door, club::ClubData& clubs, std::string_view callerName,
                  bool eoOption, RandomSource& random, ForfeitHook& forfeit,
                  bool keepPitching = false);

// The club the caller's club plays: the visitors, batting first, whom the
// door manages as it manages the Byte Bombers.
struct VisitingClub {
  std::string scoreboardName;  // fit to show, at most 15 characters
  std::string logName;         // fit for the door log
  std::string topBar;          // the field's top bar: who plays, fit to show
  club::Club* batters = nullptr;  // their figures change as the game goes
  bool challenge = false;         // another board's club: rain reschedules
};

// What is known of a game while it runs: the runs of every finished
// half-inning, visitors first (0, 2, 4, ... are the visitors' halves). A
// forfeit hook may read it.
struct GameProgress {
  std::vector<int16_t> halfInningRuns;
  // Every choice the caller answered, as game_record.h writes them, and
  // the plate appearances begun (the rain-out test is made at each).
  std::string choices;
  int32_t plateAppearances = 0;
  // The plate appearance whose test found the call too short, or 0.
  int32_t rainedAt = 0;
};

struct PlayedGame {
  bool rescheduled = false;  // as PlayBallGame answers
  GameOutcome outcome;
};

// The same game as PlayBallGame against `visitors` in place of the
// computer club: the same screens, rules and outcome model; the visitors'
// figures go into *visitors.batters (and, before the hook runs, the game's
// figures so far into both clubs), the caller's into clubs.userClub and his
// won-lost record into clubs.currentUser. clubs.computerClub is not touched.
PlayedGame PlayGameAgainst(door::Door& door, const VisitingClub& visitors, club::ClubData& clubs,
                           std::string_view callerName, bool eoOption, RandomSource& random,
                           ForfeitHook& forfeit, GameProgress& progress,
                           bool keepPitching = false);

}  // namespace game

// One game between the computer club and the caller's club, from the first
// pitch to game over: plate appearances, pitches, steals, half-innings, the
// game-end test, extra innings and the rain-out rule. The loop changes the
// batters of both clubs and the caller's won-lost record in place and shows
// every step through a GameView (see game_view.h for the order of calls).
#pragma once

#include <cstdint>

#include "game/rules/batter.h"
#include "game/rules/game_view.h"
#include "game/rules/random.h"
#include "game/rules/tables.h"

namespace game {

// A plate appearance that starts with fewer minutes left than this is
// rained out.
inline constexpr int32_t kRainOutMinutes = 4;

struct GameSetup {
  Club& computerClub;  // visitors, bat first
  Club& userClub;      // the caller's club, at home
  int16_t& wins;       // the caller's won-lost record
  int16_t& losses;
  bool eoOption = false;
};

enum class GameResult {
  kWon,
  kLost,
  kRescheduled,    // called off without a result: nothing is to be saved
  kBadHitterType,  // a batter record held a hitterType outside 1..7
};

struct GameOutcome {
  GameResult result = GameResult::kRescheduled;
  bool rainedOut = false;
  // Totals of completed half-innings, as the scoreboard shows them.
  int16_t computerRuns = 0;
  int16_t callerRuns = 0;
  int16_t computerHits = 0;
  int16_t callerHits = 0;
  int16_t halfInningsDone = 0;
};

// Plays one game. The records of both clubs and the won-lost record are
// changed as the game goes; on kRescheduled and kBadHitterType the caller
// must not save them.
GameOutcome PlayGame(const GameSetup& setup, const GameTables& tables, RandomSource& random,
                     GameView& view);

enum class GameEnd { kGoesOn, kCallerWins, kCallerLoses };

// The test at the end of every half-inning, with halfInningsDone already
// counted up; counts extraHalfInnings after the eighteenth.
GameEnd GameEndTest(int16_t halfInningsDone, int16_t& extraHalfInnings, int16_t computerRuns,
                    int16_t callerRuns);

// The verdict of a rain-out; runs of the half-inning in progress do not
// count.
RainOutVerdict JudgeRainOut(int16_t halfInningsDone, int16_t computerRuns, int16_t callerRuns);

}  // namespace game

// A challenge game played again from its record alone: the seed's parts
// make the game's random stream, the lineups its clubs and the recorded
// choices the caller's answers, through the door's own engine. Both boards
// count what the replay gives: the challenger's sends it, the defender's
// takes a result only when its replay gives the same.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "challenge/challenge_result.h"
#include "game/rules/batter.h"

namespace challenge {

struct Replayed {
  std::string fault;  // "" when the record plays to its end
  Ending ending = Ending::kPlayed;
  std::vector<int16_t> halfInningRuns;  // finished ones
  int16_t visitorsRuns = 0;
  int16_t homeRuns = 0;
  // The game's figures of each batter (what it added to the lineup's).
  std::array<BatterCounts, club::kClubSize> home{};
  std::array<BatterCounts, club::kClubSize> visitors{};
  // The home club's batters as the engine left them (averages start at 0).
  game::Club homeAfter{};
};

// Plays the record against the club of `defenderOwner`; the record must be
// sound (as ResultFault checks it).
Replayed ReplayGame(const GameRecord& record, std::string_view defenderOwner);

// "" when the result has a record and its replay gives the same ending,
// half-innings, score and batter lines; else why not ("the replay gives
// 3-5, the result says 0-7992").
std::string ReplayFault(const ChallengeResult& result);

// The result's ending, innings, score and batter lines as its replay gives
// them; names stay.
void TakeReplay(ChallengeResult& result, const Replayed& replayed);

}  // namespace challenge

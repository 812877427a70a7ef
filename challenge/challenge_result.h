// The result of a challenge, as the challenger's board sends it to the
// defender's: both clubs (board address and owner), the challenger's board
// name, how the game ended, the runs of every half-inning, each batter's
// figures of that game, the time and an id the challenger's board gives
// it (the defender takes a result once by the two boards and the id). The
// challenger's club is the home club, batting second; the defender's club
// visits, as the Byte Bombers do.
//
//   ballgame result 1
//   id: 1798091002417
//   time: 2026-12-24T05:52:40Z
//   ending: played                  (played, rain-out or forfeit)
//   home: 1:234/5 Joe Caller
//   board: Byte Street BBS
//   visitors: 1:234/6 Ann Other
//   runs: 2 5                       (visitors, home)
//   innings: 18 0 1 0 0 ...         (the number of half-innings, then each)
//   home batter: 4 1 0 0 1 2 Sam Slugger   (nine lines: at-bats, singles,
//   visitors batter: ...                    doubles, triples, home runs,
//   crc32: 1a2b3c4d                         runs batted in, the name)
//
// The second form ("ballgame result 2") ends in the game's record, from
// which the game can be played again (challenge_replay.h):
//
//   rules: 1                        (the version of the rules it was played by)
//   seed: 5be0c2f3a4d19e07... 1798091000 4   (the defender's published value,
//                                    the serial it came with, the count)
//   home lineup: 3 1 310 60 14 0 11 40      (nine lines each: hitter type,
//   visitors lineup: ...                     speed, then the season's at-bats,
//                                            singles, doubles, triples, home
//                                            runs, runs batted in before the game)
//   choices: 186                    (the number of the caller's choices,
//   play: 3B1A0...                   then 72 a line, as game_record.h writes them)
//   rain: 57                        (only a rescheduled game: the plate
//                                    appearance the rain came at)
//
// ResultFault refuses a result that cannot come from one game. The
// signature around the text is the mail's business.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "challenge/club_roster.h"
#include "game/rules/game_flow.h"
#include "interbbs/ftn_address.h"

namespace challenge {

// More half-innings than a game of the longest call could hold.
inline constexpr size_t kMaxHalfInnings = 200;
inline constexpr int16_t kMaxRunsInAHalfInning = 999;
// Room for the record of a game of kMaxHalfInnings.
inline constexpr size_t kMaxChoices = 12000;
inline constexpr size_t kMaxResultBytes = 16384;
// The rules a game's record is played by; a change to what the engine
// draws or decides makes a new version.
inline constexpr int kRulesVersion = 1;
// Ids are below 2^53, so that any tool reading them as a double keeps them.
inline constexpr int64_t kMaxResultId = (int64_t{1} << 53) - 1;

// A challenge game that the rain would end is rescheduled: it counts for
// neither club (only the second form has it).
enum class Ending { kPlayed, kRainOut, kForfeit, kRescheduled };

// One batter's figures of the game.
struct BatterGame : BatterCounts {
  std::string name;  // as in the roster: 1 to 18 printable bytes

  bool operator==(const BatterGame&) const = default;
};

struct ResultClub {
  interbbs::FtnAddress board;
  std::string owner;
  int16_t runs = 0;
  std::array<BatterGame, club::kClubSize> batters;  // in batting order

  bool operator==(const ResultClub&) const = default;
};

// A batter of a lineup as the game began.
struct LineupBatter : BatterCounts {
  int16_t hitterType = 7;
  int16_t speed = 2;

  bool operator==(const LineupBatter&) const = default;
};

using Lineup = std::array<LineupBatter, club::kClubSize>;

// What the game can be played again from.
struct GameRecord {
  int rules = kRulesVersion;
  std::string seedValue;  // as the defender's board published it
  int64_t serial = 0;     // of the rosters it came with
  int64_t count = 0;      // the challenger board's count against the club, from 1
  Lineup home;
  Lineup visitors;
  std::string choices;
  int32_t rainedAt = 0;  // a rescheduled game's plate appearance, else 0

  bool operator==(const GameRecord&) const = default;
};

struct ChallengeResult {
  int64_t id = 0;    // 0 to kMaxResultId
  int64_t time = 0;  // seconds since 1970, UTC
  Ending ending = Ending::kPlayed;
  ResultClub challenger;     // at home
  std::string challengerBoardName;  // 1 to 40 printable bytes
  ResultClub defender;       // the visitors
  std::vector<int16_t> halfInningRuns;  // visitors' halves at 0, 2, 4, ...
  std::optional<GameRecord> record;     // the second form's

  bool operator==(const ChallengeResult&) const = default;
};

// Whether the defender's club won: it scored more, or the challenger
// forfeited.
bool DefenderWon(const ChallengeResult& result);

// "" when the result could come from one game; else why not: names and
// figures out of bounds, a batter with more hits than at-bats or more home
// runs than runs batted in, a score that is not the sum of its innings, a
// game that the rules would have ended elsewhere or not at all, outs
// (at-bats less hits) that do not make three a half-inning, more runs
// batted in than runs, a club playing its own board.
std::string ResultFault(const ChallengeResult& result);

// The result's text, of the second form when it has a record; the result
// must be sound (ResultFault empty).
std::string EncodeResult(const ChallengeResult& result);

struct ResultRead {
  std::optional<ChallengeResult> result;  // set when the text is sound
  std::string refusal;                    // else why not
};

// Reads the text and checks it with ResultFault.
ResultRead DecodeResult(std::string_view text);

// A game's result from what the challenger's board knows after it: the
// figures before and after the game of both clubs (the visitors' before
// are the roster's), the finished half-innings and how it ended.
struct FinishedGame {
  int64_t id = 0;
  int64_t time = 0;
  Ending ending = Ending::kPlayed;
  interbbs::FtnAddress board;  // the challenger's
  std::string boardName;
  std::string callerName;
  const club::Club* callerBefore = nullptr;
  const club::Club* callerAfter = nullptr;
  const ClubRoster* defender = nullptr;
  const club::Club* defenderAfter = nullptr;
  const std::vector<int16_t>* halfInningRuns = nullptr;
};

ChallengeResult ResultOfGame(const FinishedGame& game);

}  // namespace challenge

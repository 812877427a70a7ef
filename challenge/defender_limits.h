// What a board allows against its clubs, sent to the other boards with
// each send of the standings so that a challenger's board starts no game
// the defender would not take: whether its clubs may be challenged, its
// daily limits a club and a challenger's board, and how many results each
// of its clubs has had on the day of the send.
//
//   ballgame limits 1
//   date: 2027-01-04          (the day of the counts, UTC)
//   open: yes                 (yes or no)
//   per-club: 10
//   per-board: 3
//   today: 2 Ann Other        (a club that had results that day: the count, its owner)
//
// A receive keeps each board's last limits in ROSTERS/<zone.net.node>.LIM,
// the same text after a first line "serial: N" (the standings' sequence).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "interbbs/ftn_address.h"
#include "interbbs/interbbs_config.h"

namespace challenge {

inline constexpr size_t kMostLimitCounts = 1000;
inline constexpr size_t kMaxLimitsBytes = size_t{64} << 10;

struct DefenderLimits {
  std::string date;  // 2027-01-04
  bool open = true;
  int32_t perClub = 10;
  int32_t perBoard = 3;
  std::vector<std::pair<std::string, int32_t>> today;  // owner, results that day

  int32_t CountOf(std::string_view owner) const;
  bool operator==(const DefenderLimits&) const = default;
};

std::string EncodeLimits(const DefenderLimits& limits);
struct LimitsRead {
  std::optional<DefenderLimits> limits;
  std::string refusal;
};
LimitsRead DecodeLimits(std::string_view text);

// This board's limits now, with the day's counts from CHALLENG.DAT (throws
// std::runtime_error as ReadChallengeBook).
DefenderLimits LocalLimits(const std::filesystem::path& gameDir,
                           const interbbs::ChallengeLimits& limits, int64_t now);

// Another board's limits as the last receive kept them: nothing when none
// came, or the file is not sound.
struct StoredLimits {
  int64_t serial = 0;
  DefenderLimits limits;
};
std::optional<StoredLimits> ReadStoredLimits(const std::filesystem::path& gameDir,
                                             const interbbs::FtnAddress& board);
void WriteStoredLimits(const std::filesystem::path& gameDir, const interbbs::FtnAddress& board,
                       const StoredLimits& stored);

// Why the defender would not take a challenge against its club of `owner`
// started `now` ("" when it would), given the games this board's callers
// started against that club today (`startedHere`): `boardName` names the
// defender's board to the caller.
std::string DefenderRefuses(const DefenderLimits& limits, const std::string& boardName,
                            std::string_view owner, int32_t startedHere, int64_t now);

}  // namespace challenge

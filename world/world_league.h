// World league, key W of the main menu while the league across boards is
// on: the boards of the league ranked by their clubs' total wins, then the
// best clubs of all boards by wins and by batting average, each with its
// board, paged like League leaders. What it shows is read on entry, as
// world_standings.h ranks it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "interbbs/ftn_address.h"

namespace door {
class Door;
}

namespace world {

// The whole visit; returns to the main menu. Faults of INTERBBS.CFG,
// LEAGUE.DAT or the data files are told to the sysop (status line and door
// log) and the caller gets a short "sorry". `now` decides which packets are
// from today. With `challengeRecord`, the club lists show each club's
// record against other boards' callers ("W-L", "" when none is known) in a
// column of their own. The club of `callerName` on this board is marked.
using ChallengeRecordOf =
    std::function<std::string(const interbbs::FtnAddress& board, const std::string& owner)>;
void WorldLeague(door::Door& door, const std::filesystem::path& gameDir, int64_t now,
                 const ChallengeRecordOf& challengeRecord = {},
                 std::string_view callerName = {});

}  // namespace world

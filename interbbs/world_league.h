// World league, key W of the main menu while the league across boards is
// on: the boards of the league ranked by their clubs' total wins, then the
// best clubs of all boards by wins and by batting average, each with its
// board, paged like League leaders. This board's clubs are read from its
// data files; every peer's come from LEAGUE.DAT, as of its last packet.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "interbbs/interbbs_config.h"
#include "interbbs/league_store.h"

namespace door {
class Door;
}

namespace interbbs {

// How many clubs the two club lists show at most.
inline constexpr size_t kTopClubs = 100;

struct WorldBoard {
  std::string name;
  bool own = false;  // this board, read live from its data files
  int64_t time = 0;  // of the packet its standings came from
  std::vector<ClubStanding> clubs;
  int64_t wins = 0;
  int64_t losses = 0;
};

// This board and every peer LEAGUE.DAT holds standings of, ranked by total
// wins (fewer losses first among equals, then by name).
std::vector<WorldBoard> RankBoards(const InterBbsConfig& config, const LeagueStore& store,
                                   std::vector<ClubStanding> ownClubs);

// A club of the lists with the board it plays for; both point into the
// boards RankBoards gave.
struct ClubOfBoard {
  const ClubStanding* club;
  const WorldBoard* board;
};

// The best kTopClubs clubs of all boards, in the order the W screen lists
// them: by wins (fewer losses first among equals), and by batting average
// (more at-bats first among equals); then by board name and owner.
std::vector<ClubOfBoard> TopClubsByWins(const std::vector<WorldBoard>& boards);
std::vector<ClubOfBoard> TopClubsByAverage(const std::vector<WorldBoard>& boards);

// The whole visit; returns to the main menu. Faults of INTERBBS.CFG,
// LEAGUE.DAT or the data files are told to the sysop (status line and door
// log) and the caller gets a short "sorry". `now` decides which packets are
// from today.
void WorldLeague(door::Door& door, const std::filesystem::path& gameDir, int64_t now);

}  // namespace interbbs

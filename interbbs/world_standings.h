// The World league's standings as anyone may show them (the World league
// screen, a bulletin): the boards of the league ranked by their clubs' total
// wins, and the best clubs of all boards by a ranking. This board's clubs
// are read from its data files, a run at a time; every other board's come
// from LEAGUE.DAT, as of its last packet: its totals from the index, its
// best clubs from its board file, so that a league of a million clubs is
// ranked in bounded memory. Nothing here draws on a screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "interbbs/club_ranking.h"
#include "interbbs/ftn_address.h"
#include "interbbs/interbbs_config.h"
#include "interbbs/league_store.h"

namespace interbbs {

struct WorldBoard {
  std::string name;
  bool own = false;  // this board, read live from its data files
  FtnAddress address;
  int64_t time = 0;  // of the packet its standings came from
  int64_t clubs = 0;
  int64_t wins = 0;
  int64_t losses = 0;
};

// This board (`own`) and every board of `store` that the config still
// names, ranked by total wins (fewer losses first among equals, then by
// name, then this board first and the others in order of address).
std::vector<WorldBoard> RankBoards(const InterBbsConfig& config, const LeagueStore& store,
                                   WorldBoard own);

struct WorldStandings {
  std::vector<WorldBoard> boards;  // ranked
  // The best clubs of all boards, best first; each club's `board` is its
  // place in `boards`.
  std::vector<RankedClub> byWins;
  std::vector<RankedClub> byAverage;
  // Something the sysop should hear of (LEAGUE.BAK read in LEAGUE.DAT's
  // place, a table upgraded); empty when all was well.
  std::string note;
};

// This board's part: its totals and its best `topClubs` clubs by each
// ranking, read from its data files a run at a time.
struct OwnStandings {
  WorldBoard board;
  std::vector<RankedClub> byWins;
  std::vector<RankedClub> byAverage;
};
OwnStandings ReadOwnStandings(const std::filesystem::path& gameDir, const InterBbsConfig& config,
                              size_t topClubs = kTopClubs);

// This board's part and every peer's of `store`, ranked, with `topClubs`
// clubs in each list at most. Up to kTopClubs the lists come from the board
// files' best clubs; more reads every club of every board a run at a time.
// Throws LeagueFileError for a board file that cannot be read.
WorldStandings RankWorldStandings(const InterBbsConfig& config, const LeagueStore& store,
                                  OwnStandings own, size_t topClubs = kTopClubs);

// The whole of it, LEAGUE.DAT read as ReadLeagueStoreShared reads it. Throws
// LeagueFileError for a table that cannot be read, records::DataFileError
// for this board's data files.
WorldStandings ReadWorldStandings(const std::filesystem::path& gameDir,
                                  const InterBbsConfig& config, size_t topClubs = kTopClubs);

}  // namespace interbbs

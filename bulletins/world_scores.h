// The World league's figures for the WORLD bulletin and page: the boards
// ranked, and the top clubs of all boards by wins and by batting average,
// in the W screen's own order (ties included). This is the one place the
// bulletins call the World league's ranking.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "interbbs/interbbs_config.h"
#include "interbbs/league_store.h"
#include "interbbs/standings_text.h"
#include "interbbs/world_standings.h"

namespace bulletins {

struct WorldBoardLine {
  std::string name;
  bool own = false;       // this board, whose standings are live
  int64_t time = 0;       // of the packet a peer's standings came from
  size_t clubs = 0;
  int64_t wins = 0;
  int64_t losses = 0;
};

struct WorldClubLine {
  interbbs::ClubStanding club;
  std::string board;
};

struct WorldScores {
  std::string league;
  std::vector<WorldBoardLine> boards;  // ranked
  std::vector<WorldClubLine> byWins;
  std::vector<WorldClubLine> byAverage;
};

// This board's part (`own`, read from its data files) and the peers' of
// `store`, ranked as interbbs::RankWorldStandings ranks them for the W
// screen.
WorldScores RankWorld(const interbbs::InterBbsConfig& config, const interbbs::LeagueStore& store,
                      interbbs::OwnStandings own);

}  // namespace bulletins

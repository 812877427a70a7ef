// Ranking the boards and choosing the best clubs of the world league.
#include "interbbs/world_standings.h"

#include <algorithm>

#include "interbbs/local_standings.h"

namespace interbbs {

namespace {

// How often the table is read again when a league command changed it
// while it was being read (a board file it named gone meanwhile).
constexpr int kReadAttempts = 3;

}  // namespace

std::vector<WorldBoard> RankBoards(const InterBbsConfig& config, const LeagueStore& store,
                                   WorldBoard own) {
  std::vector<WorldBoard> boards;
  boards.push_back(std::move(own));
  for (const BoardEntry& b : store.boards) {
    // A board whose peer line is gone is out of the league.
    if (const Peer* peer = config.FindPeer(b.address)) {
      boards.push_back({peer->board, false, b.address, b.time, b.clubs, b.wins, b.losses});
    }
  }
  std::stable_sort(boards.begin(), boards.end(), [](const WorldBoard& x, const WorldBoard& y) {
    if (x.wins != y.wins) return x.wins > y.wins;
    if (x.losses != y.losses) return x.losses < y.losses;
    return x.name < y.name;
  });
  return boards;
}

OwnStandings ReadOwnStandings(const std::filesystem::path& gameDir, const InterBbsConfig& config,
                              size_t topClubs) {
  OwnStandings own{{config.board, true, config.address, 0, 0, 0, 0}, {}, {}};
  TopClubSelection byWins(ClubRanking::kWins, topClubs, nullptr);
  TopClubSelection byAverage(ClubRanking::kAverage, topClubs, nullptr);
  ForEachLocalStanding(gameDir, [&](const ClubStanding& c) {
    // A club that never played is not sent to the other boards either, so
    // this board is counted as they count it.
    if (c.wins == 0 && c.losses == 0) return;
    ++own.board.clubs;
    own.board.wins += c.wins;
    own.board.losses += c.losses;
    byWins.Offer(c, 0);
    byAverage.Offer(c, 0);
  });
  own.byWins = byWins.Take();
  own.byAverage = byAverage.Take();
  return own;
}

WorldStandings RankWorldStandings(const InterBbsConfig& config, const LeagueStore& store,
                                  OwnStandings own, size_t topClubs) {
  WorldStandings world;
  world.boards = RankBoards(config, store, own.board);
  std::vector<std::string> names;
  for (const WorldBoard& b : world.boards) names.push_back(b.name);
  for (ClubRanking ranking : {ClubRanking::kWins, ClubRanking::kAverage}) {
    const bool byWins = ranking == ClubRanking::kWins;
    TopClubSelection all(ranking, topClubs, &names);
    for (uint32_t b = 0; b < world.boards.size(); ++b) {
      const WorldBoard& board = world.boards[b];
      if (board.own) {
        for (const RankedClub& c : byWins ? own.byWins : own.byAverage) all.Offer(c.club, b);
        continue;
      }
      const BoardEntry* entry = store.Entry(board.address);
      if (topClubs <= kTopClubs) {
        for (const ClubStanding& c : store.BestClubs(*entry, ranking)) all.Offer(c, b);
      } else {
        store.ForEachClub(*entry, [&](const ClubStanding& c) { all.Offer(c, b); });
      }
    }
    (byWins ? world.byWins : world.byAverage) = all.Take();
  }
  return world;
}

WorldStandings ReadWorldStandings(const std::filesystem::path& gameDir,
                                  const InterBbsConfig& config, size_t topClubs) {
  for (int attempt = 1;; ++attempt) {
    try {
      LeagueStoreRead read = ReadLeagueStoreShared(gameDir);
      WorldStandings world = RankWorldStandings(
          config, read.store, ReadOwnStandings(gameDir, config, topClubs), topClubs);
      world.note = std::move(read.note);
      return world;
    } catch (const LeagueFileError&) {
      if (attempt == kReadAttempts) throw;
    }
  }
}

}  // namespace interbbs

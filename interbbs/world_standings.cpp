// Ranking the boards and choosing the best clubs of the world league.
#include "interbbs/world_standings.h"

#include <algorithm>

#include "interbbs/local_standings.h"

namespace interbbs {

namespace {

// How often the table is read again when a league command changed it
// while it was being read (a board file it named gone meanwhile).
constexpr int kReadAttempts = 3;

// The table as it stands, turned from the text format first if need be.
LeagueStoreRead ReadStore(const std::filesystem::path& gameDir) {
  try {
    return ReadLeagueStore(gameDir, false);
  } catch (const LeagueUpgradeNeeded&) {
    LeagueLock lock(gameDir);
    return ReadLeagueStore(gameDir, true);
  }
}

WorldStandings ReadOnce(const std::filesystem::path& gameDir, const InterBbsConfig& config,
                        size_t topClubs) {
  LeagueStoreRead read = ReadStore(gameDir);
  const LeagueStore& store = read.store;

  // This board's totals and best clubs, in one pass over its files.
  WorldBoard own{config.board, true, config.address, 0, 0, 0, 0};
  TopClubSelection ownByWins(ClubRanking::kWins, topClubs, nullptr);
  TopClubSelection ownByAverage(ClubRanking::kAverage, topClubs, nullptr);
  ForEachLocalStanding(gameDir, [&](const ClubStanding& c) {
    ++own.clubs;
    own.wins += c.wins;
    own.losses += c.losses;
    ownByWins.Offer(c, 0);
    ownByAverage.Offer(c, 0);
  });

  WorldStandings world;
  world.note = std::move(read.note);
  world.boards = RankBoards(config, store, own);
  std::vector<std::string> names;
  for (const WorldBoard& b : world.boards) names.push_back(b.name);

  for (ClubRanking ranking : {ClubRanking::kWins, ClubRanking::kAverage}) {
    TopClubSelection all(ranking, topClubs, &names);
    std::vector<RankedClub> ownBest =
        (ranking == ClubRanking::kWins ? ownByWins : ownByAverage).Take();
    for (uint32_t b = 0; b < world.boards.size(); ++b) {
      const WorldBoard& board = world.boards[b];
      if (board.own) {
        for (const RankedClub& c : ownBest) all.Offer(c.club, b);
        continue;
      }
      const BoardEntry* entry = store.Entry(board.address);
      if (topClubs <= kTopClubs) {
        for (const ClubStanding& c : store.BestClubs(*entry, ranking)) all.Offer(c, b);
      } else {
        store.ForEachClub(*entry, [&](const ClubStanding& c) { all.Offer(c, b); });
      }
    }
    (ranking == ClubRanking::kWins ? world.byWins : world.byAverage) = all.Take();
  }
  return world;
}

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

WorldStandings ReadWorldStandings(const std::filesystem::path& gameDir,
                                  const InterBbsConfig& config, size_t topClubs) {
  for (int attempt = 1;; ++attempt) {
    try {
      return ReadOnce(gameDir, config, topClubs);
    } catch (const LeagueFileError&) {
      if (attempt == kReadAttempts) throw;
    }
  }
}

}  // namespace interbbs

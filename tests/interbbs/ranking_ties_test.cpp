// The tie orders of the World league's lists: for each ranking of clubs,
// a pair of clubs that tie on everything before one rule and are parted
// by it, both ways round; and the boards, ranked with every rule tied in
// turn, this board's place among equals and boards given out of order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "interbbs/club_ranking.h"
#include "interbbs/interbbs_config.h"
#include "interbbs/league_store.h"
#include "interbbs/world_standings.h"

namespace interbbs {
namespace {

// wins, losses, at-bats, hits, doubles, home runs, runs; owner.
ClubStanding Club(const std::string& owner, int32_t wins, int32_t losses, int32_t atBats,
                  int32_t hits, int32_t doubles = 0, int32_t homeRuns = 0, int32_t runs = 0) {
  // Doubles, home runs and runs stay zero unless given, so clubs that leave them out are tied on
  // them.
  return {owner, wins, losses, atBats, hits, doubles, homeRuns, runs};
}

// In most cases the later rules favour the club that must lose, so a rule applied too early turns
// the result round. Zed's 9-9 at Zulu must beat Amy's 8-0 at Alpha, although losses, board name
// and owner all speak for Amy.
TEST(RankingTies, EachRuleOfAClubRankingPartsClubsTiedOnTheRulesBeforeIt) {
  const struct Case {
    const char* rule;
    // The average cases use exact ties: 10 of 30 and 3 of 9 are both one third, so at-bats decide.
    // A club with 0 of 5 must also come before one with 0 of 0, where a plain division has no
    // answer.
    ClubRanking ranking;
    ClubStanding first;
    const char* firstBoard;
    ClubStanding second;
    const char* secondBoard;
  } cases[] = {
      {"more wins", ClubRanking::kWins, Club("Zed", 9, 9, 10, 1), "Zulu", Club("Amy", 8, 0, 90, 80),
       "Alpha"},
      {"fewer losses", ClubRanking::kWins, Club("Zed", 8, 1, 10, 1), "Zulu",
       Club("Amy", 8, 2, 90, 80), "Alpha"},
      {"then the board's name", ClubRanking::kWins, Club("Zed", 8, 2, 10, 1), "Alpha",
       Club("Amy", 8, 2, 90, 80), "Bravo"},
      {"then the owner", ClubRanking::kWins, Club("Amy", 8, 2, 10, 1), "Alpha",
       Club("Bob", 8, 2, 90, 80), "Alpha"},
      {"then the other figures", ClubRanking::kWins, Club("Amy", 8, 2, 10, 2), "Alpha",
       Club("Amy", 8, 2, 10, 1), "Alpha"},
      {"a better average", ClubRanking::kAverage, Club("Zed", 0, 9, 10, 4), "Zulu",
       Club("Amy", 9, 0, 90, 30), "Alpha"},
      {"more at-bats at one average", ClubRanking::kAverage, Club("Zed", 0, 9, 30, 10), "Zulu",
       Club("Amy", 9, 0, 9, 3), "Alpha"},
      {"more at-bats without hits", ClubRanking::kAverage, Club("Zed", 0, 0, 5, 0), "Zulu",
       Club("Amy", 0, 0, 0, 0), "Alpha"},
      {"then the board's name", ClubRanking::kAverage, Club("Zed", 0, 9, 9, 3), "Alpha",
       Club("Amy", 9, 0, 9, 3), "Bravo"},
      {"then the owner", ClubRanking::kAverage, Club("Amy", 0, 9, 9, 3), "Alpha",
       Club("Bob", 9, 0, 9, 3), "Alpha"},
      {"then the other figures", ClubRanking::kAverage, Club("Amy", 9, 0, 9, 3), "Alpha",
       Club("Amy", 0, 9, 9, 3), "Alpha"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ranking == ClubRanking::kWins ? "by wins: " : "by average: ") +
                 c.rule);
    // The three checks together ask for a strict order: the first club leads, the reverse is
    // false, and no club ranks before itself. Sorting with std::sort depends on this, and a "not
    // worse than" comparison would fail the last check.
    EXPECT_TRUE(RanksBefore(c.ranking, c.first, c.firstBoard, c.second, c.secondBoard));
    EXPECT_FALSE(RanksBefore(c.ranking, c.second, c.secondBoard, c.first, c.firstBoard));
    EXPECT_FALSE(RanksBefore(c.ranking, c.first, c.firstBoard, c.first, c.firstBoard));

    // The bounded selection keeps the same order, whichever comes first.
    const std::vector<std::string> names = {c.firstBoard, c.secondBoard};
    for (bool secondFirst : {false, true}) {
      // There is room for both clubs, so nothing is pushed out and only the order of the result is
      // tested.
      TopClubSelection top(c.ranking, 2, &names);
      // The number is the club's place in `names`, not its turn: the second club is offered with 1
      // even when it comes first, or it would be ranked under the other board's name.
      if (secondFirst) top.Offer(c.second, 1);
      top.Offer(c.first, 0);
      if (!secondFirst) top.Offer(c.second, 1);
      const std::vector<RankedClub> best = top.Take();
      // Indexing best[0] and best[1] is valid only once the size is known to be two.
      ASSERT_EQ(best.size(), 2u);
      EXPECT_EQ(best[0].club, c.first);
      EXPECT_EQ(best[1].club, c.second);
    }
  }
}

TEST(RankingTies, BoardsRankByWinsLossesAndNameThenThisBoardThenTheirAddresses) {
  InterBbsConfig config;
  config.board = "Same Name";
  config.address = {1, 1, 5};
  LeagueStore store;
  // Each board goes into both lists, as a peer in the config and as an entry with its results in
  // the store, under the same address.
  auto board = [&](const FtnAddress& address, const std::string& name, int64_t wins,
                   int64_t losses) {
    config.peers.push_back({address, name, {}, 0});
    BoardEntry entry;
    entry.address = address;
    entry.board = name;
    entry.wins = wins;
    entry.losses = losses;
    store.boards.push_back(entry);
  };
  board({1, 1, 9}, "Same Name", 5, 2);
  board({1, 1, 2}, "Same Name", 5, 2);
  board({1, 1, 3}, "Alpha", 5, 2);
  board({1, 1, 4}, "Zulu", 6, 9);
  board({1, 1, 7}, "Zulu", 5, 1);
  // The entries now run by address, 2, 3, 4, 7, 9, while config.peers keeps the order of the
  // calls, 9, 2, 3, 4, 7. Neither is the expected ranking, so a list merely passed through would
  // fail.
  std::sort(store.boards.begin(), store.boards.end(),
            [](const BoardEntry& x, const BoardEntry& y) { return x.address < y.address; });
  // This board's 5 wins, 2 losses and name equal those of two peers. By address alone it would
  // fall between 1:1/2 and 1:1/9, so its place ahead of both can only come from being this board.
  WorldBoard own{"Same Name", true, config.address, 0, 3, 5, 2};

  std::vector<std::string> ranked;
  for (const WorldBoard& b : RankBoards(config, store, own)) {
    // Name, address and the own mark are joined into one string, so that a single comparison
    // checks them all and a failure prints the whole ranking.
    ranked.push_back(b.name + " " + b.address.Text() + (b.own ? " (this board)" : ""));
  }
  EXPECT_EQ(ranked, (std::vector<std::string>{
                        "Zulu 1:1/4",  // most wins, whatever its losses
                        "Zulu 1:1/7",  // fewer losses
                        "Alpha 1:1/3",  // the name
                        "Same Name 1:1/5 (this board)",
                        "Same Name 1:1/2",
                        "Same Name 1:1/9",
                    }));
}

}  // namespace
}  // namespace interbbs

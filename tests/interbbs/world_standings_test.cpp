// The World league's ranking as a screen or a bulletin takes it: the best
// clubs drawn from each board's stored best clubs are exactly those a sort
// of every club of every board gives, ties and equal board names included,
// and a text LEAGUE.DAT met by a reader is turned into the binary table.
#include "interbbs/world_standings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "interbbs/league_store_text.h"
#include "interbbs/local_standings.h"
#include "tests/interbbs/many_clubs.h"
#include "tests/league/league_files.h"
#include "tests/support/temp_dir.h"

namespace interbbs {
namespace {

using testing_support::FileBytes;
using testing_support::ManyClubs;
using testing_support::WriteFileBytes;

class WorldStandingsTest : public ::testing::Test {
 protected:
  WorldStandingsTest() {
    // Two peers of the same name, so that only the clubs part their clubs.
    WriteFileBytes(game() / kInterBbsConfigFile,
                   "board = Byte Street BBS\naddress = 1:234/5\nleague = QZ World League\n"
                   "outbound = out\ninbound = in\npeer = 1:234/6 Night Owl BBS\n"
                   "peer = 1:234/7 Night Owl BBS\npeer = 1:234/8 Third Base\n");
    config_ = *ReadInterBbsConfig(game()).config;
  }
  const std::filesystem::path& game() const { return dir_.path(); }

  testing_support::TempDir dir_;
  InterBbsConfig config_;
};

TEST_F(WorldStandingsTest, TheStoredBestClubsGiveTheListASortOfEveryClubGives) {
  std::vector<testing_support::ClubSpec> own;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> small(0, 9);
  for (int k = 0; k < 400; ++k) {
    own.push_back({"Caller " + std::to_string(k % 40), static_cast<int16_t>(small(random)),
                   static_cast<int16_t>(small(random)), static_cast<int16_t>(small(random)), 0, 0,
                   static_cast<int16_t>(10 + small(random))});
  }
  testing_support::WriteClubs(game(), own);
  LeagueStore store;
  const std::vector<std::pair<FtnAddress, std::vector<ClubStanding>>> peers = {
      {{1, 234, 6}, ManyClubs(700, 1)}, {{1, 234, 7}, ManyClubs(500, 2)},
      {{1, 234, 8}, ManyClubs(90, 3)}, {{1, 234, 9}, ManyClubs(50, 4)}};
  for (const auto& [address, clubs] : peers) {
    store.Replace({address, "peer", 10, 1798090000, clubs});
  }
  WriteLeagueStore(game(), store);

  WorldStandings world = ReadWorldStandings(game(), config_);
  ASSERT_EQ(world.boards.size(), 4u) << "1:234/9 has no peer line";
  // Every club of every board shown, sorted whole.
  std::vector<std::pair<ClubStanding, std::string>> all;
  for (const WorldBoard& b : world.boards) {
    if (b.own) {
      // A club that never played is left out, as a send leaves it out.
      int64_t played = 0;
      for (const ClubStanding& c : ReadLocalStandings(game())) {
        if (c.wins == 0 && c.losses == 0) continue;
        all.push_back({c, b.name});
        ++played;
      }
      EXPECT_EQ(b.clubs, played);
      continue;
    }
    for (const auto& [address, clubs] : peers) {
      if (address != b.address) continue;
      for (const ClubStanding& c : clubs) all.push_back({c, b.name});
      EXPECT_EQ(b.clubs, static_cast<int64_t>(clubs.size()));
    }
  }
  for (ClubRanking ranking : {ClubRanking::kWins, ClubRanking::kAverage}) {
    std::vector<std::pair<ClubStanding, std::string>> sorted = all;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& x, const auto& y) {
      return RanksBefore(ranking, x.first, x.second, y.first, y.second);
    });
    const std::vector<RankedClub>& shown =
        ranking == ClubRanking::kWins ? world.byWins : world.byAverage;
    ASSERT_EQ(shown.size(), kTopClubs);
    for (size_t k = 0; k < kTopClubs; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(shown[k].club, sorted[k].first);
      EXPECT_EQ(world.boards[shown[k].board].name, sorted[k].second);
    }
    // Read through every club instead: the same first hundred.
    WorldStandings longer = ReadWorldStandings(game(), config_, 1000);
    const std::vector<RankedClub>& more =
        ranking == ClubRanking::kWins ? longer.byWins : longer.byAverage;
    ASSERT_EQ(more.size(), 1000u);
    for (size_t k = 0; k < kTopClubs; ++k) {
      EXPECT_EQ(more[k].club, shown[k].club);
      EXPECT_EQ(more[k].board, shown[k].board);
    }
    for (size_t k = 0; k < 1000; ++k) EXPECT_EQ(more[k].club, sorted[k].first);
  }
}

TEST_F(WorldStandingsTest, ATextTableMetByAReaderIsTurnedIntoTheBinaryOne) {
  testing_support::WriteClubs(game(), {{"Joe Caller", 5, 2, 10, 3, 1, 30, 6}});
  LeagueText text;
  text.sentSequence = 99;
  text.boards = {{{1, 234, 6}, "Night Owl BBS", 17, 1798090000, {{"Owl One", 8, 1, 40, 20, 2, 1, 9}}}};
  WriteFileBytes(game() / kLeagueFile, EncodeLeagueText(text));
  WorldStandings world = ReadWorldStandings(game(), config_);
  EXPECT_NE(world.note.find("written again as the binary table"), std::string::npos);
  ASSERT_EQ(world.boards.size(), 2u);
  EXPECT_EQ(world.boards[0].name, "Night Owl BBS");
  EXPECT_EQ(world.boards[0].wins, 8);
  EXPECT_EQ(world.byWins.at(0).club.owner, "Owl One");
  EXPECT_EQ(world.byWins.at(1).club.owner, "Joe Caller");
  EXPECT_EQ(ReadLeagueStore(game(), false).store.sentSequence, 99);
}

}  // namespace
}  // namespace interbbs

// Building the league table from TEAMS.DAT and USER.LST: the club count,
// the sums and their 16-bit storage, the average, and a USER.LST that
// holds fewer records than there are clubs.
#include "league/league_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>
#include <string>

#include "tests/league/league_files.h"

namespace testing_support {
namespace {

using league::LeagueEntry;
using league::LeagueTable;

records::BatterRecord Batter(int16_t singles, int16_t doubles, int16_t triples,
                         int16_t homeRuns, int16_t atBats, int16_t runs) {
  records::BatterRecord b;
  b.singles = singles;
  b.doubles = doubles;
  b.triples = triples;
  b.homeRuns = homeRuns;
  b.atBats = atBats;
  b.runsBattedIn = runs;
  return b;
}

TEST(LeagueTable, SumsNineBattersLeavingOutTriplesAndStopsAtTheLimit) {
  records::UserRecord user;
  user.userName.Set("Joe Caller");
  user.wins = 12;
  user.losses = -3;
  std::array<records::BatterRecord, 9> club;
  club.fill(Batter(3000, 100, 50, 30, 5000, 20));
  // 9 x 3130 = 28170 hits; 45000 at-bats would wrap past 32767 in 16 bits.
  LeagueEntry e = league::SummariseClub(club, user);
  EXPECT_EQ(e.ownerName.Text(), "Joe Caller" + std::string(15, ' '));
  EXPECT_EQ(e.hits, 28170);
  EXPECT_EQ(e.doubles, 900);
  EXPECT_EQ(e.homeRuns, 270);
  EXPECT_EQ(e.atBats, 32767);
  EXPECT_EQ(e.runs, 180);
  EXPECT_EQ(e.wins, 12);
  EXPECT_EQ(e.losses, -3);
  // The average of the figures the table holds, as every board of the
  // league divides them.
  EXPECT_EQ(e.average, 28170.0f / 32767.0f);

  // Every sum stops, hits too; a damaged club's negative sums stop at the
  // other end.
  club.fill(Batter(4000, 100, 50, 30, 5000, 5000));
  e = league::SummariseClub(club, user);
  EXPECT_EQ(e.hits, 32767);
  EXPECT_EQ(e.runs, 32767);
  club.fill(Batter(-4000, 0, 0, 0, -5000, 0));
  e = league::SummariseClub(club, user);
  EXPECT_EQ(e.hits, -32768);
  EXPECT_EQ(e.atBats, -32768);
}

TEST(LeagueTable, AverageIsHitsOverAtBatsOnlyWithHits) {
  struct Case {
    records::BatterRecord batter;
    float average;
  } cases[] = {
      {Batter(2, 1, 0, 1, 16, 0), 0.25f},
      {Batter(0, 0, 5, 0, 16, 0), 0.0f},  // triples alone are no hits here
      {Batter(1, 0, 0, 0, 3, 0), 1.0f / 3.0f},
      {Batter(0, 0, 0, 0, 0, 0), 0.0f},
      // Hits without at-bats (hand-edited) give no average, not infinity.
      {Batter(3, 0, 0, 0, 0, 0), 0.0f},
  };
  for (const Case& c : cases) {
    std::array<records::BatterRecord, 9> club{};
    club[4] = c.batter;
    EXPECT_EQ(league::SummariseClub(club, records::UserRecord{}).average, c.average)
        << c.batter.singles << " singles, " << c.batter.atBats << " at-bats";
  }
}

TEST(LeagueTable, ClubCountIsTeamsLengthInClubsRounded) {
  struct Case {
    size_t bytes;
    size_t clubs;
  } cases[] = {{0, 0}, {170, 0}, {171, 1}, {342, 1}, {342 * 2 + 170, 2}, {342 * 2 + 171, 3}};
  for (const Case& c : cases) {
    LeagueDir dir;
    WriteFileBytes(dir.path() / records::kTeamsFile, std::string(c.bytes, '\0'));
    EXPECT_EQ(LeagueTable::Build(dir.path()).size(), c.clubs) << c.bytes << " bytes";
  }
}

TEST(LeagueTable, MissingUserRecordsGiveBlankNamesAndNoRecord) {
  LeagueDir dir;
  WriteClubs(dir.path(), {{"Ann Able", 3, 1, 5, 0, 0, 20}, {"Bob Baker", 2, 2}, {"Cy Carr", 4}},
             1);
  LeagueTable table = LeagueTable::Build(dir.path());
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table.at(0).ownerName.Text(), "Ann Able" + std::string(17, ' '));
  EXPECT_EQ(table.at(0).average, 0.25f);
  for (size_t k : {1, 2}) {
    EXPECT_EQ(table.at(k).ownerName.Text(), std::string(25, ' '));
    EXPECT_EQ(table.at(k).wins, 0);
    EXPECT_EQ(table.at(k).losses, 0);
  }
}

TEST(LeagueTable, AFileThatCannotBeOpenedIsReportedWithItsName) {
  LeagueDir dir;
  std::filesystem::create_directory(dir.path() / records::kTeamsFile);
  try {
    LeagueTable::Build(dir.path());
    ADD_FAILURE() << "built a table without TEAMS.DAT";
  } catch (const records::DataFileError& error) {
    EXPECT_NE(std::string(error.what()).find("TEAMS.DAT"), std::string::npos) << error.what();
  }
}

// TEAMS.DAT is read in runs of clubs; clubs on both sides of a run's end
// keep their own batters and callers.
TEST(LeagueTable, ALargeLeagueKeepsEveryClubWithItsCaller) {
  LeagueDir dir;
  std::vector<ClubSpec> clubs;
  for (int k = 0; k < 4100; ++k) {
    clubs.push_back({"Owner " + std::to_string(k), static_cast<int16_t>(k % 300), 0,
                     static_cast<int16_t>(k % 1000), 0, 0, 1000});
  }
  WriteClubs(dir.path(), clubs);
  LeagueTable table = LeagueTable::Build(dir.path());
  ASSERT_EQ(table.size(), clubs.size());
  std::vector<LeagueEntry> entries = table.Entries(0, table.size());
  ASSERT_EQ(entries.size(), clubs.size());
  for (size_t k = 0; k < clubs.size(); ++k) {
    ASSERT_EQ(entries[k].ownerName.Text().substr(0, clubs[k].owner.size()), clubs[k].owner);
    ASSERT_EQ(entries[k].wins, clubs[k].wins) << k;
    ASSERT_EQ(entries[k].hits, clubs[k].singles) << k;
  }
  // A sort reads the figures in the same runs: the clubs with 999 hits
  // (clubs 999, 1999, 2999 and 3999) come first.
  table.SortBy(league::LeaderCategory::kHits);
  for (size_t place = 0; place < 4; ++place) {
    EXPECT_EQ(table.ClubAt(place) % 1000, 999) << place;
    EXPECT_EQ(table.at(place).hits, 999) << place;
  }
}

// A sort over the files reads each category's figures in as few bits as
// they need (the average as hits over at-bats); it must order the clubs
// exactly as the same entries held in memory, with their float averages,
// are ordered: figures below 0, at-bats of 0 and below, sums that wrapped.
TEST(LeagueTable, SortsOverTheFilesAsOverTheEntriesThemselves) {
  std::mt19937 random(2027);
  for (int round = 0; round < 20; ++round) {
    const int spread = round % 2 == 0 ? 6 : 20000;
    std::uniform_int_distribution<int> figure(-spread / 3, spread);
    std::vector<ClubSpec> clubs;
    for (int k = 0; k < 150; ++k) {
      auto f = [&] { return static_cast<int16_t>(figure(random)); };
      clubs.push_back({"Owner " + std::to_string(k), f(), f(), f(), f(), f(), f(), f()});
    }
    LeagueDir dir;
    WriteClubs(dir.path(), clubs);
    LeagueTable files = LeagueTable::Build(dir.path());
    LeagueTable memory(files.Entries(0, files.size()));
    for (int c : {3, 1, 4, 3, 7, 2, 5, 6, 3}) {
      const auto category = static_cast<league::LeaderCategory>(c);
      files.SortBy(category);
      memory.SortBy(category);
      for (size_t place = 0; place < files.size(); ++place) {
        ASSERT_EQ(files.ClubAt(place), memory.ClubAt(place))
            << "round " << round << ", " << league::CategoryHeading(category) << ", place " << place;
      }
    }
  }
}

// A league far larger than the listing's tests, with most clubs tied with
// many others in every category and a quarter of them without figures,
// sorted by one category after another: after each sort the arrangement
// is exactly the one the table gave before it kept only the arrangement in
// memory (a hash over the club numbers, place by place, recorded then).
TEST(LeagueTable, OrderOverALargeTiedLeagueIsWhatItWas) {
  struct Case {
    int clubs;
    std::vector<uint64_t> hashes;  // after each sort of kCategories
  } cases[] = {
      {20000, {0x77448448d2d5d9ffull, 0x0e84811743c25331ull, 0x255a6602eb243b89ull,
               0x83c8b0fc990db825ull, 0x8200ba7f89f3b74dull, 0x8adb1e82e7079bfdull,
               0x1faad77f5ce630bbull, 0xf0e8bb4a8b868527ull, 0x164748cd949ab0f9ull,
               0x1af91413f1fdec11ull}},
      {3001, {0xba1f1df68184e7f9ull, 0x6a93504a64c4e74full, 0xc93a9503a4b6395bull,
              0x98ed0cce7b2c8c03ull, 0x18b2cadc5d1d1299ull, 0x0d7e4f2445b888edull,
              0x924906e605e00aa7ull, 0x329b67addfaf9d6full, 0xcc3c314b0df8e461ull,
              0xd72d4ebf90ebd165ull}},
  };
  const int kCategories[] = {1, 3, 4, 3, 7, 2, 5, 6, 1, 3};
  for (const Case& c : cases) {
    TempDir dir;
    WriteTiedLeague(dir.path(), c.clubs);
    LeagueTable table = LeagueTable::Build(dir.path());
    ASSERT_EQ(table.size(), static_cast<size_t>(c.clubs));
    for (size_t k = 0; k < std::size(kCategories); ++k) {
      table.SortBy(static_cast<league::LeaderCategory>(kCategories[k]));
      uint64_t hash = 1469598103934665603ull;  // FNV-1a
      for (size_t place = 0; place < table.size(); ++place) {
        hash = (hash ^ static_cast<uint64_t>(table.ClubAt(place))) * 1099511628211ull;
      }
      EXPECT_EQ(hash, c.hashes[k]) << c.clubs << " clubs, sort " << k + 1;
    }
  }
}

}  // namespace
}  // namespace testing_support

// Building the league table from TEAMS.DAT and USER.LST: the club count,
// the sums and their 16-bit storage, the average, and a USER.LST that
// holds fewer records than there are clubs.
#include "league/league_table.h"

#include <gtest/gtest.h>

#include <array>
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

TEST(LeagueTable, SumsNineBattersLeavingOutTriplesAndKeeps16Bits) {
  records::UserRecord user;
  user.userName.Set("Joe Caller");
  user.wins = 12;
  user.losses = -3;
  std::array<records::BatterRecord, 9> club;
  club.fill(Batter(4000, 100, 50, 30, 5000, 20));
  // 9 x 4130 = 37170 hits and 45000 at-bats wrap past 32767.
  LeagueEntry e = league::SummariseClub(club, user);
  EXPECT_EQ(e.ownerName.Text(), "Joe Caller" + std::string(15, ' '));
  EXPECT_EQ(e.hits, static_cast<int16_t>(37170));
  EXPECT_EQ(e.doubles, 900);
  EXPECT_EQ(e.homeRuns, 270);
  EXPECT_EQ(e.atBats, static_cast<int16_t>(45000));
  EXPECT_EQ(e.runs, 180);
  EXPECT_EQ(e.wins, 12);
  EXPECT_EQ(e.losses, -3);
  // Wrapped hits are below 0: no average.
  EXPECT_EQ(e.average, 0.0f);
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
  for (size_t k = 0; k < clubs.size(); ++k) {
    ASSERT_EQ(table.at(k).ownerName.Text().substr(0, clubs[k].owner.size()), clubs[k].owner);
    ASSERT_EQ(table.at(k).wins, clubs[k].wins) << k;
    ASSERT_EQ(table.at(k).hits, clubs[k].singles) << k;
  }
}

}  // namespace
}  // namespace testing_support

// Pitching leaders: the best pitchers of every caller's staff, found where
// USER.LST names each club, and the screens the LL menu's key reaches
// where the board keeps pitching figures.
#include "league/pitching_leaders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "league/league_leaders.h"
#include "tests/league/league_files.h"
#include "tests/support/test_call.h"

namespace testing_support {
namespace {

struct Arm {
  std::string name;
  int16_t wins, losses, innings, runs, strikeouts;
};

// One caller's club at `base`: his pitchers, the rest of the nine
// without figures.
void WriteStaff(const std::filesystem::path& dir, int32_t userRecord, const std::string& owner,
                int32_t base, const std::vector<Arm>& arms) {
  records::RecordFile<records::UserRecord> users(dir / records::kUserFile);
  records::RecordFile<records::PitcherRecord> pitchers(dir / records::kPitchersFile);
  records::UserRecord user;
  user.userName.Set(owner);
  user.clubBaseRecord = base;
  users.Write(userRecord, user);
  for (int k = 0; k < 9; ++k) {
    records::PitcherRecord p;
    p.name.Set(owner.substr(0, 3) + " Spare " + std::to_string(k + 1));
    if (k < static_cast<int>(arms.size())) {
      const Arm& a = arms[static_cast<size_t>(k)];
      p.name.Set(a.name);
      p.wins = a.wins;
      p.losses = a.losses;
      p.inningsPitched = a.innings;
      p.runsAllowed = a.runs;
      p.strikeouts = a.strikeouts;
    }
    pitchers.Write(base + k, p);
  }
}

std::vector<std::string> Names(const std::vector<league::PitchingLeader>& list) {
  std::vector<std::string> names;
  for (const league::PitchingLeader& leader : list) names.push_back(leader.pitcher.name.Trimmed());
  return names;
}

class PitchingLeaders : public ::testing::Test {
 protected:
  void SetUp() override {
    // Ann's club lies at 10, Bob's at 1 (USER.LST order is not the files'),
    // Cy's base is past the end of PITCHERS.DAT.
    WriteStaff(dir_.path(), 2, "Bob", 1,
               {{"Bob Ace", 7, 2, 60, 20, 50}, {"Bob Two", 7, 2, 40, 2, 5}, {"Bob Few", 0, 1, 8, 0, 3}});
    WriteStaff(dir_.path(), 1, "Ann", 10,
               {{"Ann Ace", 7, 1, 30, 10, 50}, {"Ann Arm", 2, 0, 9, 1, 60}});
    records::RecordFile<records::UserRecord> users(dir_.path() / records::kUserFile);
    records::UserRecord cy;
    cy.userName.Set("Cy");
    cy.clubBaseRecord = 5000;
    users.Write(3, cy);
  }
  LeagueDir dir_;
};

TEST_F(PitchingLeaders, EachListRanksItsFigureWithItsTiesAndLeavesOutWhoHasNone) {
  const league::PitchingLists lists = league::FindPitchingLeaders(dir_.path());
  // Most wins: fewer losses first among equals, then more innings.
  EXPECT_EQ(Names(lists[0]), (std::vector<std::string>{"Ann Ace", "Bob Ace", "Bob Two", "Ann Arm"}));
  // Lowest ERA over at least nine innings: Bob Two 0.45, Ann Arm 1.00,
  // Bob Ace and Ann Ace 3.00 (more innings first); Bob Few's 8 innings
  // are too few.
  EXPECT_EQ(Names(lists[1]), (std::vector<std::string>{"Bob Two", "Ann Arm", "Bob Ace", "Ann Ace"}));
  // Most strike-outs: fewer innings first among equals.
  EXPECT_EQ(Names(lists[2]),
            (std::vector<std::string>{"Ann Arm", "Ann Ace", "Bob Ace", "Bob Two", "Bob Few"}));
  EXPECT_EQ(lists[0][0].owner.Trimmed(), "Ann");
}

TEST_F(PitchingLeaders, ALongListKeepsItsBestTen) {
  for (int c = 0; c < 3; ++c) {
    std::vector<Arm> arms;
    for (int k = 0; k < 9; ++k) {
      arms.push_back({"Arm " + std::to_string(c * 9 + k), static_cast<int16_t>(c * 9 + k + 1), 0,
                      9, 0, 1});
    }
    WriteStaff(dir_.path(), 4 + c, "Owner" + std::to_string(c), 19 + 9 * c, arms);
  }
  const league::PitchingLists lists = league::FindPitchingLeaders(dir_.path());
  ASSERT_EQ(lists[0].size(), league::kPitchingLeadersShown);
  for (size_t k = 0; k < lists[0].size(); ++k) {
    EXPECT_EQ(lists[0][k].pitcher.wins, 27 - static_cast<int>(k));
  }
}

// The LL menu says which key shows them and takes it; each list is a page
// of its own, and the menu comes back after the last.
TEST_F(PitchingLeaders, TheMenusKeyShowsThePagesAndComesBack) {
  dir_.WriteLeadersScreen();
  TestCall call;
  call.Start(RemoteCaller());
  call.caller.Type("p", Seconds(1));
  call.caller.Type("x", Seconds(1));
  call.caller.Type("x", Seconds(1));
  call.caller.Type("x", Seconds(1));
  call.caller.Type("8", Seconds(1));
  call.caller.Type("\r", Seconds(1));
  EXPECT_EQ(call.Run([&](door::Door& door) { league::LeagueLeaders(door, dir_.path(), {}, true); }),
            -1);
  const std::string& seen = call.caller.received();
  EXPECT_NE(seen.find(std::string(league::kPitchingLeadersPrompt)), std::string::npos);
  Screen page(24, 80);
  page.Feed(seen.substr(0, seen.find("Press a key for the next list")));
  EXPECT_EQ(page.Describe(1, 33, 16), "row 1 col 33: 'Pitching Leaders' bright blue on black");
  EXPECT_EQ(page.Text(5, 30, 22), "Most Wins by a Pitcher");
  EXPECT_EQ(page.Row(10), "1   Ann Ace            Ann                       7    1    30   3.00   50");
  EXPECT_NE(seen.find("Lowest ERA (at least 9 innings)"), std::string::npos);
  EXPECT_EQ(call.screen().Text(league::kPitchingPromptRow, 27, 28), league::kPitchingLeadersPrompt);
}

TEST_F(PitchingLeaders, WhereFiguresAreNotKeptTheMenuNeitherOffersNorTakesTheKey) {
  dir_.WriteLeadersScreen();
  TestCall call;
  call.Start(RemoteCaller());
  call.caller.Type("p", Seconds(1));
  call.caller.Type("8", Seconds(1));
  call.caller.Type("\r", Seconds(1));
  EXPECT_EQ(call.Run([&](door::Door& door) { league::LeagueLeaders(door, dir_.path()); }), -1);
  EXPECT_EQ(call.caller.received().find("itching"), std::string::npos);
}

}  // namespace
}  // namespace testing_support

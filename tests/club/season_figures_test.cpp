// Season figures: the repair's mend of each fault the check names.
#include "club/season_figures.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>

namespace club {
namespace {

using records::BatterRecord;

BatterRecord Line(int16_t singles, int16_t doubles, int16_t homeRuns, int16_t atBats,
                  int16_t runsBattedIn) {
  BatterRecord b;
  b.singles = singles;
  b.doubles = doubles;
  b.homeRuns = homeRuns;
  b.atBats = atBats;
  b.runsBattedIn = runsBattedIn;
  // None of the mended averages expected below is 0.5, so a case passes only if the mend works the
  // average out afresh.
  b.battingAverage = 0.5f;
  return b;
}

// Same order as the `after` column. The average is left out because it is a float and is compared
// with a tolerance.
std::array<int, 5> Figures(const BatterRecord& b) {
  return {b.singles, b.doubles, b.homeRuns, b.atBats, b.runsBattedIn};
}

// Hits are singles, doubles and home runs together, and the mended average is hits over at-bats: 4
// hits in 20 give 0.2. Hits past 32767 shed the excess from singles, then doubles: 100 + 32767 +
// 10 is 110 over, so singles give up their 100 and doubles the other 10.
TEST(SeasonFigures, EachFaultIsMendedKeepingWhatCanBeKept) {
  struct Case {
    const char* what;
    BatterRecord before;
    std::array<int, 5> after;
    float average;
  } cases[] = {
      {"wrapped at-bats are raised to the hits", Line(30, 5, 2, -32768, 9), {30, 5, 2, 37, 9},
       1.0f},
      {"a negative hit kind is zero", Line(-32768, 4, 0, 20, 3), {0, 4, 0, 20, 3}, 0.2f},
      {"a negative runs batted in is zero", Line(5, 0, 0, 20, -1), {5, 0, 0, 20, 0}, 0.25f},
      {"hits over at-bats raise the at-bats", Line(30, 0, 0, 12, 0), {30, 0, 0, 30, 0}, 1.0f},
      {"one hit over the at-bats", Line(10, 2, 1, 12, 0), {10, 2, 1, 13, 0}, 1.0f},
      {"hits past the limit lose singles first", Line(20000, 20000, 10, 32767, 10),
       {12757, 20000, 10, 32767, 10}, 1.0f},
      {"then doubles", Line(100, 32767, 10, 32767, 10), {0, 32757, 10, 32767, 10}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(SeasonLineFault(c.before).empty());
    BatterRecord b = c.before;
    EXPECT_TRUE(MendSeasonLine(b));
    EXPECT_EQ(Figures(b), c.after);
    EXPECT_FLOAT_EQ(b.battingAverage, c.average);
    // The check must accept what the mend leaves, so the two have to agree on every rule.
    EXPECT_EQ(SeasonLineFault(b), "");
  }
  // A sound line, at the limit itself, is no fault and stays as it is.
  BatterRecord full = Line(32767, 0, 0, 32767, 32767);
  EXPECT_EQ(SeasonLineFault(full), "");
  EXPECT_FALSE(MendSeasonLine(full));
  // 32767 hits in 32767 at-bats would average 1.0; the 0.5 shows that a line without a fault is
  // not recomputed.
  EXPECT_EQ(full.battingAverage, 0.5f);
}

TEST(SeasonFigures, AWonLostRecordBelowZeroIsNamedAndSetToZero) {
  records::UserRecord user;
  user.wins = 32767;
  user.losses = -32768;
  EXPECT_EQ(WonLostFault(user), "lost -32768 below 0");
  EXPECT_TRUE(MendWonLost(user));
  // The sound figure beside the faulty one is kept, even at the top of its 16-bit range.
  EXPECT_EQ(user.wins, 32767);
  EXPECT_EQ(user.losses, 0);
  EXPECT_EQ(WonLostFault(user), "");
  // One below zero is as much a fault as the wrapped figure.
  for (const auto& [wins, losses, fault] :
       {std::tuple{-1, 0, "won -1 below 0"}, std::tuple{0, -1, "lost -1 below 0"},
        std::tuple{0, 0, ""}}) {
    user.wins = static_cast<int16_t>(wins);
    user.losses = static_cast<int16_t>(losses);
    EXPECT_EQ(WonLostFault(user), fault);
  }
}

}  // namespace
}  // namespace club

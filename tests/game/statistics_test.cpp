// Batter record changes, the average recomputation and the four average
// texts, each against the same set of averages.
#include "game/rules/statistics.h"

#include <gtest/gtest.h>

#include <array>

namespace game {
namespace {

// Sets the four hit counts and the at-bats; the other fields keep what Batter starts with, so a
// test that needs a stored average or runs batted in assigns them afterwards.
Batter WithHits(int16_t singles, int16_t doubles, int16_t triples, int16_t homeRuns,
                int16_t atBats) {
  Batter batter;
  batter.singles = singles;
  batter.doubles = doubles;
  batter.triples = triples;
  batter.homeRuns = homeRuns;
  batter.atBats = atBats;
  return batter;
}

TEST(RecomputeAverage, HitsOverAtBatsInSinglePrecision) {
  // One single and one triple are 2 hits in 7 at-bats. The comparison below is exact, so a result
  // off by one float step fails.
  Batter batter = WithHits(1, 0, 1, 0, 7);
  RecomputeAverage(batter);
  EXPECT_EQ(batter.battingAverage, 2.0f / 7.0f);

  batter = WithHits(1, 1, 0, 1, 3);
  RecomputeAverage(batter);
  EXPECT_EQ(batter.battingAverage, 1.0f);
}

TEST(RecomputeAverage, KeepsTheStoredValueWithoutHitsOrAtBats) {
  // 0 hits in 12 at-bats would divide to 0, so 0.125 surviving shows that the record was left
  // alone and not recomputed.
  Batter noHits = WithHits(0, 0, 0, 0, 12);
  noHits.battingAverage = 0.125f;
  RecomputeAverage(noHits);
  EXPECT_EQ(noHits.battingAverage, 0.125f);

  // A record edited by hand: dividing would store an infinite average.
  Batter noAtBats = WithHits(3, 0, 0, 0, 0);
  noAtBats.battingAverage = 0.3f;
  RecomputeAverage(noAtBats);
  EXPECT_EQ(noAtBats.battingAverage, 0.3f);
}

TEST(RecordChanges, HitsAtBatsAndRunsBattedIn) {
  Batter batter;
  // At-bats and hits are counted by separate calls: four CountAtBat less one CancelAtBat leave 3,
  // and the three CountHit calls add nothing to that.
  CountAtBat(batter);
  CountHit(batter, HitKind::kHomeRun, 4);
  CountAtBat(batter);
  CountHit(batter, HitKind::kSingle, 0);
  CountAtBat(batter);
  CancelAtBat(batter);  // a walk
  CountAtBat(batter);
  CountHit(batter, HitKind::kDouble, 0);
  EXPECT_EQ(batter.atBats, 3);
  EXPECT_EQ(batter.singles, 1);
  EXPECT_EQ(batter.doubles, 1);
  EXPECT_EQ(batter.triples, 0);
  EXPECT_EQ(batter.homeRuns, 1);
  EXPECT_EQ(batter.runsBattedIn, 4);
}

// Puts the six counters in one array so that a single comparison catches a change in any of them.
// The batting average is not part of it.
std::array<int, 6> Line(const Batter& b) {
  return {b.singles, b.doubles, b.triples, b.homeRuns, b.atBats, b.runsBattedIn};
}

TEST(RecordChanges, AChangeThatWouldPassALimitLeavesTheLineAsItIs) {
  Batter fullAtBats = WithHits(0, 0, 0, 0, 32767);
  Batter fullSingles = WithHits(32767, 0, 0, 0, 32767);
  Batter fullRuns = WithHits(0, 0, 0, 5, 9);
  // 32767 is the largest int16_t. 32765 + 3 would pass it, so the refused home run must leave
  // homeRuns at 5 as well; 32765 + 2 lands on it and counts.
  fullRuns.runsBattedIn = 32765;
  struct Case {
    const char* what;
    Batter before;
    bool (*change)(Batter&);
  } cases[] = {
      {"an at-bat", fullAtBats, [](Batter& b) { return CountAtBat(b); }},
      {"a single", fullSingles, [](Batter& b) { return CountHit(b, HitKind::kSingle, 0); }},
      {"a home run whose runs batted in would pass", fullRuns,
       [](Batter& b) { return CountHit(b, HitKind::kHomeRun, 3); }},
      {"a walk's runs batted in", fullRuns,
       [](Batter& b) { return CreditRunsBattedIn(b, 3); }},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    Batter batter = c.before;
    EXPECT_FALSE(c.change(batter));
    EXPECT_EQ(Line(batter), Line(c.before));
  }
  // Up to the limit itself still counts.
  EXPECT_TRUE(CountHit(fullRuns, HitKind::kHomeRun, 2));
  EXPECT_EQ(Line(fullRuns), (std::array<int, 6>{0, 0, 0, 6, 9, 32767}));
}

// The first character is the sign's place, a blank or a minus. Past seven digits the number is
// rounded and filled with zeros: 123456789 reads 123456800.
TEST(NumberText, SevenDigitsNoLeadingZeroNoExponent) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0.25f, " .25"},          {2.0f / 7, " .2857143"}, {1.0f / 3, " .3333333"},
      {0.0f, " 0"},             {1.0f, " 1"},            {0.5f, " .5"},
      {1.0f / 200, " .005"},    {1.0f / 3000, " .0003333333"},
      {3.0f, " 3"},             {12.25f, " 12.25"},      {1234567.0f, " 1234567"},
      {123456789.0f, " 123456800"}, {-0.25f, "-.25"},    {-0.0f, " 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

// Digits after the third are cut, not rounded: 2/7 is .2857143 and reads .285. As a float 1/200
// lies just below 0.005, so cutting the binary value itself would give .004 where .005 is
// expected.
TEST(AverageTexts, EachScreensForm) {
  struct Case {
    float value;
    const char* panel;
    const char* line;
    const char* league;
  } cases[] = {
      {0.25f, ".250", " .250", ".250"},
      {2.0f / 7, ".285", " .285", ".285"},
      {1.0f / 3, ".333", " .333", ".333"},
      {0.0f, ".000", " .000", ".000"},
      {1.0f, "1.000", "1.000", "1.000"},
      {0.5f, ".500", " .500", ".500"},
      {0.3f, ".300", " .300", ".300"},
      {1.0f / 200, ".005", " .005", ".005"},  // one hit in 200 at-bats
      {1.0f / 3000, ".000", " .000", ".000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PanelAverageText(c.value), c.panel) << c.value;
    EXPECT_EQ(BatterLineAverageText(c.value), c.line) << c.value;
    EXPECT_EQ(LeagueAverageText(c.value), c.league) << c.value;
  }
}

// The text stays five characters wide by giving up decimals as the whole part grows, again by
// cutting: 12.75 reads 12.7, and 123 keeps just its point.
TEST(EraText, FiveCharactersThatKeepTheValue) {
  struct Case {
    float era;
    const char* text;
  } cases[] = {
      {0.0f, " .000"}, {1.0f, "1.000"}, {0.5f, " .500"},  {4.5f, " 4.50"},
      {3.25f, " 3.25"}, {2.0f / 7, " .285"}, {12.75f, " 12.7"},
      {3.0f, " 3.00"}, {12.0f, " 12.0"}, {123.0f, " 123."},
  };
  for (const Case& c : cases) EXPECT_EQ(EraText(c.era), c.text) << c.era;
}

}  // namespace
}  // namespace game

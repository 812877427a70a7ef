// Runner movement: every case of the single, the double, the home run and
// the walk as {bases before, bases after, runs}; the steal offers; and the
// exact safe shares of every steal threshold.
#include "game/rules/base_running.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/game/fake_random.h"

namespace game {

// "1-0-2": speed values on first, second and third; 0 is an empty base.
void PrintTo(const Bases& bases, std::ostream* out) {
  *out << bases.at(1) << "-" << bases.at(2) << "-" << bases.at(3);
}

namespace {

using game_test::CountOverGrid;
using game_test::FixedRandom;
using game_test::RFor;

// The speeds go in as first, second, third, so On(1, 0, 2) shows as "1-0-2" when a comparison
// fails. In the tables below 1 is a fast runner and 2 a slow one.
Bases On(int16_t first, int16_t second, int16_t third) { return Bases{{first, second, third}}; }

// A row for the moves that take no random source: single, home run and walk. Rows are filled by
// position, so a new field must go at the end or every table changes.
struct MoveCase {
  const char* what;
  Bases before;
  Bases after;
  int runs;
};

// A fast runner takes two bases and a slow one takes one, unless the base ahead stays occupied.
// From 1-1-0 the runner on second scores, which frees third for the runner from first: 2-0-1 and
// one run. From 1-2-0 the slow runner stops at third, so the fast one behind him must stop at
// second: 2-1-2.
TEST(AdvanceOnSingle, EveryCase) {
  const MoveCase cases[] = {
      {"bases empty", On(0, 0, 0), On(2, 0, 0), 0},
      {"third scores", On(0, 0, 2), On(2, 0, 0), 1},
      {"fast runner scores from second", On(0, 1, 0), On(2, 0, 0), 1},
      {"slow runner stops at third", On(0, 2, 0), On(2, 0, 2), 0},
      {"fast runner from first to an empty third", On(1, 0, 0), On(2, 0, 1), 0},
      {"fast runner from first stops behind a slow one", On(1, 2, 0), On(2, 1, 2), 0},
      {"third freed by a fast runner from second", On(1, 1, 0), On(2, 0, 1), 1},
      {"third freed by its own runner scoring", On(1, 0, 2), On(2, 0, 1), 1},
      {"slow runner from first to second", On(2, 0, 0), On(2, 2, 0), 0},
      {"bases full, slow runners", On(2, 2, 2), On(2, 2, 2), 1},
      {"bases full, fast runners", On(1, 1, 1), On(2, 0, 1), 2},
  };
  for (const MoveCase& c : cases) {
    // The move changes the bases in place, so each case works on a copy and the table keeps its
    // starting position.
    Bases bases = c.before;
    EXPECT_EQ(AdvanceOnSingle(bases, 2), c.runs) << c.what;
    EXPECT_EQ(bases, c.after) << c.what;
  }
  // Every row above sends a slow batter to first. This one shows that the batter's own speed is
  // what gets stored there, not a constant 2.
  Bases fastBatter;
  AdvanceOnSingle(fastBatter, 1);
  EXPECT_EQ(fastBatter, On(1, 0, 0));
}

// Runners on second and third score without a draw, and so does a fast runner from first, even
// with r at 0.99. Only a slow runner on first needs the d99: he scores up to 40 and holds at third
// from 41.
TEST(AdvanceOnDouble, EveryCase) {
  struct Case {
    const char* what;
    Bases before;
    double r;  // for the d99 of a slow runner on first
    Bases after;
    int runs;
    // The exact log wanted from the random source: "" means it was not touched, "Sd" one reseed
    // followed by one draw.
    const char* draws;
  } cases[] = {
      {"bases empty", On(0, 0, 0), 0.5, On(0, 2, 0), 0, ""},
      {"second and third score", On(0, 1, 2), 0.5, On(0, 2, 0), 2, ""},
      {"fast runner scores from first", On(1, 0, 0), 0.99, On(0, 2, 0), 1, ""},
      {"slow runner scores on 40", On(2, 0, 0), RFor(40, 99), On(0, 2, 0), 1, "Sd"},
      {"slow runner holds at third on 41", On(2, 0, 0), RFor(41, 99), On(0, 2, 2), 0, "Sd"},
      {"bases full, slow runner holds", On(2, 2, 2), RFor(99, 99), On(0, 2, 2), 2, "Sd"},
  };
  for (const Case& c : cases) {
    Bases bases = c.before;
    // A new source for each case, so that its log holds the draws of this case alone.
    FixedRandom random(c.r);
    EXPECT_EQ(AdvanceOnDouble(bases, 2, random), c.runs) << c.what;
    EXPECT_EQ(bases, c.after) << c.what;
    EXPECT_EQ(random.log(), c.draws) << c.what;
  }
  // With 99 grid points each value of the d99 comes up exactly once. The counts are therefore
  // exact, 40 scoring and 59 holding, and a limit that is off by one fails.
  auto scores = CountOverGrid(99, [](RandomSource& r) {
    Bases bases = On(2, 0, 0);
    return AdvanceOnDouble(bases, 1, r);
  });
  EXPECT_EQ(scores[1], 40);
  EXPECT_EQ(scores[0], 59);
}

// The batter scores too, so the runs are the runners on base plus one: 1 with the bases empty, 4
// with them full.
TEST(AdvanceOnHomeRun, EveryoneScoresAndTheBasesEmpty) {
  const MoveCase cases[] = {
      {"bases empty", On(0, 0, 0), On(0, 0, 0), 1},
      {"runner on second", On(0, 1, 0), On(0, 0, 0), 2},
      {"bases full", On(2, 1, 2), On(0, 0, 0), 4},
  };
  for (const MoveCase& c : cases) {
    Bases bases = c.before;
    EXPECT_EQ(AdvanceOnHomeRun(bases), c.runs) << c.what;
    EXPECT_EQ(bases, c.after) << c.what;
  }
}

// A runner moves only when every base behind him is occupied. From 1-0-2 the runner on first takes
// the empty second and the push ends there, so third stays and nobody scores.
TEST(ForceWalk, RunnersMoveOnlyWhenForced) {
  const MoveCase cases[] = {
      {"bases empty", On(0, 0, 0), On(2, 0, 0), 0},
      {"first forced to second", On(1, 0, 0), On(2, 1, 0), 0},
      {"first and second forced", On(1, 2, 0), On(2, 1, 2), 0},
      {"bases full: third scores", On(1, 2, 1), On(2, 1, 2), 1},
      {"second alone stays", On(0, 1, 0), On(2, 1, 0), 0},
      {"third alone stays", On(0, 0, 1), On(2, 0, 1), 0},
      {"first and third: only first moves", On(1, 0, 2), On(2, 1, 2), 0},
      {"second and third stay", On(0, 1, 2), On(2, 1, 2), 0},
  };
  for (const MoveCase& c : cases) {
    Bases bases = c.before;
    EXPECT_EQ(ForceWalk(bases, 2), c.runs) << c.what;
    EXPECT_EQ(bases, c.after) << c.what;
  }
}

// A steal needs a runner and an empty base ahead of him as the bases stand now; home is open to
// any runner on third. With 1-1-1 only home is offered, because second and third are still
// occupied. The vectors are compared in order, so home must come before second.
TEST(PossibleSteals, OfferedInTheOrderHomeThirdSecond) {
  using S = StealBase;
  struct Case {
    Bases bases;
    std::vector<StealBase> offered;
  } cases[] = {
      {On(0, 0, 0), {}},
      {On(1, 0, 0), {S::kSecond}},
      {On(0, 1, 0), {S::kThird}},
      {On(0, 0, 1), {S::kHome}},
      {On(1, 0, 1), {S::kHome, S::kSecond}},
      {On(0, 1, 1), {S::kHome}},
      {On(1, 1, 0), {S::kThird}},
      {On(1, 1, 1), {S::kHome}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PossibleSteals(c.bases), c.offered) << testing::PrintToString(c.bases);
  }
}

// The counts are out of 1000 values of r: a slow runner is safe at second on 721 of them, a fast
// one on 381.
TEST(StealResult, SafeOnThresholdPlusOneInAThousand) {
  struct Case {
    StealBase steal;
    int16_t speed;
    int safe;
  } cases[] = {
      {StealBase::kSecond, 2, 721}, {StealBase::kSecond, 1, 381},
      {StealBase::kThird, 2, 561},  {StealBase::kThird, 1, 151},
      {StealBase::kHome, 2, 61},    {StealBase::kHome, 1, 11},
  };
  for (const Case& c : cases) {
    auto counts = CountOverGrid(1000, [&](RandomSource& r) {
      Bases bases;
      // The number of a StealBase value serves here as the base the runner leaves, so a steal of
      // second puts him on first.
      bases.at(static_cast<int>(c.steal)) = c.speed;
      return StealResult(bases, c.steal, r).safe;
    });
    EXPECT_EQ(counts[true], c.safe)
        << "steal " << static_cast<int>(c.steal) << " speed " << c.speed;
  }
}

// An r of 0.0 is safe and 0.999 is out for the steals used here. The other runners must stay where
// they are, and only a steal of home brings a run.
TEST(StealResult, RunnerMovesUpOrLeavesTheBases) {
  struct Case {
    const char* what;
    Bases before;
    StealBase steal;
    double r;
    Bases after;
    bool safe;
    int runs;
  } cases[] = {
      {"second stolen", On(2, 0, 0), StealBase::kSecond, 0.0, On(0, 2, 0), true, 0},
      {"third stolen", On(1, 2, 0), StealBase::kThird, 0.0, On(1, 0, 2), true, 0},
      {"home stolen", On(1, 0, 2), StealBase::kHome, 0.0, On(1, 0, 0), true, 1},
      {"caught at second", On(2, 0, 1), StealBase::kSecond, 0.999, On(0, 0, 1), false, 0},
      {"caught at home", On(0, 1, 2), StealBase::kHome, 0.999, On(0, 1, 0), false, 0},
  };
  for (const Case& c : cases) {
    Bases bases = c.before;
    FixedRandom random(c.r);
    StealOutcome outcome = StealResult(bases, c.steal, random);
    EXPECT_EQ(outcome.safe, c.safe) << c.what;
    EXPECT_EQ(outcome.runs, c.runs) << c.what;
    EXPECT_EQ(bases, c.after) << c.what;
    // One draw and no reseed, unlike the double, which reseeds before it draws.
    EXPECT_EQ(random.log(), "d") << c.what;
  }
}

}  // namespace
}  // namespace game

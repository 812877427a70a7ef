// The pitch outcome model: exact shares of every band by counting over an
// even grid of r, the hit chance arithmetic, and where each step reseeds.
#include "game/rules/pitch_outcome.h"

#include <gtest/gtest.h>

#include "tests/game/fake_random.h"

namespace game {
namespace {

using game_test::CountOverGrid;
using game_test::FixedRandom;

// Built at compile time and read-only, so the tests can share it without affecting each other. The
// zone test, the hit chance and the whole pitch take it; the contact, hit-or-out and kind draws
// work from their arguments alone.
constexpr GameTables kTables = LoadGameTables();

// The shares are written out by hand instead of read from kTables, so a changed table entry fails
// here. The seeded test below reads the table and would follow such a change.
TEST(StrikeZone, InTheZoneOnTheTablesShareOfNine) {
  // In-zone draws out of 9, by location (rows) and kind (fast, curve, change).
  const int expected[9][3] = {{5, 4, 4}, {7, 6, 6}, {5, 4, 4}, {7, 6, 6}, {8, 8, 8},
                              {7, 6, 6}, {4, 4, 4}, {7, 6, 6}, {4, 3, 4}};
  for (int location = 1; location <= 9; ++location) {
    for (int kind = 1; kind <= 3; ++kind) {
      Pitch pitch{static_cast<int16_t>(kind), static_cast<int16_t>(location)};
      // Nine even grid points give each d9 face once, so the count of true is the exact number of
      // ninths, with no tolerance needed.
      auto counts = CountOverGrid(9, [&](RandomSource& r) {
        return InStrikeZone(kTables, pitch, r);
      });
      EXPECT_EQ(counts[true], expected[location - 1][kind - 1])
          << "location " << location << " kind " << kind;
    }
  }
}

// The same rates from the program's own generator, close enough that a band
// one face too wide (a ninth) cannot pass.
TEST(StrikeZone, SeededGeneratorMatchesTheShares) {
  Random random = Random::Seeded(2024);
  for (int location = 1; location <= 9; ++location) {
    for (int kind = 1; kind <= 3; ++kind) {
      Pitch pitch{static_cast<int16_t>(kind), static_cast<int16_t>(location)};
      // At 9000 draws the standard error of a share is at most about 0.0053, so the 0.025 allowed
      // below is more than four of them, yet far less than a ninth (0.111).
      const int draws = 9000;
      int inZone = 0;
      for (int i = 0; i < draws; ++i) inZone += InStrikeZone(kTables, pitch, random);
      double share = kTables.StrikeZone(location, kind) / 9.0;
      EXPECT_NEAR(inZone / double(draws), share, 0.025)
          << "location " << location << " kind " << kind;
    }
  }
}

TEST(ContactCheck, ContactOnTheTypesShareOfNine) {
  const int expected[7] = {8, 6, 8, 6, 5, 5, 4};
  for (int type = 1; type <= 7; ++type) {
    auto counts = CountOverGrid(9, [&](RandomSource& r) { return ContactCheck(type, r); });
    EXPECT_EQ(counts[true], expected[type - 1]) << "type " << type;
  }
}

TEST(HitChance, SwingKindHeightAndOption) {
  struct Case {
    const char* what;
    // Locations run in rows of three: 1 to 3 high, 4 to 6 middle, 7 to 9 low.
    Pitch pitch;
    // The second number is the swing height: 1 high, 2 middle, 3 low, 0 for a steal. It is judged
    // against the row of the pitch.
    Swing swing;
    int type;
    bool eo;
    int w;
  } cases[] = {
      {"hard, high at a low fast ball", {kFastBall, 7}, {kHardSwing, 1}, 1, false, 200},
      {"the same with EO", {kFastBall, 7}, {kHardSwing, 1}, 1, true, 250},
      {"normal, right height", {kFastBall, 7}, {kNormalSwing, 3}, 1, false, 350},
      {"contact, one row off", {kCurveBall, 5}, {kContactSwing, 1}, 3, false, 430},
      {"steal height at the high row", {kFastBall, 2}, {kNormalSwing, 0}, 1, false, 360},
      {"steal height at the middle row", {kFastBall, 5}, {kNormalSwing, 0}, 1, false, 330},
      {"steal height at the low row", {kChangeUp, 9}, {kContactSwing, 0}, 7, false, 190},
      {"low swing at a high pitch", {kChangeUp, 1}, {kHardSwing, 3}, 7, true, 90},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HitChance(kTables, c.pitch, c.swing, c.type, c.eo), c.w) << c.what;
  }
}

// A hit is a d999 draw no greater than W, so W 300 gives 300 hits. W at or below 0 can never hit
// and W from 999 up always does; neither end needs clamping by the caller.
TEST(HitOrOut, HitOnWOutOf999AfterAReseed) {
  struct Case {
    int w;
    int hits;
  } cases[] = {{300, 300}, {1, 1}, {0, 0}, {-40, 0}, {999, 999}, {1049, 999}};
  for (const Case& c : cases) {
    auto counts = CountOverGrid(999, [&](RandomSource& r) { return HitOrOut(c.w, r); });
    EXPECT_EQ(counts[true], c.hits) << "W " << c.w;
  }
  FixedRandom random(0.5);
  HitOrOut(300, random);
  // S marks a reseed and d a draw, so this pins the reseed before the draw.
  EXPECT_EQ(random.log(), "Sd");
}

// Every row adds up to 99, one grid point per face. A contact swing leaves the singles alone and
// moves up to five faces from doubles to home runs: type 1 goes from 22 and 20 to 17 and 25, while
// type 7 has only four doubles to give and ends at 0 and 5.
TEST(DrawHitKind, SharesOutOf99ByTypeAndSwing) {
  struct Case {
    int type;
    int swing;
    int singles, doubles, homeRuns;
  } cases[] = {
      {1, kNormalSwing, 57, 22, 20},  {2, kHardSwing, 62, 19, 18},
      {3, kNormalSwing, 75, 18, 6},   {4, kNormalSwing, 69, 17, 13},
      {5, kHardSwing, 76, 15, 8},     {6, kNormalSwing, 84, 12, 3},
      {7, kNormalSwing, 94, 4, 1},    {1, kContactSwing, 57, 17, 25},
      {6, kContactSwing, 84, 7, 8},   {7, kContactSwing, 94, 0, 5},
  };
  for (const Case& c : cases) {
    auto counts = CountOverGrid(99, [&](RandomSource& r) {
      return DrawHitKind(c.type, c.swing, r);
    });
    EXPECT_EQ(counts[HitKind::kSingle], c.singles) << "type " << c.type << " swing " << c.swing;
    EXPECT_EQ(counts[HitKind::kDouble], c.doubles) << "type " << c.type << " swing " << c.swing;
    EXPECT_EQ(counts[HitKind::kHomeRun], c.homeRuns) << "type " << c.type << " swing " << c.swing;
  }
  FixedRandom random(0.5);
  DrawHitKind(1, kNormalSwing, random);
  EXPECT_EQ(random.log(), "Sd");
}

TEST(DrawOutKind, SevenEvenKindsWithoutReseed) {
  // Seven counts of 100 use up all 700 points, so no draw can fall outside kinds 1 to 7.
  auto counts = CountOverGrid(700, [](RandomSource& r) { return DrawOutKind(r); });
  ASSERT_EQ(counts.size(), 7u);
  for (int kind = 1; kind <= 7; ++kind) EXPECT_EQ(counts[kind], 100) << "kind " << kind;
  FixedRandom random(0.5);
  DrawOutKind(random);
  EXPECT_EQ(random.log(), "d");
}

// One fixed r feeds every draw of a pitch. With r 0.80, d9 is 8, which is in the zone (8 of 9) and
// contact for type 1 (also 8). The type is checked after the zone draw but before the contact
// draw, hence a single d for types 0 and 8. The kind of hit or out is not drawn here.
TEST(ThrowPitch, StepsInOrderWithTheReseedBeforeHitOrOut) {
  struct Case {
    double r;
    int type;
    PitchResult result;
    const char* draws;
  } cases[] = {
      {0.99, 1, PitchResult::kBall, "d"},
      {0.80, 7, PitchResult::kStrike, "dd"},  // d9 = 8: in the zone, past type 7's 4
      {0.05, 1, PitchResult::kHit, "ddSd"},
      {0.80, 1, PitchResult::kOut, "ddSd"},   // d999 = 800 beats W
      {0.05, 0, PitchResult::kBadHitterType, "d"},
      {0.05, 8, PitchResult::kBadHitterType, "d"},
      {0.99, 0, PitchResult::kBall, "d"},     // a ball never looks at the type
  };
  for (const Case& c : cases) {
    FixedRandom random(c.r);
    PitchResult result =
        ThrowPitch(kTables, {kFastBall, 5}, {kNormalSwing, 2}, c.type, false, random);
    EXPECT_EQ(result, c.result) << "r " << c.r << " type " << c.type;
    // The log catches an extra or missing draw even when the result is right; such a draw would
    // shift every later one in a seeded game.
    EXPECT_EQ(random.log(), c.draws) << "r " << c.r << " type " << c.type;
  }
}

}  // namespace
}  // namespace game

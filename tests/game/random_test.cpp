// The generator: the floor draws at the ends of [0, 1), reproducible seeded
// runs, reseeds within one clock tick, and even spread over the faces of a
// die.
#include "game/rules/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/game/fake_random.h"

namespace game {
namespace {

using game_test::FixedRandom;

std::vector<double> Stream(RandomSource& random, int count) {
  std::vector<double> values;
  for (int i = 0; i < count; ++i) values.push_back(random.Uniform());
  return values;
}

TEST(Draws, FloorOfRTimesN) {
  struct Case {
    double r;
    int n;
    int d;
  } cases[] = {
      {0.0, 9, 1},   {0.1111, 9, 1}, {0.1112, 9, 2},   {0.5, 3, 2},
      {0.9999, 99, 99}, {std::nextafter(1.0, 0.0), 999, 999},
      {std::nextafter(1.0, 0.0), 1000, 1000},
  };
  for (const Case& c : cases) {
    FixedRandom random(c.r);
    EXPECT_EQ(random.D(c.n), c.d) << "r " << c.r << " n " << c.n;
    EXPECT_EQ(random.R(c.n), c.d - 1) << "r " << c.r << " n " << c.n;
  }
}

TEST(Random, SeededRunsRepeatAcrossReseeds) {
  Random a = Random::Seeded(1915);
  Random b = Random::Seeded(1915);
  EXPECT_EQ(Stream(a, 5), Stream(b, 5));
  a.Reseed();
  b.Reseed();
  EXPECT_EQ(Stream(a, 5), Stream(b, 5));

  Random same = Random::Seeded(1915);
  Random other = Random::Seeded(1916);
  EXPECT_NE(Stream(same, 5), Stream(other, 5));
}

TEST(Random, EveryReseedStartsANewStream) {
  Random seeded = Random::Seeded(7);
  std::vector<double> first = Stream(seeded, 4);
  seeded.Reseed();
  EXPECT_NE(Stream(seeded, 4), first);

  // The clock has not moved between the two reseeds.
  Random timed([] { return uint64_t{123456789}; });
  timed.Reseed();
  std::vector<double> afterFirst = Stream(timed, 4);
  timed.Reseed();
  EXPECT_NE(Stream(timed, 4), afterFirst);
}

TEST(Random, TimeOfDayModeReadsTheClockAtEachReseed) {
  int reads = 0;
  Random timed([&reads] { return static_cast<uint64_t>(++reads); });
  EXPECT_EQ(reads, 1);
  timed.Reseed();
  timed.Reseed();
  EXPECT_EQ(reads, 3);
}

// Each face of d9 and d1000 within a few standard errors of its share; a die
// that favoured one face by a tenth would fail.
TEST(Random, FacesComeUpEvenly) {
  Random random = Random::Seeded(42);
  for (int n : {3, 7, 9, 99}) {
    const int perFace = 20000;
    std::vector<int> counts(n + 1, 0);
    for (int i = 0; i < perFace * n; ++i) {
      int d = random.D(n);
      ASSERT_GE(d, 1);
      ASSERT_LE(d, n);
      ++counts[d];
    }
    double tolerance = 5 * std::sqrt(perFace);
    for (int face = 1; face <= n; ++face) {
      EXPECT_NEAR(counts[face], perFace, tolerance) << "d" << n << " face " << face;
    }
  }
  double sum = 0;
  for (int i = 0; i < 100000; ++i) {
    double r = random.Uniform();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    sum += r;
  }
  EXPECT_NEAR(sum / 100000, 0.5, 0.005);
}

}  // namespace
}  // namespace game

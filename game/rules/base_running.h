// The runners on base and how they move: after a single, a double, a home
// run and a walk, and on a steal. A base holds the speed value of the runner
// standing there (0 when empty); a run scored comes back as a count, and the
// caller credits it to inningRuns and, for hits and walks, to the batter's
// runs batted in.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/rules/random.h"

namespace game {

struct Bases {
  // Index 0 first base, 1 second, 2 third.
  std::array<int16_t, 3> runner{};

  // Base 1 first, 2 second, 3 third.
  int16_t& at(int base) { return runner[base - 1]; }
  int16_t at(int base) const { return runner[base - 1]; }
  bool Occupied(int base) const { return at(base) != 0; }
  bool AnyOccupied() const { return Occupied(1) || Occupied(2) || Occupied(3); }
  void Clear() { runner = {}; }

  friend bool operator==(const Bases&, const Bases&) = default;
};

// stealBase: the base the runner comes from, 1 first ... 3 third, so the
// value names a steal of second, third or home.
enum class StealBase : int16_t { kSecond = 1, kThird = 2, kHome = 3 };

// Each returns the runs that scored on the play; every one of them is a run
// batted in for the batter.

// Third scores; a fast runner scores from second, else stops at third; a
// fast runner goes from first to third when third is free by then, else to
// second; the batter takes first.
int AdvanceOnSingle(Bases& bases, int16_t batterSpeed);

// Second and third score; a fast runner scores from first; any other runner
// there scores on d99 <= 40 after a reseed, else stops at third; the batter
// takes second.
int AdvanceOnDouble(Bases& bases, int16_t batterSpeed, RandomSource& random);

// Everyone on base and the batter score; the bases are emptied.
int AdvanceOnHomeRun(Bases& bases);

// Runners move only when forced; with the bases full the runner on third
// scores.
int ForceWalk(Bases& bases, int16_t batterSpeed);

// The steals the bases allow, in the order they are offered: home, third,
// second.
std::vector<StealBase> PossibleSteals(const Bases& bases);

// The highest floor(r x 1000) that is still safe for this runner.
int StealThresholdFor(StealBase steal, int16_t runnerSpeed);

struct StealOutcome {
  bool safe = false;
  int runs = 0;  // 1 for a stolen home; never a run batted in
};

// Draws floor(r x 1000) without a reseed. Safe: the runner moves up one base
// (home scores); caught: he is taken off his base.
StealOutcome StealResult(Bases& bases, StealBase steal, RandomSource& random);

}  // namespace game

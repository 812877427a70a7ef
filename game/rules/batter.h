// A batter as the ball game sees him: the fields of a club's batter record
// that a game reads or changes, in a plain aggregate the record files can be
// copied into and out of.
#pragma once

#include <array>
#include <cstdint>

namespace game {

inline constexpr int kClubSize = 9;

struct Batter {
  std::array<char, 18> name{};  // blank-padded, no terminator
  float battingAverage = 0.0f;
  int16_t hitterType = 0;  // 1..7
  int16_t speed = 0;       // 1 fast, 2 average
  int16_t singles = 0;
  int16_t doubles = 0;
  int16_t triples = 0;     // counted in the hits; no play adds to it
  int16_t homeRuns = 0;
  int16_t atBats = 0;
  int16_t runsBattedIn = 0;
};

// Nine batters in batting order: element 0 is order position 1.
using Club = std::array<Batter, kClubSize>;

constexpr int Hits(const Batter& batter) {
  return batter.singles + batter.doubles + batter.triples + batter.homeRuns;
}

}  // namespace game

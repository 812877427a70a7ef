// Where the counted figures of the records stop. Every figure a game adds
// to (a batter's at-bats and hits, a won-lost record, a club's sums) lives
// in a 16-bit field; past 32,767 it would wrap to a negative number. A
// season line takes a game's additions whole or not at all: when one of its
// figures would pass its limit, the line stays as it is, so its figures
// keep agreeing with each other (hits never pass at-bats). A sum over
// several records is taken wide and stopped at the limit.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace records {

// The largest figure a 16-bit field holds.
inline constexpr int64_t kFigureLimit = std::numeric_limits<int16_t>::max();

// One figure of a line and what is to be added to it (negative to take
// away), with the bounds the figure must stay within.
struct FigureAddition {
  int16_t& figure;
  int64_t added = 0;
  int64_t limit = kFigureLimit;
  int64_t floor = 0;
};

// Whether every figure of `line` stays within its bounds after its
// addition.
constexpr bool FitsWhole(std::initializer_list<FigureAddition> line) {
  for (const FigureAddition& a : line) {
    const int64_t sum = int64_t{a.figure} + a.added;
    // A figure already out of its bounds (a damaged record) may still move
    // towards them.
    if ((a.added > 0 && sum > a.limit) || (a.added < 0 && sum < a.floor)) return false;
  }
  return true;
}

// Adds every addition of `line` when the line takes them whole (FitsWhole),
// else changes nothing. True when added.
constexpr bool AddWhole(std::initializer_list<FigureAddition> line) {
  if (!FitsWhole(line)) return false;
  for (const FigureAddition& a : line) a.figure = static_cast<int16_t>(a.figure + a.added);
  return true;
}

// One figure of any width, such as a 32-bit count kept in a text file:
// added when the sum stays within floor to limit, else left as it is.
template <std::integral Figure>
constexpr bool AddWhole(Figure& figure, int64_t added,
                        int64_t limit = std::numeric_limits<Figure>::max(), int64_t floor = 0) {
  const int64_t sum = static_cast<int64_t>(figure) + added;
  if ((added > 0 && sum > limit) || (added < 0 && sum < floor)) return false;
  figure = static_cast<Figure>(sum);
  return true;
}

// A sum taken wide, stopped at the bounds of a 16-bit figure.
constexpr int16_t StoppedSum(int64_t sum, int64_t limit = kFigureLimit) {
  return static_cast<int16_t>(
      std::clamp<int64_t>(sum, std::numeric_limits<int16_t>::min(), limit));
}

}  // namespace records

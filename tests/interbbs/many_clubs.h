// Clubs of season-like figures for the league table's tests: small
// numbers, so that many clubs tie, and owners that repeat.
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "interbbs/standings_text.h"

namespace testing_support {

inline std::vector<interbbs::ClubStanding> ManyClubs(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> small(0, 12);
  std::vector<interbbs::ClubStanding> clubs;
  for (size_t k = 0; k < count; ++k) {
    const int atBats = 20 + small(random);
    clubs.push_back({"Club " + std::to_string(k % 50), small(random), small(random), atBats,
                     std::min(atBats, small(random)), small(random) / 4, small(random) / 8,
                     small(random)});
  }
  return clubs;
}

}  // namespace testing_support

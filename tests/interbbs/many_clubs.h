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
    // Figures a club could have: the receiver leaves out those it could not.
    const int atBats = 20 + small(random);
    const int wins = small(random), losses = small(random);
    const int hits = std::min(atBats, small(random));
    const int doubles = std::min(hits, small(random) / 4);
    const int homeRuns = std::min(hits - doubles, small(random) / 8);
    const int runs = std::max(homeRuns, small(random));
    clubs.push_back({"Club " + std::to_string(k % 50), wins, losses, atBats, hits, doubles,
                     homeRuns, runs});
  }
  return clubs;
}

}  // namespace testing_support

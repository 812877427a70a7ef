// The checks of another board's club figures.
#include "interbbs/club_figures.h"

namespace interbbs {

// Tests a club line figure by figure and returns the first contradiction it meets as a phrase, or
// an empty string when there is none. Negative values are ruled out first, so the comparisons and
// the sum after them work on figures of at least 0.
std::string ImpossibleFigures(const ClubStanding& c) {
  const std::pair<const char*, int32_t> figures[] = {
      {"wins", c.wins},         {"losses", c.losses},      {"at-bats", c.atBats},
      {"hits", c.hits},         {"doubles", c.doubles},    {"home runs", c.homeRuns},
      {"runs batted in", c.runs}};
  for (const auto& [name, value] : figures) {
    if (value < 0) return std::string("negative ") + name + " (" + std::to_string(value) + ")";
  }
  auto over = [](const char* more, int32_t a, const char* than, int32_t b) {
    return std::to_string(a) + " " + more + " but " + std::to_string(b) + " " + than;
  };
  if (c.hits > c.atBats) return over("hits", c.hits, "at-bats", c.atBats);
  if (c.doubles > c.hits) return over("doubles", c.doubles, "hits", c.hits);
  if (c.homeRuns > c.hits) return over("home runs", c.homeRuns, "hits", c.hits);
  // With 10 hits, 6 doubles and 5 home runs pass one by one, but their 11 do not fit.
  if (c.hits < kMostClubFigure && c.doubles + c.homeRuns > c.hits) {
    return over("doubles and home runs", c.doubles + c.homeRuns, "hits", c.hits);
  }
  if (c.homeRuns > c.runs) return over("home runs", c.homeRuns, "runs batted in", c.runs);
  return {};
}

}  // namespace interbbs

// Whether a club line of another board's standings could have come from
// games: every figure at least 0, hits no more than at-bats, doubles and
// home runs no more than hits, home runs no more than runs batted in (each
// home run bats its hitter in). Hits are the league table's: singles,
// doubles and home runs of the nine batters.
//
// The figures are 16-bit sums that stop at 32767 rather than wrap, so an
// honest club at that limit may show doubles and home runs that add up to
// more than its hits: the sum is held to the hits only while the hits are
// below the limit.
#pragma once

#include <string>

#include "interbbs/standings_text.h"

namespace interbbs {

// The highest figure a club line holds.
inline constexpr int32_t kMostClubFigure = 32767;

// Why the club's figures cannot be, or "" when they can.
std::string ImpossibleFigures(const ClubStanding& club);

}  // namespace interbbs

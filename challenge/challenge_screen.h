// The challenge screen, key C of the main menu while the league across
// boards is on: the caller picks one of the boards that sent rosters, then
// one of its clubs, each list ranked as the World league ranks them (most
// wins first, fewer losses first among equals, then by name) and paged 11
// rows at a time. A row is picked by its letter; N and P turn the pages, Q
// goes back (from the clubs to the boards, from the boards to the menu).
#pragma once

#include <optional>
#include <string>

#include "challenge/roster_source.h"

namespace door {
class Door;
}

namespace challenge {

struct PickedClub {
  RosterBoard board;
  RosterClub club;
};

// Nothing when the caller went back to the menu, or there was nothing to
// pick (he is told so).
std::optional<PickedClub> PickOpponent(door::Door& door, RosterSource& source,
                                       const std::string& league);

// The keys of the lists and the rows they fill.
inline constexpr int kFirstPickRow = 10;
inline constexpr int kRowsPerPage = 11;
inline constexpr char kNextPage = 'N';
inline constexpr char kPageBefore = 'P';
inline constexpr char kBack = 'Q';

}  // namespace challenge

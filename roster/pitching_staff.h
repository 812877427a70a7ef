// The pitching-staff screen: the caller's nine pitchers with their figures
// on the BO screen under their column heading, reordered two at a time the
// way the batting-order editor reorders batters, and the pitcher line
// formatter behind its rows.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "club/club_data.h"

namespace door {
class Door;
}

namespace roster {

// The fourteen column texts of a pitcher's row, in screen order: Ws, Ls,
// End, Av, Cnt, IP, HA, WA, Rs, K's, HR, ERA (5 characters), CG, ShO.
inline constexpr int kPitcherColumns = 14;
using PitcherLine = std::array<std::string, kPitcherColumns>;

PitcherLine FormatPitcherLine(const records::PitcherRecord& pitcher);

// Shows the staff and lets the caller exchange pitchers until ESC, then
// calls `save` (which writes the club) and returns. No pitcher's figures
// change.
void PitchingStaffScreen(door::Door& door, club::Staff& staff,
                         const std::function<void()>& save);

}  // namespace roster

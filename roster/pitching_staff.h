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

// `kept`: the board keeps pitching figures, and the ERA is worked out
// from the runs and innings (PitchingEraText). Otherwise every figure
// column shows kNotKept (the ERA's centred in its five characters) and
// only the ratings End, Av and Cnt are shown.
PitcherLine FormatPitcherLine(const records::PitcherRecord& pitcher, bool kept);
inline constexpr const char* kNotKept = "-";

// Row 23 under the table: who starts the next game where pitching is
// kept, that the figures are not kept where it is not.
inline constexpr int kStaffNoteRow = 23;
inline constexpr const char* kFiguresNotKeptText =
    "Pitching figures are not kept on this board.";

// Shows the staff and lets the caller exchange pitchers until ESC, then
// calls `save` (which writes the club) and returns. No pitcher's figures
// change; the starter's mark moves with its pitcher.
void PitchingStaffScreen(door::Door& door, club::Staff& staff,
                         const std::function<void()>& save, bool pitchingKept = false);

}  // namespace roster

// The season figures a game changes in a batter's record, the batting
// average, and the text forms in which averages (and a pitcher's ERA) are
// shown on the game's panel, the lineup editor, the staff screen and the
// league leaders.
#pragma once

#include <string>

#include "game/rules/batter.h"
#include "game/rules/pitch_outcome.h"

namespace game {

// hits / atBats in single precision, stored in the record, when the batter
// has hits. Without hits, or without at-bats to divide by (a record edited
// by hand), the stored value stays.
void RecomputeAverage(Batter& batter);

// The changes of a plate appearance. Each is taken whole or not at all: a
// change that would carry a figure of the batter's line past its limit
// leaves the line as it is and answers false (records/figure_limits.h).
//
// atBats + 1 at the start of a plate appearance. A plate appearance whose
// at-bat was not counted must count nothing else, so that hits never pass
// at-bats.
bool CountAtBat(Batter& batter);
// atBats - 1 when the plate appearance ends in a walk.
void CancelAtBat(Batter& batter);
// singles, doubles or homeRuns + 1, with the runs it drove in.
bool CountHit(Batter& batter, HitKind kind, int runs);
bool CreditRunsBattedIn(Batter& batter, int runs);

// The number in decimal: a blank before a non-negative number ("-" before a
// negative one), at most seven significant digits, no zero before the
// decimal point, never exponent notation: 0.25 " .25", 2/7 " .2857143",
// 0 " 0", 1 " 1", 0.005 " .005".
std::string NumberText(float value);

// The batter panel during a game, four characters or "1.000": ".250",
// ".285", ".000" for 0.
std::string PanelAverageText(float average);

// The batter line of the lineup editor, always five characters: " .250",
// " .000" for 0, "1.000" for 1.
std::string BatterLineAverageText(float average);

// A pitcher's ERA on the staff screen, five characters, built like the
// batter line; a whole number keeps its value (" 3.00", " 12.0").
std::string EraText(float era);

// A pitcher's ERA worked out from his runs and innings, where pitching is
// kept: five characters, two decimals (" 0.00", " 4.50", "13.50"), one
// above 99.99 ("108.0"), none above 999.9; " -.--" without innings (or
// with runs below 0).
std::string PitchingEraText(int runs, int innings);

// The league leaders' club average: ".250", ".333", ".000" for 0, "1.000"
// for 1.
std::string LeagueAverageText(float average);

}  // namespace game

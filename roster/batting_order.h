// The batting-order editor: the caller's nine batters with their season
// figures on the BO screen, reordered two at a time, and the batter line
// formatter that turns one batter record into the texts of its table row
// (and keeps the record's batting average up to date on the way).
#pragma once

#include <functional>
#include <string>

#include "club/club_data.h"

namespace door {
class Door;
}

namespace roster {

// The texts of one batter's row. The editor shows all but singles and
// triples.
struct BatterLine {
  std::string atBats;
  std::string average;  // always 5 characters: " .250", " .000", "1.000"
  std::string hitterType;
  std::string speed;
  std::string singles;
  std::string doubles;
  std::string triples;
  std::string homeRuns;
  std::string runsBattedIn;
};

// The row texts of `batter`. When he has hits, his battingAverage is first
// recomputed and stored back into the record.
BatterLine FormatBatterLine(records::BatterRecord& batter);

// Shows the batting order and lets the caller exchange batters until ESC,
// then calls `save` (which writes the club) and returns. Every row drawn
// brings its batter's average up to date in `club`.
void BattingOrderEditor(door::Door& door, club::Club& club,
                        const std::function<void()>& save);

}  // namespace roster

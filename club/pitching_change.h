// A pitcher's counting figures, how a game's line is added to them, and
// what a club change carries for the staff: the lines its games added to
// each pitcher (by name, as the batters' additions are) and the starter's
// mark. The mark is the record's word that the door wrote as 0 before
// pitching was kept: 1 on the pitcher who started the club's last game.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "club/club_data.h"
#include "records/record_types.h"

namespace club {

struct PlayerRef;

// What a pitcher has done, or what one game adds to it.
struct PitchingFigures {
  int wins = 0;
  int losses = 0;
  int innings = 0;
  int hits = 0;
  int walks = 0;
  int runs = 0;
  int strikeouts = 0;
  int homeRuns = 0;
  int completeGames = 0;
  int shutouts = 0;

  bool operator==(const PitchingFigures&) const = default;
};

PitchingFigures PitchingFiguresOf(const records::PitcherRecord& pitcher);

// Runs times nine over innings; 0 without innings.
float EarnedRunAverage(int runs, int innings);

// Adds `added` to the pitcher's figures and works out his ERA again. When
// any figure would pass what its field holds the line stops whole as it
// is (nothing is added) and the answer is false.
bool AddPitchingLine(records::PitcherRecord& pitcher, const PitchingFigures& added);

// Whether the pitcher carries the starter's mark.
inline bool StartedLast(const records::PitcherRecord& pitcher) { return pitcher.reserved32 != 0; }
inline void MarkStarter(records::PitcherRecord& pitcher, bool started) {
  pitcher.reserved32 = started ? 1 : 0;
}

// Slots 1 to 4 start games in turn; 5 to 9 relieve.
inline constexpr int kStartingPitchers = 4;

// The slot index (0 to 3) of the next game's starter: the slot after the
// marked starter's among slots 1 to 4, slot 1 when the marked pitcher
// stands in 5 to 9 or none is marked.
int NextStarter(const Staff& staff);

// What is wrong with a pitcher's figures for --check, "" when nothing: a
// figure below 0, more shutouts than complete games, more home runs than
// hits allowed, a starter's mark other than 0 or 1, or (with innings) an
// ERA that is not runs times nine over innings.
std::string PitchingFault(const records::PitcherRecord& pitcher);
// What --repair makes of them: figures below 0 to 0, shutouts and home
// runs down to what the complete games and hits allow, a mark other than
// 0 or 1 to 0 (the turn begins at slot 1), the ERA worked out again.
void MendPitching(records::PitcherRecord& pitcher);

// A pitcher's figures to add, and the pitcher named as in BatterAddition.
struct PitcherAddition {
  records::FixedText<18> name;
  int slot = 0;  // his slot in the staff the change was made on
  PitchingFigures added;
};

// What the staff of `now` gained since `saved`, pitcher by pitcher, and
// the marked starters of `now` (slots of `saved`) when the marks moved.
struct StaffChange {
  std::vector<PitcherAddition> added;
  std::optional<std::vector<PitcherAddition>> starters;  // figures unused
};
StaffChange StaffChangeSince(const Staff& saved, const Staff& now);

// Merges a staff change into the staff as it is on disk: each addition
// into the pitcher it names (none when he is gone), and, when the change
// moved the mark, the mark onto the starters it names and off every other
// pitcher.
void MergeStaffChange(const StaffChange& change, Staff& staff);

}  // namespace club

// Pitchers' figures, their lines added whole, and the staff's part of a
// club change.
#include "club/pitching_change.h"

#include <algorithm>
#include <limits>

#include "club/club_change.h"
#include "records/figure_limits.h"

namespace club {
namespace {

// The record's fields, each with the figure it holds, in one list for the
// reading, the limit test and the writing.
template <class Record, class Figures, class Visit>
void EachFigure(Record& record, Figures& figures, Visit visit) {
  // The ERA and the starter's mark are left out: they are not counts that can be added up. Record
  // may be const or not, so the same list serves reading and mending.
  visit(record.wins, figures.wins);
  visit(record.losses, figures.losses);
  visit(record.inningsPitched, figures.innings);
  visit(record.hitsAllowed, figures.hits);
  visit(record.walksAllowed, figures.walks);
  visit(record.runsAllowed, figures.runs);
  visit(record.strikeouts, figures.strikeouts);
  visit(record.homeRunsAllowed, figures.homeRuns);
  visit(record.completeGames, figures.completeGames);
  visit(record.shutouts, figures.shutouts);
}

PitchingFigures Difference(const PitchingFigures& now, const PitchingFigures& before) {
  // The values are matched to the fields by position, so their order must follow the declaration
  // of PitchingFigures; two swapped lines would still compile.
  return {now.wins - before.wins,
          now.losses - before.losses,
          now.innings - before.innings,
          now.hits - before.hits,
          now.walks - before.walks,
          now.runs - before.runs,
          now.strikeouts - before.strikeouts,
          now.homeRuns - before.homeRuns,
          now.completeGames - before.completeGames,
          now.shutouts - before.shutouts};
}

std::vector<PlayerRef> RefsOf(const std::vector<PitcherAddition>& additions) {
  std::vector<PlayerRef> refs;
  for (const PitcherAddition& addition : additions) {
    // The order is kept, so answer number a of a search with these refs belongs to additions[a].
    refs.push_back(PlayerRef{addition.name, addition.slot});
  }
  return refs;
}

}  // namespace

PitchingFigures PitchingFiguresOf(const records::PitcherRecord& pitcher) {
  PitchingFigures figures;
  EachFigure(pitcher, figures, [](int16_t field, int& figure) { figure = field; });
  return figures;
}

float EarnedRunAverage(int runs, int innings) {
  if (innings <= 0) return 0.0f;
  // Four runs in 12 innings give 4 * 9 / 12 = 3.0.
  return static_cast<float>(runs) * 9.0f / static_cast<float>(innings);
}

// A game's line is added whole or not at all, as the batters' lines are
// (records/figure_limits.h).
bool AddPitchingLine(records::PitcherRecord& pitcher, const PitchingFigures& added) {
  const bool whole = records::AddWhole({
      {pitcher.wins, added.wins},
      {pitcher.losses, added.losses},
      {pitcher.inningsPitched, added.innings},
      {pitcher.hitsAllowed, added.hits},
      {pitcher.walksAllowed, added.walks},
      {pitcher.runsAllowed, added.runs},
      {pitcher.strikeouts, added.strikeouts},
      {pitcher.homeRunsAllowed, added.homeRuns},
      {pitcher.completeGames, added.completeGames},
      {pitcher.shutouts, added.shutouts},
  });
  if (!whole) return false;
  // The ERA is worked out from the new totals, not averaged: 30 runs in 90 innings plus 3 in 9
  // give 33 * 9 / 99 = 3.0. A refused line leaves the old ERA standing.
  pitcher.era = EarnedRunAverage(pitcher.runsAllowed, pitcher.inningsPitched);
  return true;
}

int NextStarter(const Staff& staff) {
  for (int k = 0; k < kClubSize; ++k) {
    // The result is an index from 0, not a slot number. The first marked pitcher decides: the last
    // starting place wraps round to 0, and a mark on a reliever gives 0 too, as does a staff
    // without a mark.
    if (StartedLast(staff[k])) return k < kStartingPitchers ? (k + 1) % kStartingPitchers : 0;
  }
  return 0;
}

std::string PitchingFault(const records::PitcherRecord& pitcher) {
  std::string fault;
  auto add = [&fault](const std::string& what) { fault += (fault.empty() ? "" : ", ") + what; };
  PitchingFigures figures = PitchingFiguresOf(pitcher);
  int negative = 0;
  EachFigure(pitcher, figures, [&negative](int16_t field, int&) { negative += field < 0; });
  if (negative > 0) add("a figure below 0");
  if (pitcher.shutouts > pitcher.completeGames) add("more shutouts than complete games");
  if (pitcher.homeRunsAllowed > pitcher.hitsAllowed) add("more home runs than hits allowed");
  if (pitcher.reserved32 != 0 && pitcher.reserved32 != 1) {
    add("starter's mark " + std::to_string(pitcher.reserved32) + ", not 0 or 1");
  }
  // The exact comparison of floats relies on the stored ERA coming from the same function. Without
  // innings the ERA is not judged, and with a negative figure it is passed over, since that fault
  // is already reported.
  if (pitcher.inningsPitched > 0 && negative == 0 &&
      pitcher.era != EarnedRunAverage(pitcher.runsAllowed, pitcher.inningsPitched)) {
    add("an ERA that is not runs times nine over innings");
  }
  return fault;
}

void MendPitching(records::PitcherRecord& pitcher) {
  PitchingFigures unused;
  // Negatives are raised first because the caps below depend on it: 3 shutouts with -2 complete
  // games become 3 with 0, then 0 with 0. The ERA comes last, from the mended runs and innings.
  EachFigure(pitcher, unused, [](int16_t& field, int&) { field = std::max<int16_t>(field, 0); });
  pitcher.shutouts = std::min(pitcher.shutouts, pitcher.completeGames);
  pitcher.homeRunsAllowed = std::min(pitcher.homeRunsAllowed, pitcher.hitsAllowed);
  if (pitcher.reserved32 != 1) pitcher.reserved32 = 0;
  if (pitcher.inningsPitched > 0) {
    pitcher.era = EarnedRunAverage(pitcher.runsAllowed, pitcher.inningsPitched);
  }
}

StaffChange StaffChangeSince(const Staff& saved, const Staff& now) {
  std::vector<PlayerRef> refs;
  for (int k = 0; k < kClubSize; ++k) refs.push_back(PlayerRef{now[k].name, k + 1});
  // Pitchers are paired through their names rather than compared place by place, because the staff
  // may have been reordered since the save. from[k] is the index in the saved staff of the pitcher
  // now at k, or negative when he is not found.
  const std::vector<int> from = FindPitchers(saved, refs);
  StaffChange change;
  bool marksMoved = false;
  std::vector<PitcherAddition> starters;
  for (int k = 0; k < kClubSize; ++k) {
    const int s = from[static_cast<size_t>(k)];
    // The slot sent along is the one he had in the saved staff: a pitcher saved in slot 2 and now
    // in slot 6 is sent with slot 2. One without a match has only his present slot.
    const int slot = s >= 0 ? s + 1 : k + 1;
    if (StartedLast(now[k])) starters.push_back({now[k].name, slot, {}});
    // Without a saved record there is nothing to subtract from, so his figures are not sent; a
    // mark he carries still counts as a move.
    if (s < 0) {
      marksMoved = marksMoved || StartedLast(now[k]);
      continue;
    }
    marksMoved = marksMoved || StartedLast(now[k]) != StartedLast(saved[s]);
    const PitchingFigures added =
        Difference(PitchingFiguresOf(now[k]), PitchingFiguresOf(saved[s]));
    if (added != PitchingFigures{}) change.added.push_back({now[k].name, slot, added});
  }
  // The marks are sent as a full list or not at all. An absent list tells MergeStaffChange to
  // leave the marks on disk alone, whereas an empty one clears them all.
  if (marksMoved) change.starters = std::move(starters);
  return change;
}

void MergeStaffChange(const StaffChange& change, Staff& staff) {
  const std::vector<PlayerRef> refs = RefsOf(change.added);
  const std::vector<int> found = FindPitchers(staff, refs);
  for (size_t a = 0; a < change.added.size(); ++a) {
    if (found[a] >= 0) AddPitchingLine(staff[found[a]], change.added[a].added);
  }
  if (!change.starters) return;
  const std::vector<PlayerRef> starterRefs = RefsOf(*change.starters);
  const std::vector<int> marked = FindPitchers(staff, starterRefs);
  // Every mark is cleared before the listed ones are set, so a mark that passed from one pitcher
  // to another does not stay on both.
  for (records::PitcherRecord& pitcher : staff) MarkStarter(pitcher, false);
  for (int k : marked) {
    if (k >= 0) MarkStarter(staff[k], true);
  }
}

}  // namespace club

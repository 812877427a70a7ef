// Club changes: taken from what a call did, merged into records, applied
// to the files under the lock.
#include "club/club_change.h"

#include <algorithm>
#include <span>
#include <string>

#include "game/rules/batter.h"
#include "game/rules/statistics.h"
#include "records/figure_limits.h"

namespace club {
namespace {

BatterFigures Difference(const BatterFigures& now, const BatterFigures& before) {
  return {now.singles - before.singles, now.doubles - before.doubles,
          now.triples - before.triples, now.homeRuns - before.homeRuns,
          now.atBats - before.atBats,   now.runsBattedIn - before.runsBattedIn};
}

bool AnyBelow(const BatterFigures& figures, const BatterFigures& floor) {
  return figures.singles < floor.singles || figures.doubles < floor.doubles ||
         figures.triples < floor.triples || figures.homeRuns < floor.homeRuns ||
         figures.atBats < floor.atBats || figures.runsBattedIn < floor.runsBattedIn;
}

// The batter's line takes the additions whole, or stays as it is when one
// of its figures would pass its limit.
void Add(records::BatterRecord& batter, const BatterFigures& added) {
  records::AddWhole({{batter.singles, added.singles},
                     {batter.doubles, added.doubles},
                     {batter.triples, added.triples},
                     {batter.homeRuns, added.homeRuns},
                     {batter.atBats, added.atBats},
                     {batter.runsBattedIn, added.runsBattedIn}});
}

void RecomputeAverages(Club& club) {
  for (records::BatterRecord& batter : club) batter.battingAverage = RecomputedAverage(batter);
}

// The index in `club` of the player each ref names, -1 where none: the
// player of that name in the ref's own slot, else the first of that name
// no other ref has taken.
template <class Record>
std::vector<int> Resolve(const std::array<Record, kClubSize>& club,
                         std::span<const PlayerRef> refs) {
  std::vector<int> found(refs.size(), -1);
  std::array<bool, kClubSize> taken{};
  for (size_t r = 0; r < refs.size(); ++r) {
    const int k = refs[r].slot - 1;
    if (k >= 0 && k < kClubSize && !taken[k] && club[k].name == refs[r].name) {
      found[r] = k;
      taken[k] = true;
    }
  }
  for (size_t r = 0; r < refs.size(); ++r) {
    for (int k = 0; k < kClubSize && found[r] < 0; ++k) {
      if (!taken[k] && club[k].name == refs[r].name) {
        found[r] = k;
        taken[k] = true;
      }
    }
  }
  return found;
}

// The refs of `club`'s players by their slots in `club`.
template <class Record>
std::array<PlayerRef, kClubSize> RefsOf(const std::array<Record, kClubSize>& club) {
  std::array<PlayerRef, kClubSize> refs;
  for (int k = 0; k < kClubSize; ++k) refs[k] = PlayerRef{club[k].name, k + 1};
  return refs;
}

// Where each player of `now` stood in `saved`.
template <class Record>
std::vector<int> SavedSlots(const std::array<Record, kClubSize>& saved,
                            const std::array<Record, kClubSize>& now) {
  const std::array<PlayerRef, kClubSize> refs = RefsOf(now);
  return Resolve(saved, refs);
}

// Where each batter of `now` stood in `saved`. Two batters of one name
// are told apart by their slots, unless their figures say otherwise: a
// batter's figures only grow during a call, so when the caller moved one of
// them past the other, the batter of `saved` whose figures `now`'s has not
// reached is the other one.
std::vector<int> SavedSlots(const Club& saved, const Club& now) {
  const std::array<PlayerRef, kClubSize> refs = RefsOf(now);
  std::vector<int> found = Resolve(saved, refs);
  auto grewFrom = [&](int k, int s) { return !AnyBelow(FiguresOf(now[k]), FiguresOf(saved[s])); };
  for (int a = 0; a < kClubSize; ++a) {
    for (int b = a + 1; b < kClubSize; ++b) {
      const int sa = found[static_cast<size_t>(a)], sb = found[static_cast<size_t>(b)];
      if (sa < 0 || sb < 0 || now[a].name != now[b].name) continue;
      const bool mixedUp = !grewFrom(a, sa) || !grewFrom(b, sb);
      if (mixedUp && grewFrom(a, sb) && grewFrom(b, sa)) {
        std::swap(found[static_cast<size_t>(a)], found[static_cast<size_t>(b)]);
      }
    }
  }
  return found;
}

template <class Record>
std::optional<std::array<PlayerRef, kClubSize>> OrderSince(
    const std::array<Record, kClubSize>& now, const std::vector<int>& savedSlots) {
  bool moved = false;
  std::array<PlayerRef, kClubSize> order;
  for (int k = 0; k < kClubSize; ++k) {
    const int from = savedSlots[static_cast<size_t>(k)];
    moved = moved || from != k;
    order[k] = PlayerRef{now[k].name, from >= 0 ? from + 1 : k + 1};
  }
  if (!moved) return std::nullopt;
  return order;
}

std::vector<BatterAddition> AdditionsSince(const Club& saved, const Club& now) {
  const std::vector<int> from = SavedSlots(saved, now);
  std::vector<BatterAddition> additions;
  for (int k = 0; k < kClubSize; ++k) {
    const int s = from[static_cast<size_t>(k)];
    if (s < 0) continue;
    BatterFigures added = Difference(FiguresOf(now[k]), FiguresOf(saved[s]));
    if (added != BatterFigures{}) additions.push_back({PlayerRef{now[k].name, s + 1}, added});
  }
  return additions;
}

void AddFigures(Club& club, const std::vector<BatterAddition>& additions) {
  std::vector<PlayerRef> refs;
  for (const BatterAddition& addition : additions) refs.push_back(addition.batter);
  const std::vector<int> found = Resolve(club, refs);
  for (size_t a = 0; a < additions.size(); ++a) {
    if (found[a] >= 0) Add(club[found[a]], additions[a].added);
  }
}

// The club in the order given; players the order does not name keep their
// turn after those it does.
template <class Record>
void Reorder(std::array<Record, kClubSize>& club, const std::array<PlayerRef, kClubSize>& order) {
  const std::vector<int> found = Resolve(club, order);
  std::array<Record, kClubSize> ordered;
  std::array<bool, kClubSize> used{};
  std::array<bool, kClubSize> filled{};
  for (int k = 0; k < kClubSize; ++k) {
    const int from = found[static_cast<size_t>(k)];
    if (from < 0) continue;
    ordered[k] = club[from];
    used[from] = filled[k] = true;
  }
  int next = 0;
  for (int k = 0; k < kClubSize; ++k) {
    if (filled[k]) continue;
    while (used[next]) ++next;
    ordered[k] = club[next];
    used[next] = true;
  }
  club = ordered;
}

// botnine writes the nine starting batters with every figure zero: a club
// on disk below what the additions were made on has begun a new season.
bool NewSeasonSince(const Club& seen, const Club& onDisk) {
  for (int k = 0; k < kClubSize; ++k) {
    if (onDisk[k].name != seen[k].name) return true;
    if (AnyBelow(FiguresOf(onDisk[k]), FiguresOf(seen[k]))) return true;
  }
  return false;
}

// Where the club is saved: where USER.LST names it now, when that is a
// base a club can start at. --check --repair may have moved the club to a
// base of its own while the call ran, and the old one then belongs to
// another club.
int64_t ClubBase(const records::RecordFile<records::BatterRecord>& teams, int64_t loadedBase,
                 const std::optional<FoundCaller>& found) {
  if (loadedBase < 1 || !found) return loadedBase;
  const int64_t named = found->user.clubBaseRecord;
  return named >= 1 && named <= teams.RecordCount() + 1 ? named : loadedBase;
}

}  // namespace

BatterFigures FiguresOf(const records::BatterRecord& batter) {
  return {batter.singles, batter.doubles, batter.triples,
          batter.homeRuns, batter.atBats, batter.runsBattedIn};
}

float RecomputedAverage(const records::BatterRecord& record) {
  game::Batter batter;
  batter.battingAverage = record.battingAverage;
  batter.singles = record.singles;
  batter.doubles = record.doubles;
  batter.triples = record.triples;
  batter.homeRuns = record.homeRuns;
  batter.atBats = record.atBats;
  game::RecomputeAverage(batter);
  return batter.battingAverage;
}

std::vector<int> FindPitchers(const Staff& staff, std::span<const PlayerRef> refs) {
  return Resolve(staff, refs);
}

ClubChange ChangeSince(const ClubData& saved, const ClubData& now) {
  ClubChange change;
  change.batters = AdditionsSince(saved.userClub, now.userClub);
  change.battingOrder = OrderSince(now.userClub, SavedSlots(saved.userClub, now.userClub));
  change.staffOrder = OrderSince(now.userStaff, SavedSlots(saved.userStaff, now.userStaff));
  change.wins = now.currentUser.wins - saved.currentUser.wins;
  change.losses = now.currentUser.losses - saved.currentUser.losses;
  change.staff = StaffChangeSince(saved.userStaff, now.userStaff);
  std::vector<BatterAddition> computer = AdditionsSince(saved.computerClub, now.computerClub);
  if (!computer.empty()) change.computer = ComputerClubChange{saved.computerClub, computer};
  return change;
}

bool MergeClubChange(const ClubChange& change, Club& club, Staff& staff,
                     records::UserRecord& user, Club& computer) {
  AddFigures(club, change.batters);
  if (change.battingOrder) Reorder(club, *change.battingOrder);
  MergeStaffChange(change.staff, staff);
  if (change.staffOrder) Reorder(staff, *change.staffOrder);
  RecomputeAverages(club);
  records::AddWhole({{user.wins, change.wins}});
  records::AddWhole({{user.losses, change.losses}});
  const bool newSeason =
      change.TouchesComputer() && NewSeasonSince(change.computer->seen, computer);
  if (change.TouchesComputer() && !newSeason) {
    AddFigures(computer, change.computer->added);
    RecomputeAverages(computer);
  }
  return !newSeason;
}

AppliedChange ApplyClubChange(ClubFiles& files, std::string_view callerName, int64_t loadedBase,
                              const ClubChange& change) {
  files.LockAndRecover();

  // The records as they are now.
  std::optional<FoundCaller> found = FindCaller(files.users, callerName);
  AppliedChange applied;
  applied.base = ClubBase(files.teams, loadedBase, found);
  ClubData onDisk;
  LoadClub(files.teams, files.pitchers, static_cast<int32_t>(applied.base), onDisk);
  for (int k = 1; k <= kClubSize; ++k) onDisk.computerClub[k - 1] = files.botnine.Read(k);
  records::UserRecord user = found ? found->user : records::UserRecord{};

  // Merged, and the records that changed written as one change.
  const ClubData before = onDisk;
  const records::UserRecord userBefore = user;
  applied.computerDropped =
      !MergeClubChange(change, onDisk.userClub, onDisk.userStaff, user, onDisk.computerClub);
  using records::JournalTarget;
  std::vector<records::JournalRecord> changes;
  if (onDisk.userClub != before.userClub || onDisk.userStaff != before.userStaff) {
    AddClubRecords(changes, applied.base, onDisk);
  }
  if (found && user != userBefore) {
    changes.push_back(JournalOf(JournalTarget::kUsers, found->recordNumber, user));
  }
  if (onDisk.computerClub != before.computerClub) {
    for (int k = 1; k <= kClubSize; ++k) {
      changes.push_back(JournalOf(JournalTarget::kBotnine, k, onDisk.computerClub[k - 1]));
    }
  }
  if (!changes.empty()) files.Write(changes);

  applied.userClub = onDisk.userClub;
  applied.userStaff = onDisk.userStaff;
  applied.computerClub = onDisk.computerClub;
  if (found) applied.user = user;
  return applied;
}

}  // namespace club

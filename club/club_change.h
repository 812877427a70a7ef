// A club change: what games played somewhere add to a caller's club and to
// the computer club, and the orders the caller set, merged into the records
// as they lie on disk at the moment it is applied rather than written over
// them. Several nodes play at once, the same caller may be on two of them,
// and a result played on another board of the league reaches a local club
// while its owner plays: each of them describes what it changed as a
// ClubChange and hands it to ApplyClubChange, so that none of them undoes
// another's games. The save of a call (SaveClub) is one such user; the
// change it applies is what the call did since its last save that
// succeeded (ChangeSince).
//
// Batters and pitchers are named, not numbered: the batting-order editor
// and the staff screen move them between slots, and another node of the
// same caller may have moved them since. A name is fixed for the life of a
// club; a club holding one name twice is told apart by the slot.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "club/club_data.h"
#include "club/club_files.h"
#include "club/pitching_change.h"
#include "records/record_types.h"

namespace club {

// The counting figures of a batter, or what a game adds to them.
struct BatterFigures {
  int singles = 0;
  int doubles = 0;
  int triples = 0;
  int homeRuns = 0;
  int atBats = 0;
  int runsBattedIn = 0;

  bool operator==(const BatterFigures&) const = default;
};

BatterFigures FiguresOf(const records::BatterRecord& batter);

// The batter's average after the game rules' recomputation from his
// figures, which keeps the stored one while there is nothing to divide.
float RecomputedAverage(const records::BatterRecord& batter);

// A batter or pitcher as a change names him: his stored name, and the slot
// (1 to 9) he held in the club the change was made on, which settles which
// of two players of one name is meant.
struct PlayerRef {
  records::FixedText<18> name;
  int slot = 0;

  bool operator==(const PlayerRef&) const = default;
};

// Figures to add to one batter.
struct BatterAddition {
  PlayerRef batter;
  BatterFigures added;
};

// What games added to the computer club, and the club as they found it:
// a computer club on disk that no longer holds those figures (a batter's
// figure below them, another name in a slot) has been reset by botnine to
// a new season since, and the additions, which belong to the old season,
// are dropped.
struct ComputerClubChange {
  Club seen{};
  std::vector<BatterAddition> added;
};

struct ClubChange {
  // Additions to the caller's batters.
  std::vector<BatterAddition> batters;
  // Games won and lost to add to the caller's record in USER.LST.
  int wins = 0;
  int losses = 0;
  // The caller's batting order and pitching staff, slot 1 first, when he
  // set one; the last order applied wins.
  std::optional<std::array<PlayerRef, kClubSize>> battingOrder;
  std::optional<std::array<PlayerRef, kClubSize>> staffOrder;
  std::optional<ComputerClubChange> computer;
  // What the caller's games added to his pitchers, and the starter's mark.
  StaffChange staff;

  // Whether it adds anything to the computer club.
  bool TouchesComputer() const { return computer && !computer->added.empty(); }
};

// What `now` holds that `saved` did not: the figures each batter of both
// clubs gained, the lines each pitcher gained and the starter's mark when
// it moved, the won-lost record gained, and the batting order and staff
// when they differ from `saved`'s. `saved` is the data as last loaded or
// saved, so refs name the players by their slots there.
ClubChange ChangeSince(const ClubData& saved, const ClubData& now);

// Merges `change` into records in memory: the additions into the batters
// they name (a batter no longer there gets none), the staff's change (see
// MergeStaffChange), the orders, the won-lost
// record, and the batting averages recomputed from the merged figures: all
// of the caller's club, and of the computer club when it gained figures.
// A batter's line, and each half of the won-lost record, takes its
// additions whole or stays as it is when a figure would pass the limit of
// its 16-bit field (records/figure_limits.h). Returns false when the
// computer club had been reset since the change was made, so its additions
// were dropped.
bool MergeClubChange(const ClubChange& change, Club& club, Staff& staff,
                     records::UserRecord& user, Club& computer);

// The index (0 to 8) in `staff` of the pitcher each ref names, -1 where
// none, found as the batters of a change are found.
std::vector<int> FindPitchers(const Staff& staff, std::span<const PlayerRef> refs);

// The records as ApplyClubChange left them on disk.
struct AppliedChange {
  Club userClub{};
  Staff userStaff{};
  Club computerClub{};
  int64_t base = 0;                         // where the caller's club lies
  std::optional<records::UserRecord> user;  // none when no record carried the name
  bool computerDropped = false;             // the computer club began a new season
};

// Takes the USER.LST lock on `files` (held until the caller closes them),
// finishes or drops a journal a stopped process left, reads the caller's
// club, his USER.LST record (found by `callerName`) and the computer club
// as they are now, merges `change` into them and writes the records that
// differ from the disk's as one change through the journal. The club is
// read at the base USER.LST names for the caller, or at `loadedBase` when
// no record names him (then the won-lost record is not kept). Throws DataFileError with nothing written
// when a file refuses.
AppliedChange ApplyClubChange(ClubFiles& files, std::string_view callerName, int64_t loadedBase,
                              const ClubChange& change);

}  // namespace club

// Creating a first-time caller's club: nine batters and nine pitchers with
// the built-in names and random ratings, written behind the last club, and
// the caller's UserRecord written behind the last caller.
//
// Two lines of the board may create clubs at the same moment. Creation
// therefore holds an exclusive lock on USER.LST from reading the file
// lengths until every record is written, and looks for the caller once more
// under that lock: when another process has just created this caller's
// club, that club is loaded instead of a second one being made. The
// records are written as one change through the journal, so a creation
// killed at any instant leaves either the whole club or none of it.
//
// A new club never takes records anyone may still own: its base lies past
// the end of TEAMS.DAT and PITCHERS.DAT (a torn last record included) and
// past the last club any USER.LST record names, so a TEAMS.DAT restored
// from an older copy cannot hand a new caller an existing caller's club.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "club/club_data.h"

namespace club {

// One uniform draw in [0, 1) from a generator the caller has seeded.
using UniformDraw = std::function<double()>;

enum class NewClubResult {
  kCreated,  // a new club was written for the caller
  kFound,    // the caller's club already existed and was loaded
};

// Fills userClub and userStaff with the names and ratings of a new club,
// drawing four times per slot, slots 1 to 9: batter hitterType, batter
// speed, pitcher endurance, pitcher cnt.
void FillNewClub(const UniformDraw& draw, ClubData& data);

// The farthest base a club of USER.LST can lie at: one club per caller
// past the end of the files (`filesEnd`, in records). A base further out is
// not a club but a damaged record, and following it would leave a hole of
// gigabytes in TEAMS.DAT.
inline int64_t FarthestClubBase(int64_t filesEnd, int64_t callers) {
  return filesEnd + callers * kClubSize + 1;
}

// The first record of a new club: past every record of TEAMS.DAT and
// PITCHERS.DAT and past every club USER.LST names.
int64_t NextClubBase(const records::RecordFile<records::BatterRecord>& teams,
                     const records::RecordFile<records::PitcherRecord>& pitchers,
                     const records::RecordFile<records::UserRecord>& users);

// Creates the caller's club (FillNewClub, then the records on disk) and sets
// currentUser, or loads the club when the caller turns out to have one.
// On a file error nothing of the new club stays on disk and DataFileError
// is thrown.
NewClubResult CreateNewClub(const std::filesystem::path& gameDir,
                            std::string_view callerName,
                            const UniformDraw& draw, ClubData& data);

}  // namespace club

// The club data that a call works on, and the operations that move it
// between memory and the data files: loading the computer club and a
// caller's club, finding a caller in USER.LST, the club save and the
// season test. Every function takes the game directory, so tests can run on
// a directory of their own; failures of the files throw DataFileError.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "records/record_file.h"
#include "records/record_types.h"

namespace club {

inline constexpr int kClubSize = 9;          // players per club and per staff
inline constexpr int kUserNameLength = 25;   // stored length of a caller's name
inline constexpr int16_t kSeasonAtBats = 622;  // past this, the season is over

using Club = std::array<records::BatterRecord, kClubSize>;
using Staff = std::array<records::PitcherRecord, kClubSize>;

// The in-memory club data, kept for the whole call. Slot k (1 to 9) is
// index k - 1.
struct ClubData {
  Club userClub{};      // the caller's batters in batting order
  Staff userStaff{};    // the caller's pitchers
  Club computerClub{};  // "Byte Bombers" in batting order
  records::UserRecord currentUser{};
};

// A caller's record in USER.LST and its record number there.
struct FoundCaller {
  int32_t recordNumber = 0;
  records::UserRecord user;
};

// Whether `user` belongs to the caller: its name trimmed of blanks equals
// callerName cut to 25 characters and trimmed the same way; case matters.
bool IsCaller(const records::UserRecord& user, std::string_view callerName);

// The first record of USER.LST, counting from 1, that belongs to the caller.
std::optional<FoundCaller> FindCaller(const records::RecordFile<records::UserRecord>& users,
                                      std::string_view callerName);
std::optional<FoundCaller> FindCaller(const std::filesystem::path& gameDir,
                                      std::string_view callerName);

// computerClub = records 1 to 9 of BOTNINE.DAT (empty records where the
// file holds none).
void LoadComputerClub(const std::filesystem::path& gameDir, ClubData& data);

// The computer club's season is over when any batter has more than 622 at
// bats.
bool SeasonOver(const Club& computerClub);

// userClub and userStaff = records base to base + 8 of TEAMS.DAT and
// PITCHERS.DAT. A club may reach past the end of the files (those records
// read as zero bytes), but must start no later than right behind the last
// record of TEAMS.DAT: any other base throws DataFileError.
void LoadClub(const records::RecordFile<records::BatterRecord>& teams,
              const records::RecordFile<records::PitcherRecord>& pitchers, int32_t base,
              ClubData& data);

// Finds the caller and loads the club: currentUser, userClub and userStaff.
// False, with data unchanged, when the caller has no club yet.
bool LoadCallerClub(const std::filesystem::path& gameDir,
                    std::string_view callerName, ClubData& data);

// Saves what the call changed since `saved` (the data as the call loaded
// it, or as its last save that succeeded left it): the figures its games
// added to each batter of the caller's club and of the computer club, the
// games it won and lost, and the batting order and staff when the caller
// changed them. They are merged into the records as they are on disk (see
// ApplyClubChange in club/club_change.h), so that another node's save of
// the same caller or of the computer club meanwhile is kept, and written
// as one change through the journal under the USER.LST lock: a kill at any
// instant leaves every club wholly as before or wholly saved. Afterwards
// `data` and `saved` both hold the merged records. When the save fails
// (DataFileError, nothing written) both stay as they were, so the next
// save still carries the changes.
struct SavedClub {
  // False when no USER.LST record carried the caller's name, so the
  // won-lost record was not kept (the next save tries again).
  bool recordKept = false;
  // True when botnine had begun a new season of the computer club since
  // the call loaded it, so the call's figures for the old one were dropped.
  bool computerSeasonBegun = false;
};
SavedClub SaveClub(const std::filesystem::path& gameDir, ClubData& data, ClubData& saved,
                   std::string_view callerName);

}  // namespace club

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

// Writes everything back: userClub and userStaff at currentUser's
// clubBaseRecord (or at the base the caller's USER.LST record names now,
// when a repair moved the club during the call), the caller's wins and
// losses into the caller's own record of USER.LST (found again by name;
// nothing else of it changes, and nothing is written there when it is not
// found), and computerClub to records 1 to 9
// of BOTNINE.DAT. All four files are opened before the first write, and
// the records are written as one change through the journal under the
// USER.LST lock: a kill at any instant leaves the caller's club and the
// computer club each wholly as before or wholly saved. When a write fails,
// the records already written are put back as they were before the
// DataFileError is thrown. Returns false when the club was saved but no
// USER.LST record carried the caller's name, so the won-lost record was
// not kept.
bool SaveClub(const std::filesystem::path& gameDir, const ClubData& data,
              std::string_view callerName);

}  // namespace club

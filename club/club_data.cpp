// Loading, finding and saving club data.
#include "club/club_data.h"

#include <algorithm>
#include <string>
#include <vector>

#include "club/club_files.h"
#include "door/text.h"

namespace club {
namespace {

// Where the club is saved: where USER.LST names it now, when that is a
// base a club can start at. --check --repair may have moved the club to a
// base of its own while the call ran, and the old one then belongs to
// another club. A club never loaded (base 0) is saved nowhere.
int64_t SaveBase(const records::RecordFile<records::BatterRecord>& teams, int64_t loadedBase,
                 const std::optional<FoundCaller>& found) {
  if (loadedBase < 1 || !found) return loadedBase;
  const int64_t named = found->user.clubBaseRecord;
  return named >= 1 && named <= teams.RecordCount() + 1 ? named : loadedBase;
}

}  // namespace

bool IsCaller(const records::UserRecord& user, std::string_view callerName) {
  return user.userName.Trimmed() == door::TrimBlanks(callerName.substr(0, kUserNameLength));
}

std::optional<FoundCaller> FindCaller(const records::RecordFile<records::UserRecord>& users,
                                      std::string_view callerName) {
  // Runs of records rather than one read each: a caller near the end of a
  // league of ten thousand is found in twenty reads.
  constexpr int32_t kUsersPerRead = 512;
  const int64_t count = users.RecordCount();
  for (int64_t first = 1; first <= count; first += kUsersPerRead) {
    const int64_t n = std::min<int64_t>(kUsersPerRead, count - first + 1);
    std::vector<records::UserRecord> run = users.ReadRange(first, n);
    for (int64_t k = 0; k < n; ++k) {
      if (IsCaller(run[static_cast<size_t>(k)], callerName)) {
        return FoundCaller{static_cast<int32_t>(first + k), run[static_cast<size_t>(k)]};
      }
    }
  }
  return std::nullopt;
}

std::optional<FoundCaller> FindCaller(const std::filesystem::path& gameDir,
                                      std::string_view callerName) {
  records::RecordFile<records::UserRecord> users(gameDir / records::kUserFile);
  return FindCaller(users, callerName);
}

void LoadComputerClub(const std::filesystem::path& gameDir, ClubData& data) {
  records::RecordFile<records::BatterRecord> botnine(gameDir / records::kBotnineFile);
  for (int k = 1; k <= kClubSize; ++k) data.computerClub[k - 1] = botnine.Read(k);
  botnine.Close();
}

bool SeasonOver(const Club& computerClub) {
  for (const records::BatterRecord& batter : computerClub) {
    if (batter.atBats > kSeasonAtBats) return true;
  }
  return false;
}

void LoadClub(const records::RecordFile<records::BatterRecord>& teams,
              const records::RecordFile<records::PitcherRecord>& pitchers, int32_t base,
              ClubData& data) {
  // Clubs are only ever added right behind the last one. A base past that
  // comes from a damaged USER.LST; saving the club there would leave a
  // hole of empty clubs in TEAMS.DAT, gigabytes of them for a wild number,
  // that every league table after it would have to read.
  int64_t teamsRecords = teams.RecordCount();
  if (base < 1 || base > teamsRecords + 1) {
    throw records::DataFileError(teams.path().string() + ": no club can start at record " +
                        std::to_string(base) + " of " + std::to_string(teamsRecords));
  }
  for (int k = 1; k <= kClubSize; ++k) {
    data.userClub[k - 1] = teams.Read(base + k - 1);
    data.userStaff[k - 1] = pitchers.Read(base + k - 1);
  }
}

bool LoadCallerClub(const std::filesystem::path& gameDir,
                    std::string_view callerName, ClubData& data) {
  std::optional<FoundCaller> found = FindCaller(gameDir, callerName);
  if (!found) return false;
  records::RecordFile<records::BatterRecord> teams(gameDir / records::kTeamsFile);
  records::RecordFile<records::PitcherRecord> pitchers(gameDir / records::kPitchersFile);
  ClubData loaded = data;
  LoadClub(teams, pitchers, found->user.clubBaseRecord, loaded);
  loaded.currentUser = found->user;
  data = loaded;
  return true;
}

bool SaveClub(const std::filesystem::path& gameDir, const ClubData& data,
              std::string_view callerName) {
  // Every file is opened first, so one that cannot be opened stops the
  // save before anything is written.
  ClubFiles files(gameDir);
  files.LockAndRecover();

  using records::JournalTarget;
  std::optional<FoundCaller> found = FindCaller(files.users, callerName);
  const int64_t base = SaveBase(files.teams, data.currentUser.clubBaseRecord, found);
  std::vector<records::JournalRecord> changes;
  // The caller's batters and pitchers at their own record numbers.
  AddClubRecords(changes, base, data);
  // Only the won-lost record of the caller's record changes.
  if (found) {
    records::UserRecord onDisk = found->user;
    onDisk.wins = data.currentUser.wins;
    onDisk.losses = data.currentUser.losses;
    changes.push_back(JournalOf(JournalTarget::kUsers, found->recordNumber, onDisk));
  }
  // The computer club, rewritten whole.
  for (int k = 1; k <= kClubSize; ++k) {
    changes.push_back(JournalOf(JournalTarget::kBotnine, k, data.computerClub[k - 1]));
  }
  files.Write(changes);
  files.Close();
  return found.has_value();
}

}  // namespace club

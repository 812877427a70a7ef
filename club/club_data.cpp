// Loading, finding and saving club data.
#include "club/club_data.h"

#include <algorithm>
#include <string>
#include <vector>

#include "club/club_change.h"
#include "club/club_files.h"
#include "door/text.h"

namespace club {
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

SavedClub SaveClub(const std::filesystem::path& gameDir, ClubData& data, ClubData& saved,
                   std::string_view callerName) {
  // Every file is opened first, so one that cannot be opened stops the
  // save before anything is written.
  ClubFiles files(gameDir);
  const AppliedChange applied = ApplyClubChange(files, callerName, data.currentUser.clubBaseRecord,
                                                ChangeSince(saved, data));
  // The merged records are on disk now, whatever the close below says:
  // the call goes on with them, and its next save counts from them.
  data.userClub = saved.userClub = applied.userClub;
  data.userStaff = saved.userStaff = applied.userStaff;
  data.computerClub = saved.computerClub = applied.computerClub;
  // Without the caller's record the won-lost record was not kept: the
  // next save tries again. The club stays where it was saved, even when
  // USER.LST names a base no club can start at.
  if (applied.user) data.currentUser = saved.currentUser = *applied.user;
  data.currentUser.clubBaseRecord = saved.currentUser.clubBaseRecord =
      static_cast<int32_t>(applied.base);
  files.Close();
  return {applied.user.has_value(), applied.computerDropped};
}

}  // namespace club

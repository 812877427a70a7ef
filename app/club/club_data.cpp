// Loading, finding and saving club data, and reading COMPARM.DAT.
#include "app/club/club_data.h"

#include "app/club/club_files.h"
#include "door/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

namespace app {
namespace {

std::string_view TrimBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The start of a small text file, as far as anyone needs; throws when it
// cannot be opened or read, or is no regular file (a FIFO would hang the
// open, /dev/zero would never end).
std::string ReadSmallFile(const std::filesystem::path& path) {
  constexpr size_t kLongestSettings = 4096;
  std::string why;
  std::optional<std::string> text = door::ReadRegularFile(path.string(), kLongestSettings, &why);
  if (!text) throw DataFileError(path.string() + ": cannot read: " + why);
  return *text;
}

// The whole number at the start of a line after blanks; 0 when there is
// none or it does not fit an int16.
int16_t LineNumber(std::string_view line) {
  size_t i = line.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  bool negative = line[i] == '-';
  if (line[i] == '-' || line[i] == '+') ++i;
  long value = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    value = value * 10 + (line[i] - '0');
    if (value > 32768) return 0;
  }
  if (negative) value = -value;
  return value > 32767 ? 0 : static_cast<int16_t>(value);
}

}  // namespace

bool IsCaller(const UserRecord& user, std::string_view callerName) {
  std::string stored = user.userName.Text();
  return TrimBlanks(stored) == TrimBlanks(callerName.substr(0, kUserNameLength));
}

std::optional<FoundCaller> FindCaller(const RecordFile<UserRecord>& users,
                                      std::string_view callerName) {
  // Runs of records rather than one read each: a caller near the end of a
  // league of ten thousand is found in twenty reads.
  constexpr int32_t kUsersPerRead = 512;
  const int64_t count = users.RecordCount();
  for (int64_t first = 1; first <= count; first += kUsersPerRead) {
    const int64_t n = std::min<int64_t>(kUsersPerRead, count - first + 1);
    std::vector<UserRecord> run = users.ReadRange(first, n);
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
  RecordFile<UserRecord> users(gameDir / kUserFile);
  return FindCaller(users, callerName);
}

void LoadComputerClub(const std::filesystem::path& gameDir, ClubData& data) {
  RecordFile<BatterRecord> botnine(gameDir / kBotnineFile);
  for (int k = 1; k <= kClubSize; ++k) data.computerClub[k - 1] = botnine.Read(k);
  botnine.Close();
}

bool SeasonOver(const Club& computerClub) {
  for (const BatterRecord& batter : computerClub) {
    if (batter.atBats > kSeasonAtBats) return true;
  }
  return false;
}

void LoadClub(const RecordFile<BatterRecord>& teams,
              const RecordFile<PitcherRecord>& pitchers, int32_t base,
              ClubData& data) {
  // Clubs are only ever added right behind the last one. A base past that
  // comes from a damaged USER.LST; saving the club there would leave a
  // hole of empty clubs in TEAMS.DAT, gigabytes of them for a wild number,
  // that every league table after it would have to read.
  int64_t teamsRecords = teams.RecordCount();
  if (base < 1 || base > teamsRecords + 1) {
    throw DataFileError(teams.path().string() + ": no club can start at record " +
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
  RecordFile<BatterRecord> teams(gameDir / kTeamsFile);
  RecordFile<PitcherRecord> pitchers(gameDir / kPitchersFile);
  ClubData loaded = data;
  LoadClub(teams, pitchers, found->user.clubBaseRecord, loaded);
  loaded.currentUser = found->user;
  data = loaded;
  return true;
}

void SaveClub(const std::filesystem::path& gameDir, const ClubData& data,
              std::string_view callerName) {
  // Every file is opened first, so one that cannot be opened stops the
  // save before anything is written.
  ClubFiles files(gameDir);
  files.LockAndRecover();

  const int64_t base = data.currentUser.clubBaseRecord;
  std::vector<JournalRecord> records;
  // The caller's batters and pitchers at their own record numbers.
  for (int k = 1; k <= kClubSize; ++k) {
    records.push_back(JournalOf(JournalTarget::kTeams, base + k - 1, data.userClub[k - 1]));
  }
  for (int k = 1; k <= kClubSize; ++k) {
    records.push_back(JournalOf(JournalTarget::kPitchers, base + k - 1, data.userStaff[k - 1]));
  }
  // Only the won-lost record of the caller's record changes.
  if (std::optional<FoundCaller> found = FindCaller(files.users, callerName)) {
    UserRecord onDisk = found->user;
    onDisk.wins = data.currentUser.wins;
    onDisk.losses = data.currentUser.losses;
    records.push_back(JournalOf(JournalTarget::kUsers, found->recordNumber, onDisk));
  }
  // The computer club, rewritten whole.
  for (int k = 1; k <= kClubSize; ++k) {
    records.push_back(JournalOf(JournalTarget::kBotnine, k, data.computerClub[k - 1]));
  }
  files.Write(records);
  files.Close();
}

CommSettings ReadCommSettings(const std::filesystem::path& gameDir) {
  std::string text = ReadSmallFile(gameDir / kCommSettingsFile);
  std::string_view rest(text);
  size_t end = rest.find('\n');
  std::string_view first = rest.substr(0, end);
  std::string_view second =
      end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  second = second.substr(0, second.find('\n'));
  return CommSettings{LineNumber(first), LineNumber(second)};
}

}  // namespace app

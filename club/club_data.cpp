// Loading, finding and saving club data.
#include "club/club_data.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <system_error>
#include <vector>

namespace club {
namespace {

std::string_view TrimBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The records a club save has written over, with what they held before.
// A save that fails part-way puts them back, so the files are as they were
// and not half of the club old and half new. Records the save added past a
// file's end are whole and stay.
class SaveUndo {
 public:
  void Add(std::function<void()> putBack) { steps_.push_back(std::move(putBack)); }
  // Best effort, last write first: the error that stopped the save is the
  // one reported.
  void PutBack() noexcept {
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
      try {
        (*step)();
      } catch (const records::DataFileError&) {
      }
    }
  }

 private:
  std::vector<std::function<void()>> steps_;
};

template <class Record>
void WriteUndoably(records::RecordFile<Record>& file, int32_t number, const Record& record,
                   SaveUndo& undo) {
  if (file.ByteLength() >= int64_t{number} * static_cast<int64_t>(Record::kSize)) {
    undo.Add([&file, number, old = file.Read(number)] { file.Write(number, old); });
  }
  file.Write(number, record);
}

}  // namespace

bool IsCaller(const records::UserRecord& user, std::string_view callerName) {
  std::string stored = user.userName.Text();
  return TrimBlanks(stored) == TrimBlanks(callerName.substr(0, kUserNameLength));
}

std::optional<FoundCaller> FindCaller(const records::RecordFile<records::UserRecord>& users,
                                      std::string_view callerName) {
  // Runs of records rather than one read each: a caller near the end of a
  // league of ten thousand is found in twenty reads.
  constexpr int32_t kUsersPerRead = 512;
  const int32_t count = users.RecordCount();
  for (int32_t first = 1; first <= count; first += kUsersPerRead) {
    const int32_t n = std::min(kUsersPerRead, count - first + 1);
    std::vector<records::UserRecord> run = users.ReadRange(first, n);
    for (int32_t k = 0; k < n; ++k) {
      if (IsCaller(run[static_cast<size_t>(k)], callerName)) {
        return FoundCaller{first + k, run[static_cast<size_t>(k)]};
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
  int32_t teamsRecords = teams.RecordCount();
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

void SaveClub(const std::filesystem::path& gameDir, const ClubData& data,
              std::string_view callerName) {
  // Every file is opened first, so one that cannot be opened stops the
  // save before anything is written.
  int32_t base = data.currentUser.clubBaseRecord;
  records::RecordFile<records::BatterRecord> teams(gameDir / records::kTeamsFile);
  records::RecordFile<records::PitcherRecord> pitchers(gameDir / records::kPitchersFile);
  records::RecordFile<records::UserRecord> users(gameDir / records::kUserFile);
  records::RecordFile<records::BatterRecord> botnine(gameDir / records::kBotnineFile);

  SaveUndo undo;
  try {
    // The caller's batters and pitchers at their own record
    // numbers.
    for (int k = 1; k <= kClubSize; ++k) {
      WriteUndoably(teams, base + k - 1, data.userClub[k - 1], undo);
      WriteUndoably(pitchers, base + k - 1, data.userStaff[k - 1], undo);
    }
    // Only the won-lost record of the caller's record changes.
    if (std::optional<FoundCaller> found = FindCaller(users, callerName)) {
      records::UserRecord onDisk = found->user;
      onDisk.wins = data.currentUser.wins;
      onDisk.losses = data.currentUser.losses;
      WriteUndoably(users, found->recordNumber, onDisk, undo);
    }
    // The computer club, rewritten whole.
    for (int k = 1; k <= kClubSize; ++k) {
      WriteUndoably(botnine, k, data.computerClub[k - 1], undo);
    }
  } catch (const records::DataFileError&) {
    undo.PutBack();
    throw;
  }
  teams.Close();
  pitchers.Close();
  users.Close();
  botnine.Close();
}

}  // namespace club

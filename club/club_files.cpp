// The club files opened together, the lock and the journal over them.
#include "club/club_files.h"

#include <system_error>

namespace club {

using records::JournalState;
using records::kBotnineFile;
using records::kJournalFile;
using records::kPitchersFile;
using records::kTeamsFile;
using records::kUserFile;

ClubFiles::ClubFiles(std::filesystem::path gameDir)
    : teams(gameDir / kTeamsFile),
      pitchers(gameDir / kPitchersFile),
      users(gameDir / kUserFile),
      botnine(gameDir / kBotnineFile),
      gameDir_(std::move(gameDir)) {}

records::JournalFiles ClubFiles::journalFiles() {
  return {&teams.raw(), &pitchers.raw(), &users.raw(), &botnine.raw()};
}

JournalState ClubFiles::LockAndRecover() {
  users.Lock();
  return records::RecoverJournal(gameDir_, journalFiles());
}

void ClubFiles::Write(const std::vector<records::JournalRecord>& changes) {
  records::WriteThroughJournal(gameDir_, journalFiles(), changes);
}

void ClubFiles::Close() {
  teams.Close();
  pitchers.Close();
  botnine.Close();
  users.Close();
}

JournalState RecoverClubFiles(const std::filesystem::path& gameDir) {
  std::error_code error;
  std::filesystem::path dir = gameDir.empty() ? std::filesystem::path(".") : gameDir;
  if (!std::filesystem::exists(dir / kJournalFile, error)) return JournalState::kNone;
  ClubFiles files(dir);
  JournalState state = files.LockAndRecover();
  files.Close();
  return state;
}

}  // namespace club

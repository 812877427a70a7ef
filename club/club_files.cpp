// The club files opened together, the lock and the journal over them.
#include "club/club_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "door/regular_file.h"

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

ClubReadLock::ClubReadLock(const std::filesystem::path& gameDir)
    : fd_(door::OpenWrittenFile(
          ((gameDir.empty() ? std::filesystem::path(".") : gameDir) / kUserFile).string(),
          O_RDONLY)) {
  if (fd_ < 0) return;
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  while (::fcntl(fd_, F_OFD_SETLKW, &lock) != 0 && errno == EINTR) {
  }
}

ClubReadLock::~ClubReadLock() {
  if (fd_ >= 0) ::close(fd_);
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

std::string_view RecoveryNote(JournalState state) {
  switch (state) {
    case JournalState::kWhole:
      return "finished the club change a stopped node left in BALLGAME.JNL";
    case JournalState::kTorn:
      return "dropped the torn BALLGAME.JNL of a stopped node; no record was written";
    case JournalState::kNone:
      break;
  }
  return {};
}

}  // namespace club

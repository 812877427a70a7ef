// The club files opened together, the lock and the journal over them.
#include "club/club_files.h"

#include <fcntl.h>
#include <sys/stat.h>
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

// The pointers go into this object's own files, so the result may be used only while the ClubFiles
// lives. Their order is teams, pitchers, users, botnine.
records::JournalFiles ClubFiles::journalFiles() {
  return {&teams.raw(), &pitchers.raw(), &users.raw(), &botnine.raw()};
}

JournalState ClubFiles::LockAndRecover() {
  // The lock comes before the look at the journal: a node that is still writing holds it, so a
  // journal found once it is granted was left behind and is not one in use.
  users.Lock();
  const JournalState state = records::RecoverJournal(gameDir_, journalFiles());
  // Cut after the journal's recovery: a record it finished at the end is
  // whole by then.
  userBytesCut_ = 0;
  const int64_t length = users.ByteLength();
  const int64_t piece = length % static_cast<int64_t>(records::UserRecord::kSize);
  // A piece of 28 bytes is cut, one of 29 stays as a torn caller's record, and a remainder of 0
  // means the file ends on a whole record.
  if (piece > 0 && piece < static_cast<int64_t>(kUserNameAndBase)) {
    users.Truncate(length - piece);
    users.Sync();
    userBytesCut_ = piece;
  }
  return state;
}

void ClubFiles::Write(const std::vector<records::JournalRecord>& changes) {
  records::WriteThroughJournal(gameDir_, journalFiles(), changes);
}

void ClubFiles::Close() {
  teams.Close();
  pitchers.Close();
  botnine.Close();
  // USER.LST goes last because closing it drops the lock; the other three are closed while no
  // other node can begin a change.
  users.Close();
}

ClubReadLock::ClubReadLock(const std::filesystem::path& gameDir)
    : fd_(door::OpenWrittenFile(
          ((gameDir.empty() ? std::filesystem::path(".") : gameDir) / kUserFile).string(),
          O_RDONLY)) {
  if (fd_ < 0) return;
  // The zeroed start and length make the lock cover the whole file however far it grows, and an
  // open file description's lock requires the zeroed pid.
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  // Only a wait broken by a signal is tried again; any other error ends the loop without a lock.
  while (::fcntl(fd_, F_OFD_SETLKW, &lock) != 0 && errno == EINTR) {
  }
}

ClubReadLock::~ClubReadLock() {
  if (fd_ >= 0) ::close(fd_);
}

Recovery RecoverClubFiles(const std::filesystem::path& gameDir) {
  std::error_code error;
  std::filesystem::path dir = gameDir.empty() ? std::filesystem::path(".") : gameDir;
  struct stat users {};
  const bool tornUsers =
      ::lstat((dir / kUserFile).c_str(), &users) == 0 &&
      users.st_size % static_cast<off_t>(records::UserRecord::kSize) != 0;
  const bool journal =
      std::filesystem::exists(std::filesystem::symlink_status(dir / kJournalFile, error));
  // This look is made without the lock and only decides whether to take it. LockAndRecover
  // examines both files afresh, so when another node has mended them meanwhile the Recovery comes
  // back empty. A torn piece of 29 bytes or more also leads to the lock, but nothing is cut for
  // it.
  if (!tornUsers && !journal) return {};
  ClubFiles files(dir);
  Recovery recovery;
  recovery.journal = files.LockAndRecover();
  recovery.userBytesCut = files.userBytesCut();
  files.Close();
  return recovery;
}

std::string RecoveryNote(const Recovery& recovery) {
  std::string note;
  switch (recovery.journal) {
    case JournalState::kWhole:
      note = "finished the club change a stopped node left in BALLGAME.JNL";
      break;
    case JournalState::kTorn:
      note = "dropped the torn BALLGAME.JNL of a stopped node; no record was written";
      break;
    case JournalState::kNone:
      break;
  }
  if (recovery.userBytesCut > 0) {
    if (!note.empty()) note += "; ";
    note += "cut the " + std::to_string(recovery.userBytesCut) +
            (recovery.userBytesCut == 1 ? " byte" : " bytes") +
            " at the end of USER.LST, too short to be a caller's record";
  }
  return note;
}

}  // namespace club

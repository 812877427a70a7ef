// The four club files of a game directory (TEAMS.DAT, PITCHERS.DAT,
// USER.LST, BOTNINE.DAT) opened together for a change under the lock.
//
// Every change to the clubs (a save, a new club, a repair) takes the lock
// on USER.LST, first finishes or drops a journal that a killed node left,
// and then writes its records through the journal, so that a kill at any
// instant leaves every club whole. Readers take no lock, but for the few
// that read every club at once (ClubReadLock).
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "club/club_data.h"
#include "records/journal.h"
#include "records/record_file.h"
#include "records/record_types.h"

namespace club {

// A piece of a USER.LST record at the end of the file at least this long
// holds a name and a base: it is a caller's record, torn. A shorter one is
// no caller's and is cut off.
inline constexpr size_t kUserNameAndBase = 29;

class ClubFiles {
 public:
  // Opens the four files, TEAMS.DAT first; none is locked yet.
  explicit ClubFiles(std::filesystem::path gameDir);

  // Waits for the lock, then finishes or drops a leftover journal and cuts
  // a piece at the end of USER.LST too short to be a caller's record (so a
  // new caller's record is never written after it). The lock is held until
  // the files are closed; USER.LST must not be opened anywhere else in the
  // process meanwhile, since closing that descriptor would drop the lock.
  records::JournalState LockAndRecover();
  // The bytes the last LockAndRecover cut from USER.LST's end.
  int64_t userBytesCut() const { return userBytesCut_; }
  // Writes the records as one change (see WriteThroughJournal).
  void Write(const std::vector<records::JournalRecord>& changes);
  // Closes all four, dropping the lock; reports a failed close.
  void Close();

  const std::filesystem::path& gameDir() const { return gameDir_; }
  records::JournalFiles journalFiles();

  records::RecordFile<records::BatterRecord> teams;
  records::RecordFile<records::PitcherRecord> pitchers;
  records::RecordFile<records::UserRecord> users;
  records::RecordFile<records::BatterRecord> botnine;

 private:
  std::filesystem::path gameDir_;
  int64_t userBytesCut_ = 0;
};

// A change's journal records are made with records::JournalOf.
using records::JournalOf;

// Adds the journal records of a caller's club at `base`: its nine batters
// to TEAMS.DAT, then its nine pitchers to PITCHERS.DAT.
inline void AddClubRecords(std::vector<records::JournalRecord>& changes, int64_t base,
                           const ClubData& data) {
  for (int k = 1; k <= kClubSize; ++k) {
    changes.push_back(JournalOf(records::JournalTarget::kTeams, base + k - 1, data.userClub[k - 1]));
  }
  for (int k = 1; k <= kClubSize; ++k) {
    changes.push_back(
        JournalOf(records::JournalTarget::kPitchers, base + k - 1, data.userStaff[k - 1]));
  }
}

// Held while a reader that takes in many clubs at once (--check, the
// standings for other boards) reads the files: a change of the clubs holds
// the USER.LST lock alone, so while this shared lock lives none is half way
// through them. It is an open file description's lock, so closing another
// descriptor of USER.LST in the process keeps it; and one the process must
// not hold while it takes the lock of a change itself. Without a USER.LST
// there is nothing to wait for, and a lock the system refuses leaves the
// read unguarded, as readers were before.
class ClubReadLock {
 public:
  explicit ClubReadLock(const std::filesystem::path& gameDir);
  ~ClubReadLock();
  ClubReadLock(const ClubReadLock&) = delete;
  ClubReadLock& operator=(const ClubReadLock&) = delete;

 private:
  int fd_;
};

// What RecoverClubFiles found and did.
struct Recovery {
  records::JournalState journal = records::JournalState::kNone;
  int64_t userBytesCut = 0;  // a torn piece cut from USER.LST's end
};

// At start-up, before anything reads the clubs: when a journal or a torn
// piece of a USER.LST record too short to be one is there, takes the lock,
// finishes or drops the journal and cuts the piece.
Recovery RecoverClubFiles(const std::filesystem::path& gameDir);

// The door log's words for what RecoverClubFiles found; empty when it
// found nothing to do.
std::string RecoveryNote(const Recovery& recovery);

}  // namespace club

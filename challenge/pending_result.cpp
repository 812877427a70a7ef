// Pending results and their recovery.
#include "challenge/pending_result.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "challenge/line_fields.h"
#include "challenge/result_mail.h"
#include "club/club_data.h"
#include "door/regular_file.h"
#include "door/shown_name.h"
#include "interbbs/durable_file.h"
#include "records/record_file.h"

namespace challenge {

namespace {

// Keeps a challenge result and the save of its game in step across a crash. The constructor takes
// the shared lock and writes the .PND; the caller then saves the club and ends with Commit or
// Drop, each of which releases the lock. An object destroyed without either leaves its .PND for
// RecoverPendingResults, which takes the lock alone and compares the games count in the file with
// the caller's record. The open lock descriptor also marks the object as unfinished.
constexpr std::string_view kPendingFirstLine = "ballgame pending result 1\n";
constexpr const char* kPendingLock = "CHALLPND.LCK";

std::filesystem::path Outbox(const std::filesystem::path& gameDir) {
  const std::filesystem::path outbox = gameDir / kResultOutbox;
  std::error_code error;
  std::filesystem::create_directory(outbox, error);
  if (error || std::filesystem::is_symlink(outbox)) {
    throw std::runtime_error(outbox.string() + ": cannot be used as the results' outbox");
  }
  return outbox;
}

// CHALLPND.LCK in the game directory, held as `how` (LOCK_SH, or LOCK_EX |
// LOCK_NB); -1 when a lock alone was asked and another holds it.
int TakeLock(const std::filesystem::path& outbox, int how) {
  const std::string file = (outbox.parent_path() / kPendingLock).string();
  std::string why;
  bool busy = false;
  const int fd = door::LockWrittenFile(file, how, &why, &busy);
  // Only a busy lock comes back as -1; any other failure throws, so a caller cannot mistake it for
  // another node at work.
  if (fd < 0 && !busy) throw std::runtime_error(file + ": " + why);
  return fd;
}

std::filesystem::path FinalFile(const std::filesystem::path& outbox, const std::string& pending) {
  // Cuts the four bytes of ".PND", so "17.PND" becomes "17.RES"; the name must have that ending.
  return outbox / (pending.substr(0, pending.size() - 4) + ".RES");
}

}  // namespace

PendingResult::PendingResult(const std::filesystem::path& gameDir, const ChallengeResult& result,
                             std::string_view callerName, int32_t gamesAfter)
    : gameDir_(gameDir), resultText_(EncodeResult(result)) {
  const std::filesystem::path outbox = Outbox(gameDir);
  // The lock comes before the file: a .PND visible without it could be judged by a recovery while
  // the save is still to come.
  lock_ = TakeLock(outbox, LOCK_SH);
  pending_ = outbox / (std::to_string(result.id) + ".PND");
  // The destructor does not run when a constructor throws, so the lock has to be closed here.
  try {
    interbbs::WriteFileWhole(pending_, std::string(kPendingFirstLine) + "games: " +
                                           std::to_string(gamesAfter) + " " +
                                           std::string(callerName) + "\n" + resultText_);
  } catch (...) {
    ::close(lock_);
    throw;
  }
}

PendingResult::~PendingResult() {
  if (lock_ >= 0) ::close(lock_);
}

void PendingResult::Commit() {
  // After Commit or Drop `lock_` is -1, and a further call of either does nothing.
  if (lock_ < 0) return;
  const std::filesystem::path outbox = pending_.parent_path();
  // The .RES is written before the .PND goes, so a stop in between loses nothing: recovery writes
  // the same text to the same name. If this write throws, the .PND stays and the destructor frees
  // the lock.
  interbbs::WriteFileWhole(FinalFile(outbox, pending_.filename().string()), resultText_);
  std::error_code error;
  std::filesystem::remove(pending_, error);
  ::close(lock_);
  lock_ = -1;
}

void PendingResult::Drop() {
  if (lock_ < 0) return;
  std::error_code error;
  std::filesystem::remove(pending_, error);
  // The removal must outlast a crash. A .PND waiting for 6 games that came back after a failed
  // save would seem to have landed once the caller's next game made his total 6.
  records::SyncDirectory(pending_.parent_path());
  ::close(lock_);
  lock_ = -1;
}

std::vector<std::string> RecoverPendingResults(const std::filesystem::path& gameDir) {
  std::vector<std::string> notes;
  const std::filesystem::path outbox = gameDir / kResultOutbox;
  std::error_code error;
  if (!std::filesystem::is_directory(outbox, error) || std::filesystem::is_symlink(outbox, error)) {
    return notes;
  }
  std::vector<std::filesystem::path> pending;
  for (std::filesystem::directory_iterator it(outbox, error), end; !error && it != end;
       it.increment(error)) {
    if (it->path().filename().string().ends_with(".PND") && it->is_regular_file(error) &&
        !it->is_symlink(error)) {
      pending.push_back(it->path());
    }
  }
  if (pending.empty()) return notes;
  // Writers share this lock from before the .PND is written until they finish, so getting it alone
  // means no save is under way.
  const int lock = TakeLock(outbox, LOCK_EX | LOCK_NB);
  if (lock < 0) return notes;  // another node's save is running
  for (const std::filesystem::path& file : pending) {
    const std::string shown = door::ShownName(file.filename().string(), door::ShownOn::kLogText);
    // The extra 128 bytes cover the two lines ahead of the result: 26 for the first, and 44 for
    // the games line with a ten-digit count and a 25-byte name.
    std::optional<std::string> text = interbbs::ReadFileWhole(file, kMaxResultBytes + 128);
    std::string_view rest = text ? std::string_view(*text) : std::string_view();
    bool landed = false;
    std::string_view resultText;
    if (rest.starts_with(kPendingFirstLine)) {
      rest.remove_prefix(kPendingFirstLine.size());
      const size_t end = rest.find('\n');
      if (rest.starts_with("games: ") && end != std::string_view::npos) {
        // Skips the 7 bytes of "games: ", so "games: 6 Joe Caller" yields 6 and "Joe Caller".
        LineFields fields(rest.substr(7, end - 7));
        const std::optional<int64_t> games = fields.Number(0, INT32_MAX);
        const std::string caller(fields.Rest());
        resultText = rest.substr(end + 1);
        if (games && DecodeResult(resultText).result) {
          std::optional<club::FoundCaller> found = club::FindCaller(gameDir, caller);
          // At least, not exactly, because the caller may have finished more games since. With 6
          // awaited, a record of 3-3 has landed and 3-2 has not.
          landed = found && found->user.wins + found->user.losses >= *games;
        }
      }
    }
    if (landed) {
      // Written before the .PND is removed, so a recovery that is itself stopped here can simply
      // run again.
      interbbs::WriteFileWhole(FinalFile(outbox, file.filename().string()), resultText);
      notes.push_back("kept for the mail the challenge result " + shown +
                      " a stopped node left pending: its game was saved");
    } else {
      notes.push_back("dropped the challenge result " + shown +
                      " a stopped node left pending: its game was not saved");
    }
    std::filesystem::remove(file, error);
  }
  // The removals are made durable while the lock is still held, before a new result can be
  // pending.
  records::SyncDirectory(outbox);
  ::close(lock);
  return notes;
}

}  // namespace challenge

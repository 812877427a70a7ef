// Reading and writing LEAGUE.DAT.
#include "interbbs/league_store.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "interbbs/durable_file.h"
#include "interbbs/standings_packet.h"
#include "records/record_file.h"

namespace interbbs {

namespace {

constexpr std::string_view kFirstLine = "ballgame league 1";
constexpr int64_t kMaxBoards = 1000;
constexpr const char* kNewFile = "LEAGUE.NEW";
constexpr const char* kBackupLink = "LEAGUE.BAK.NEW";

[[noreturn]] void Fail(const std::string& what, int error) {
  throw LeagueFileError(what + ": " + std::strerror(error));
}

// True when the file holds a whole store (its CRC line matches).
bool Whole(const std::filesystem::path& file) {
  std::optional<std::string> text = ReadFileWhole(file);
  if (!text) return false;
  try {
    DecodeLeagueStore(*text);
    return true;
  } catch (const LeagueFileError&) {
    return false;
  }
}

}  // namespace

BoardStandings* LeagueStore::Find(const FtnAddress& address) {
  for (BoardStandings& b : boards) {
    if (b.address == address) return &b;
  }
  return nullptr;
}

void LeagueStore::Replace(BoardStandings standings) {
  if (BoardStandings* old = Find(standings.address)) {
    *old = std::move(standings);
    return;
  }
  boards.push_back(std::move(standings));
  std::sort(boards.begin(), boards.end(),
            [](const BoardStandings& a, const BoardStandings& b) { return a.address < b.address; });
}

std::string EncodeLeagueStore(const LeagueStore& store) {
  std::string text(kFirstLine);
  text += "\nsent: " + std::to_string(store.sentSequence) +
          "\nboards: " + std::to_string(store.boards.size()) + "\n";
  for (const BoardStandings& b : store.boards) {
    text += "board: " + b.address.Text() + "\nname: " + b.board +
            "\nsequence: " + std::to_string(b.sequence) +
            (b.epoch > 0 ? "\nepoch: " + std::to_string(b.epoch) : "") +
"\ntime: " + IsoTime(b.time) +
            "\nclubs: " + std::to_string(b.clubs.size()) + "\n";
    for (const ClubStanding& club : b.clubs) text += ClubLine(club);
  }
  return WithCrc(std::move(text));
}

LeagueStore DecodeLeagueStore(std::string_view bytes) {
  LineReader reader(bytes);
  LeagueStore store;
  reader.TakeFixed(kFirstLine);
  store.sentSequence = reader.TakeNumber("sent", 0, INT64_MAX).value_or(0);
  int64_t boards = reader.TakeNumber("boards", 0, kMaxBoards).value_or(0);
  for (int64_t k = 0; k < boards && reader.ok(); ++k) {
    BoardStandings b;
    std::optional<std::string_view> address = reader.Take("board");
    if (address) b.address = ParseFtnAddress(*address).value_or(FtnAddress{});
    if (address && b.address.zone == 0) reader.Refuse("no zone:net/node address");
    b.board = std::string(reader.Take("name").value_or(""));
    b.sequence = reader.TakeNumber("sequence", 0, INT64_MAX).value_or(0);
    if (reader.PeekKey("epoch")) b.epoch = reader.TakeNumber("epoch", 1, INT32_MAX).value_or(0);
    std::optional<std::string_view> time = reader.Take("time");
    if (time) b.time = ParseIsoTime(*time).value_or(0);
    int64_t clubs = reader.TakeNumber("clubs", 0, kMaxSentClubs).value_or(0);
    for (int64_t c = 0; c < clubs && reader.ok(); ++c) {
      if (std::optional<ClubStanding> club = reader.TakeClub()) b.clubs.push_back(*club);
    }
    store.boards.push_back(std::move(b));
  }
  if (!reader.AtEnd()) throw LeagueFileError(reader.refusal());
  return store;
}

LeagueStoreRead ReadLeagueStore(const std::filesystem::path& gameDir) {
  const std::filesystem::path file = gameDir / kLeagueFile;
  std::optional<std::string> text = ReadFileWhole(file);
  if (!text) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return {};
    throw LeagueFileError(std::string(kLeagueFile) + " cannot be read");
  }
  try {
    return {DecodeLeagueStore(*text), {}};
  } catch (const LeagueFileError& damage) {
    std::optional<std::string> backup = ReadFileWhole(gameDir / kLeagueBackupFile);
    try {
      if (backup) {
        return {DecodeLeagueStore(*backup), std::string(kLeagueFile) + " is damaged (" +
                                                damage.what() + "): read " +
                                                kLeagueBackupFile + ", the table before it"};
      }
    } catch (const LeagueFileError&) {
    }
    throw LeagueFileError(std::string(kLeagueFile) + " is damaged (" + damage.what() +
                          ") and there is no whole " + kLeagueBackupFile);
  }
}

void WriteLeagueStore(const std::filesystem::path& gameDir, const LeagueStore& store) {
  const std::filesystem::path file = gameDir / kLeagueFile;
  const std::filesystem::path newFile = gameDir / kNewFile;
  const std::string bytes = EncodeLeagueStore(store);

  // The new table, whole and on the disk, before any name points at it.
  try {
    RefuseLink(file);
    RefuseLink(gameDir / kLeagueBackupFile);
    WriteSyncedFile(newFile, bytes);
  } catch (const std::runtime_error& error) {
    throw LeagueFileError(error.what());
  }

  // The present table, when whole, becomes LEAGUE.BAK; a damaged one never
  // replaces the whole backup.
  const std::filesystem::path link = gameDir / kBackupLink;
  if (Whole(file)) {
    ::unlink(link.c_str());
    if (::link(file.c_str(), link.c_str()) == 0) {
      ::rename(link.c_str(), (gameDir / kLeagueBackupFile).c_str());
    }
  }
  if (::rename(newFile.c_str(), file.c_str()) != 0) {
    int error = errno;
    ::unlink(newFile.c_str());
    Fail("cannot put " + file.string() + " in place", error);
  }
  records::SyncDirectory(gameDir);
}

LeagueLock::LeagueLock(const std::filesystem::path& gameDir) {
  const std::filesystem::path file = gameDir / "LEAGUE.LCK";
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) Fail("cannot open " + file.string(), errno);
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      int error = errno;
      ::close(fd_);
      Fail("cannot lock " + file.string(), error);
    }
  }
}

LeagueLock::~LeagueLock() { ::close(fd_); }

}  // namespace interbbs

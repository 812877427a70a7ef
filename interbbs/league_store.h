// The league table in the game directory: the standings taken from every
// other board (each board's clubs as its last packet had them, with that
// packet's sequence number and time) and the sequence number of this
// board's last send. It is kept in two kinds of binary file, little-endian
// throughout, so that a receive rewrites only the boards that changed and
// the World league reads a million clubs in bounded memory:
//
//   LEAGUE/NNNNNNNN.BRD   one board file per board (NNNNNNNN its number in
//                         hex): a 64-byte header, the board's clubs as
//                         40-byte records in its packet's order, then the
//                         board's best clubs (kTopClubs at most) by wins and
//                         by batting average, copies of its records, made
//                         when the packet was taken. The header holds the
//                         board's address, sequence, time and counts, the
//                         CRC-32 of the clubs, of the best clubs and of
//                         itself.
//   LEAGUE.DAT            the index: a 48-byte header (a version and the
//                         sizes of the header and of an entry, so that later
//                         versions can add fields that older readers pass
//                         over; the last send's sequence; the next board
//                         file's number), one 112-byte entry per board in
//                         order of address (address, sequence, time, board
//                         file, clubs, their CRC, total wins and losses,
//                         name, epoch), and the CRC-32 of all of it at the
//                         end.
//
// A club record: the owner's length (1 to 25), the owner padded with zeros
// to 25 bytes, then wins, losses, at-bats, hits, doubles, home runs and
// runs batted in as 16-bit numbers.
//
// Nothing is ever written in place. A board's new standings go to a board
// file of a new number (written, synced, renamed into place); then a new
// index naming it is written and synced as LEAGUE.NEW, the present index
// (when whole) becomes LEAGUE.BAK and LEAGUE.NEW is renamed to LEAGUE.DAT.
// Only then are the board files that neither LEAGUE.DAT nor LEAGUE.BAK
// names removed. A kill at any moment thus leaves LEAGUE.DAT and LEAGUE.BAK
// each naming whole board files. A table is used only when its index passes
// its CRC and every board file it names is there, as long as the index
// says and with a header that passes its CRC and matches the index; else
// LEAGUE.BAK, the table before it, is read. The clubs' and best clubs' CRCs
// are checked as they are read.
//
// A LEAGUE.DAT in the text format of older doors (league_store_text.h) is
// read once and written again as this table, its sequence numbers kept.
//
// A new per-board field: add it to BoardStandings and BoardEntry, to the
// entry BoardWriter::Commit makes and to the index entry's codec, in the
// entry's 4 spare bytes (108 to 111) or after them with a larger entry
// size; readers take entries of any size from 112 bytes up and pass over
// what they do not know. A change that older readers must not take raises
// the version, which they refuse.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "interbbs/club_ranking.h"
#include "interbbs/ftn_address.h"
#include "interbbs/interbbs_config.h"
#include "interbbs/standings_text.h"

namespace interbbs {

inline constexpr const char* kLeagueFile = "LEAGUE.DAT";
inline constexpr const char* kLeagueBackupFile = "LEAGUE.BAK";
inline constexpr const char* kLeagueBoardFolder = "LEAGUE";
// The most boards a table holds, and the most clubs of one board.
inline constexpr size_t kMaxLeagueBoards = 1000;
inline constexpr size_t kMaxBoardClubs = 1'000'000;

// LEAGUE.DAT could not be read whole (nor LEAGUE.BAK), or not written.
class LeagueFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A board's standings with its clubs.
struct BoardStandings {
  FtnAddress address;
  std::string board;
  int64_t sequence = 0;  // of the packet these standings came from
  int64_t time = 0;      // that packet's time
  std::vector<ClubStanding> clubs;
  // In a league with a coordinator: the board's epoch that sequence is of
  // (0 in a league of peer lines).
  int64_t epoch = 0;
  bool operator==(const BoardStandings&) const = default;
};

// A board as the index holds it: its standings without the clubs.
struct BoardEntry {
  FtnAddress address;
  std::string board;
  int64_t sequence = 0;
  int64_t time = 0;
  uint64_t file = 0;      // the number of its board file
  uint32_t clubs = 0;     // how many clubs it has
  uint32_t clubsCrc = 0;  // the CRC-32 of their records
  int64_t wins = 0;       // of all its clubs
  int64_t losses = 0;
  int64_t epoch = 0;      // as in BoardStandings
  bool operator==(const BoardEntry&) const = default;
};

class LeagueStore;

// Writes one board's new standings into a board file of its own, a club at
// a time, so that a board of many clubs is never all in memory; Commit
// puts them in the store in place of the board's old ones (LEAGUE.DAT
// names them once the store is written). Dropped without Commit, nothing
// changes but a board file that the next write of the store removes.
class BoardWriter {
 public:
  BoardWriter(BoardWriter&&) noexcept;
  ~BoardWriter();
  BoardWriter(const BoardWriter&) = delete;
  BoardWriter& operator=(const BoardWriter&) = delete;
  BoardWriter& operator=(BoardWriter&&) = delete;

  void Add(const ClubStanding& club);
  void Commit();

 private:
  friend class LeagueStore;
  struct Work;
  BoardWriter(LeagueStore& store, BoardStandings header);
  std::unique_ptr<Work> work_;
};

class LeagueStore {
 public:
  LeagueStore();
  ~LeagueStore();
  LeagueStore(LeagueStore&&) noexcept;
  LeagueStore& operator=(LeagueStore&&) noexcept;

  int64_t sentSequence = 0;        // of this board's last send
  std::vector<BoardEntry> boards;  // in order of address
  uint64_t nextFile = 1;           // the number of the next board file

  // The board's entry, or nullptr.
  const BoardEntry* Entry(const FtnAddress& address) const;
  // The board's standings with their clubs, read from its board file, or
  // nullptr when the table has none; valid until the next Find, Replace
  // or Remove.
  const BoardStandings* Find(const FtnAddress& address);
  // Puts `standings` in place of the board's old ones.
  void Replace(BoardStandings standings);
  // The same, a club at a time: `header`'s clubs are left out.
  BoardWriter BeginReplace(BoardStandings header);
  // Takes the board out of the table.
  void Remove(const FtnAddress& address);

  // Calls visit for every club of the board in its packet's order, reading
  // a run of records at a time. A damaged board file throws
  // LeagueFileError, when its CRC is found wrong after the last club.
  void ForEachClub(const BoardEntry& board,
                   const std::function<void(const ClubStanding&)>& visit) const;
  // The board's best clubs by `ranking` (by RanksBefore, at most
  // kTopClubs), best first, as its board file keeps them.
  std::vector<ClubStanding> BestClubs(const BoardEntry& board, ClubRanking ranking) const;

  // The game directory the board files are in; empty for a store that was
  // neither read nor written yet, whose replaced boards wait in memory.
  const std::filesystem::path& gameDir() const { return gameDir_; }
  // Makes the store one of that directory's (reading or writing does).
  void Bind(const std::filesystem::path& gameDir) { gameDir_ = gameDir; }

 private:
  friend class BoardWriter;
  friend void WriteLeagueStore(const std::filesystem::path& gameDir, LeagueStore& store);
  void Put(BoardEntry entry, std::optional<BoardStandings> pending);

  std::filesystem::path gameDir_;
  std::vector<BoardStandings> pending_;  // replaced before the store had a directory
  std::optional<BoardStandings> found_;  // what Find gave last
  bool numbered_ = false;  // nextFile is above every board file of the folder
};

// The index's bytes, and the index in `bytes` (its boards' files are not
// looked at); throws LeagueFileError saying what is wrong.
std::string EncodeLeagueIndex(const LeagueStore& store);
LeagueStore DecodeLeagueIndex(std::string_view bytes);

// The board file's header as it stands in the file.
struct BoardFileHeader {
  FtnAddress address;
  int64_t sequence = 0;
  int64_t time = 0;
  uint32_t clubs = 0;
  uint16_t bestByWins = 0;
  uint16_t bestByAverage = 0;
  uint32_t bestCrc = 0;
  uint32_t clubsCrc = 0;
};

// Reads a board file through a descriptor it owns. Every read checks what
// it reads and throws LeagueFileError for a file that is damaged or cut.
class BoardFileReader {
 public:
  // The file's header, checked, and its length against it. The descriptor
  // is closed when that fails too.
  explicit BoardFileReader(int fd);
  static BoardFileReader Open(const std::filesystem::path& file);
  BoardFileReader(BoardFileReader&& other) noexcept;
  ~BoardFileReader();
  BoardFileReader(const BoardFileReader&) = delete;
  BoardFileReader& operator=(const BoardFileReader&) = delete;
  BoardFileReader& operator=(BoardFileReader&&) = delete;

  const BoardFileHeader& header() const { return header_; }
  std::vector<ClubStanding> Best(ClubRanking ranking) const;
  void ForEachClub(const std::function<void(const ClubStanding&)>& visit) const;

 private:
  void ReadHeader();

  int fd_ = -1;
  BoardFileHeader header_;
};

struct LeagueStoreRead {
  LeagueStore store;
  // Set when LEAGUE.DAT was damaged and LEAGUE.BAK was read in its place,
  // or a text LEAGUE.DAT was turned into the binary table.
  std::string note;
};

// A table of the text format met by a reader that may not write.
class LeagueUpgradeNeeded : public LeagueFileError {
 public:
  using LeagueFileError::LeagueFileError;
};

// An empty store when there is no LEAGUE.DAT yet. A text LEAGUE.DAT (or
// LEAGUE.BAK, read in its place) is written again as the binary table,
// which needs the LeagueLock held; without `mayUpgrade` it throws
// LeagueUpgradeNeeded instead.
LeagueStoreRead ReadLeagueStore(const std::filesystem::path& gameDir, bool mayUpgrade = true);
// The same for a reader that does not hold the LeagueLock (the World
// league, the bulletins): a text table is written again as the binary one
// under the lock, taken only then.
LeagueStoreRead ReadLeagueStoreShared(const std::filesystem::path& gameDir);
// Writes the index (and first any board replaced while the store had no
// directory), then removes the board files no index names.
void WriteLeagueStore(const std::filesystem::path& gameDir, LeagueStore& store);

// Holds LEAGUE.LCK locked while it lives, so that two league commands
// (the nightly event and one after a mail session) take turns.
class LeagueLock {
 public:
  explicit LeagueLock(const std::filesystem::path& gameDir);
  ~LeagueLock();
  LeagueLock(const LeagueLock&) = delete;
  LeagueLock& operator=(const LeagueLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace interbbs

// Reading and writing LEAGUE.DAT and the board files.
#include "interbbs/league_store.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <set>
#include <stdexcept>
#include <utility>

#include "door/regular_file.h"
#include "interbbs/durable_file.h"
#include "interbbs/interbbs_config.h"
#include "interbbs/league_store_text.h"
#include "records/crc32.h"
#include "records/record_file.h"

namespace interbbs {

namespace {

constexpr std::string_view kIndexMagic = "QZLEAGUE";
constexpr std::string_view kBoardMagic = "QZLBOARD";
constexpr uint16_t kIndexVersion = 2;  // the text format was the first
constexpr uint16_t kBoardVersion = 1;
// Index layout, little-endian: magic at 0, version at 8, header size at 10, entry size at 12, sent
// sequence at 16, next file number at 24, board count at 32. The bytes in between and after stay
// zero.
constexpr size_t kIndexHeaderBytes = 48;
// An entry: address at 0, sequence at 8, time at 16, file number at 24, clubs at 32, their CRC at
// 36, wins at 40, losses at 48, name length at 56, the name from 57, epoch at 100.
constexpr size_t kEntryBytes = 112;
constexpr size_t kBoardHeaderBytes = 64;
// One length byte, 25 bytes of owner name and seven 16-bit figures: 1 + 25 + 14 = 40.
constexpr size_t kClubBytes = 40;
// The largest header or entry a later version may write.
constexpr size_t kMaxFieldsBytes = 4096;
// LEAGUE.DAT's index: a header and an entry a board, each at most that.
constexpr size_t kMaxIndexBytes = kMaxFieldsBytes + kMaxLeagueBoards * kMaxFieldsBytes + 4;
// A text table of older doors, written again as the binary one when read.
constexpr size_t kMaxTextTableBytes = size_t{128} << 20;
// Club records read or written at once.
constexpr size_t kClubRun = 512;
// The new index is written whole under this name and then renamed over LEAGUE.DAT, so a reader
// finds either the old table or the new one.
constexpr const char* kNewFile = "LEAGUE.NEW";
constexpr const char* kBackupLink = "LEAGUE.BAK.NEW";

[[noreturn]] void Fail(const std::string& what, int error) {
  throw LeagueFileError(what + ": " + std::strerror(error));
}

// Little-endian numbers in a byte buffer.
void Put(char* at, uint64_t value, size_t bytes) {
  // Low byte first: 0x1234 in 2 bytes becomes 34 12. Bits above the given width are dropped
  // without an error, so ranges must be checked before.
  for (size_t k = 0; k < bytes; ++k) at[k] = static_cast<char>(value >> (8 * k));
}
uint64_t Get(const char* at, size_t bytes) {
  uint64_t value = 0;
  // The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended where char is
  // signed, which would set all the higher bits of the number.
  for (size_t k = 0; k < bytes; ++k) value |= uint64_t{static_cast<uint8_t>(at[k])} << (8 * k);
  return value;
}
int64_t GetSigned64(const char* at) { return static_cast<int64_t>(Get(at, 8)); }
// The 16 bits are read back as two's complement: FF FF gives -1, the counterpart of the uint16_t
// cast in EncodeClub.
int16_t GetSigned16(const char* at) { return static_cast<int16_t>(Get(at, 2)); }

bool Fits16(int32_t figure) { return figure >= INT16_MIN && figure <= INT16_MAX; }

bool ValidAddress(const FtnAddress& a) {
  // Each part must fit the 2 unsigned bytes PutAddress gives it. Zone 0 is refused, so an address
  // field of zeros does not pass for a board; net 0 and node 0 are allowed.
  return a.zone >= 1 && a.zone <= 32767 && a.net >= 0 && a.net <= 65535 && a.node >= 0 &&
         a.node <= 65535;
}

// Fills 6 bytes. Both layouts give the address 8, so the 8-byte number after it starts on a
// multiple of 8.
void PutAddress(char* at, const FtnAddress& a) {
  Put(at, static_cast<uint64_t>(a.zone), 2);
  Put(at + 2, static_cast<uint64_t>(a.net), 2);
  Put(at + 4, static_cast<uint64_t>(a.node), 2);
}
FtnAddress GetAddress(const char* at) {
  return {static_cast<int32_t>(Get(at, 2)), static_cast<int32_t>(Get(at + 2, 2)),
          static_cast<int32_t>(Get(at + 4, 2))};
}

// Why a club cannot be kept, or "" when it can.
std::string ClubFault(const ClubStanding& c) {
  // BoardWriter::Add asks this before EncodeClub, which copies the name and narrows the figures
  // without checks of its own: a longer name would run into the figures, and 40000 wins would come
  // back as -25536.
  if (c.owner.empty() || c.owner.size() > kMaxOwnerName || !PrintableName(c.owner)) {
    return "an owner name that is empty, longer than 25 bytes or not printable";
  }
  for (int32_t figure : {c.wins, c.losses, c.atBats, c.hits, c.doubles, c.homeRuns, c.runs}) {
    if (!Fits16(figure)) return "a figure outside -32768 to 32767";
  }
  return "";
}

void EncodeClub(const ClubStanding& c, char* out) {
  // The bytes behind a short name must be zero, because DecodeClub refuses a record with anything
  // else there.
  std::memset(out, 0, kClubBytes);
  out[0] = static_cast<char>(c.owner.size());
  std::memcpy(out + 1, c.owner.data(), c.owner.size());
  char* figure = out + 1 + kMaxOwnerName;
  // DecodeClub reads the figures back in this same order; a change to one list needs the same
  // change in the other and a new file version. A figure of -3 is stored as FD FF.
  for (int32_t value : {c.wins, c.losses, c.atBats, c.hits, c.doubles, c.homeRuns, c.runs}) {
    Put(figure, static_cast<uint64_t>(static_cast<uint16_t>(value)), 2);
    figure += 2;
  }
}

ClubStanding DecodeClub(const char* in) {
  // Read through uint8_t so that a length byte of 128 or more is seen as too long instead of
  // becoming a huge or negative number.
  const auto length = static_cast<size_t>(static_cast<uint8_t>(in[0]));
  if (length == 0 || length > kMaxOwnerName) throw LeagueFileError("a club without an owner");
  // A name has one valid form on disk: its length, its bytes, then zeros up to 25. Stray bytes in
  // the padding mean the record was not written by EncodeClub.
  for (size_t k = 1 + length; k < 1 + kMaxOwnerName; ++k) {
    if (in[k] != 0) throw LeagueFileError("bytes after an owner name");
  }
  ClubStanding c;
  c.owner.assign(in + 1, length);
  if (!PrintableName(c.owner)) throw LeagueFileError("a control byte in an owner name");
  const char* figure = in + 1 + kMaxOwnerName;
  for (int32_t* value : {&c.wins, &c.losses, &c.atBats, &c.hits, &c.doubles, &c.homeRuns, &c.runs}) {
    *value = GetSigned16(figure);
    figure += 2;
  }
  return c;
}

std::string BoardFileName(uint64_t number) {
  char name[32];
  // Upper case hex, padded to eight digits: 255 gives 000000FF.BRD. A number above FFFFFFFF gets a
  // longer name. RemoveUnnamedBoardFiles compares these names exactly, so a change of form would
  // make it delete files in use.
  std::snprintf(name, sizeof name, "%08llX.BRD", static_cast<unsigned long long>(number));
  return name;
}

std::filesystem::path BoardFolder(const std::filesystem::path& gameDir) {
  return gameDir / kLeagueBoardFolder;
}

std::filesystem::path BoardFilePath(const std::filesystem::path& gameDir, uint64_t number) {
  return BoardFolder(gameDir) / BoardFileName(number);
}

std::string EncodeBoardHeader(const BoardFileHeader& h) {
  // The board file is this header, then the club records, then the best clubs by wins, then those
  // by average. Header bytes not set below stay zero and are still covered by the header's CRC.
  std::string bytes(kBoardHeaderBytes, '\0');
  char* b = bytes.data();
  std::memcpy(b, kBoardMagic.data(), kBoardMagic.size());
  Put(b + 8, kBoardVersion, 2);
  Put(b + 10, kBoardHeaderBytes, 2);
  Put(b + 12, kClubBytes, 2);
  PutAddress(b + 16, h.address);
  Put(b + 24, static_cast<uint64_t>(h.sequence), 8);
  Put(b + 32, static_cast<uint64_t>(h.time), 8);
  Put(b + 40, h.clubs, 4);
  Put(b + 44, h.bestByWins, 2);
  Put(b + 46, h.bestByAverage, 2);
  Put(b + 48, h.bestCrc, 4);
  Put(b + 52, h.clubsCrc, 4);
  // The CRC covers the first 60 bytes and takes the last 4, so it has to be computed after every
  // other field is set.
  Put(b + 60, records::Crc32(std::string_view(b, kBoardHeaderBytes - 4)), 4);
  return bytes;
}

// The error for a board file that is not what its index says.
[[noreturn]] void BoardFileFault(const BoardEntry& board, const std::string& what) {
  throw LeagueFileError("the board file " + std::string(kLeagueBoardFolder) + "/" +
                        BoardFileName(board.file) + " of " + board.address.Text() + " " + what);
}

// The board's file, open, and checked against its entry.
BoardFileReader OpenBoardFile(const std::filesystem::path& gameDir, const BoardEntry& board) {
  // The reader has no empty state to assign to later, so a lambda builds it inside the try. A
  // failure is thrown again with the board's address and file name, which the reader does not
  // know.
  BoardFileReader reader = [&] {
    try {
      return BoardFileReader::Open(BoardFilePath(gameDir, board.file));
    } catch (const LeagueFileError& error) {
      BoardFileFault(board, std::string("cannot be used: ") + error.what());
    }
  }();
  const BoardFileHeader& h = reader.header();
  // Catches a whole and valid file that belongs to another board or an earlier send. The clubs
  // themselves are not read here: their CRC is compared as a number, and their bytes are checked
  // when ForEachClub reads them.
  if (h.address != board.address || h.sequence != board.sequence || h.time != board.time ||
      h.clubs != board.clubs || h.clubsCrc != board.clubsCrc) {
    BoardFileFault(board, "does not hold the standings LEAGUE.DAT names");
  }
  return reader;
}

// Fills `size` bytes from `offset`, or throws for a file that ends before.
void ReadExactly(int fd, uint64_t offset, char* data, size_t size) {
  int error = 0;
  const size_t got = records::ReadAt(fd, static_cast<int64_t>(offset), data, size, error);
  if (error != 0) Fail("cannot read a board file", error);
  // A short read without an error means the file ended early, for example because it shrank after
  // its length was checked.
  if (got != size) throw LeagueFileError("a board file cut short");
}

// What kind of file a LEAGUE.DAT (or LEAGUE.BAK) is, from its first bytes.
enum class TableKind { kMissing, kBinary, kText, kOther };

TableKind KindOf(const std::filesystem::path& file) {
  // O_NONBLOCK keeps the open from hanging on a FIFO, and O_NOFOLLOW makes a symbolic link fail,
  // which then counts as kOther.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  // Only a file that does not exist is missing. One that cannot be opened for another reason, such
  // as its permissions, is kOther, so ReadLeagueStore treats it as damaged and does not start an
  // empty league over it.
  if (fd < 0) return errno == ENOENT ? TableKind::kMissing : TableKind::kOther;
  struct stat st {};
  char start[32] = {};
  int error = 0;
  size_t got = 0;
  // What is no regular file, cannot be read or is empty leaves no bytes to match and ends up as
  // kOther. The text format's first line with its LF must fit in these 32 bytes to be recognised.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = records::ReadAt(fd, 0, start, sizeof start, error);
  ::close(fd);
  const std::string_view bytes(start, got);
  if (bytes.starts_with(kIndexMagic)) return TableKind::kBinary;
  if (bytes.starts_with(std::string(kLeagueTextFirstLine) + "\n")) return TableKind::kText;
  return TableKind::kOther;
}

// The binary index in `file`, every board file it names checked; throws
// LeagueFileError saying what is wrong.
LeagueStore ReadBinaryTable(const std::filesystem::path& gameDir,
                            const std::filesystem::path& file) {
  std::string why;
  std::optional<std::string> bytes =
      door::ReadRegularFile(file.string(), kMaxIndexBytes, &why);
  if (!bytes) throw LeagueFileError(why.empty() ? "cannot be read" : why);
  LeagueStore store = DecodeLeagueIndex(*bytes);
  store.Bind(gameDir);
  // Each reader is opened for its checks and closed again at once. One bad board file makes the
  // whole table count as damaged, which sends ReadLeagueStore to LEAGUE.BAK.
  for (const BoardEntry& board : store.boards) OpenBoardFile(gameDir, board);
  return store;
}

// The file's bytes, at most `bound` of them; a larger file is damaged.
std::optional<std::string> ReadTableFile(const std::filesystem::path& file, size_t bound) {
  try {
    return ReadFileWhole(file, bound);
  } catch (const FileTooLarge& error) {
    // Turned into a LeagueFileError so that ReadLeagueStore falls back to the backup and Whole
    // answers false, as for other damage.
    throw LeagueFileError(error.what());
  }
}

LeagueText ReadTextTable(const std::filesystem::path& file) {
  std::optional<std::string> text = ReadTableFile(file, kMaxTextTableBytes);
  if (!text) throw LeagueFileError("cannot be read");
  return DecodeLeagueText(*text);
}

// The text table written again as the binary one.
LeagueStore Upgrade(const std::filesystem::path& gameDir, LeagueText text) {
  LeagueStore store;
  // Bound before the boards are replaced, so that each one goes straight into its own file instead
  // of being held in memory.
  store.Bind(gameDir);
  store.sentSequence = text.sentSequence;
  for (BoardStandings& board : text.boards) store.Replace(std::move(board));
  // Writing the index also links the old text LEAGUE.DAT to LEAGUE.BAK when it is whole, so the
  // table from before the upgrade is kept.
  WriteLeagueStore(gameDir, store);
  return store;
}

// The table in `file` (LEAGUE.DAT or LEAGUE.BAK); throws LeagueFileError
// saying what is wrong. `upgraded` is set when it was a text table.
LeagueStore ReadTable(const std::filesystem::path& gameDir, const std::filesystem::path& file,
                      bool mayUpgrade, bool& upgraded) {
  switch (KindOf(file)) {
    case TableKind::kMissing: throw LeagueFileError("there is none");
    case TableKind::kBinary: return ReadBinaryTable(gameDir, file);
    case TableKind::kText:
      // Upgrading writes files, so a caller that may not write gets this error before the text is
      // even read. ReadLeagueStoreShared answers it by taking the lock and reading again.
      if (!mayUpgrade) {
        throw LeagueUpgradeNeeded(file.filename().string() + " is of the text format");
      }
      upgraded = true;
      return Upgrade(gameDir, ReadTextTable(file));
    case TableKind::kOther: break;
  }
  throw LeagueFileError("not a league table");
}

// True when the file holds a whole table (its index or text passes its CRC).
bool Whole(const std::filesystem::path& file) {
  try {
    switch (KindOf(file)) {
      case TableKind::kBinary: {
        std::optional<std::string> bytes = ReadTableFile(file, kMaxIndexBytes);
        // Decoded for its checks alone: it throws when something is wrong, and otherwise the comma
        // yields true. The board files the index names are not opened here.
        return bytes && (DecodeLeagueIndex(*bytes), true);
      }
      case TableKind::kText: return (ReadTextTable(file), true);
      default: return false;
    }
  } catch (const LeagueFileError&) {
    return false;
  }
}

// Removes the board files (and files a killed write left half made) that
// no whole index names. Best effort: one left behind is removed next time.
void RemoveUnnamedBoardFiles(const std::filesystem::path& gameDir, const LeagueStore& store) {
  // Both tables count, because ReadLeagueStore may still fall back to LEAGUE.BAK and needs the
  // board files that one names. A text backup names none.
  std::set<std::string> named;
  for (const BoardEntry& b : store.boards) named.insert(BoardFileName(b.file));
  if (KindOf(gameDir / kLeagueBackupFile) == TableKind::kBinary) {
    try {
      std::optional<std::string> bytes = ReadTableFile(gameDir / kLeagueBackupFile, kMaxIndexBytes);
      if (!bytes) return;  // unreadable now: keep everything
      for (const BoardEntry& b : DecodeLeagueIndex(*bytes).boards) named.insert(BoardFileName(b.file));
    } catch (const LeagueFileError&) {
    }
  }
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(BoardFolder(gameDir), error)) {
    const std::string name = entry.path().filename().string();
    // A writer that has not committed has a .tmp here that no index names, and it would be removed
    // too. So the index must not be written while another board is being written, in this process
    // or in another: changes belong under a LeagueLock.
    const bool ours = name.ends_with(".BRD") || name.ends_with(".tmp");
    if (ours && !named.contains(name)) ::unlink(entry.path().c_str());
  }
}

// The highest number of a board file (or a half made one) in the folder, 0
// when there is none.
uint64_t HighestBoardFileNumber(const std::filesystem::path& gameDir) {
  uint64_t highest = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(BoardFolder(gameDir), error)) {
    const std::string name = entry.path().filename().string();
    const size_t dot = name.find('.');
    uint64_t number = 0;
    auto [end, status] = std::from_chars(name.data(), name.data() + dot, number, 16);
    if (dot != std::string::npos && status == std::errc() && end == name.data() + dot) {
      // The extension is not looked at, so 0000001A.tmp counts as 26 just as 0000001A.BRD does.
      highest = std::max(highest, number);
    }
  }
  return highest;
}

}  // namespace

// --- the board writer ----------------------------------------------------

struct BoardWriter::Work {
  Work(LeagueStore& s, BoardStandings h)
      : store(s), header(std::move(h)), byWins(ClubRanking::kWins, kTopClubs, nullptr),
        byAverage(ClubRanking::kAverage, kTopClubs, nullptr) {}
  ~Work() {
    // An open descriptor here means the writer was dropped before Commit finished the file: the
    // half made one goes and the store keeps the board's earlier standings.
    if (fd >= 0) {
      ::close(fd);
      ::unlink(temp.c_str());
    }
  }

  void Write(std::string_view bytes) {
    int error = 0;
    records::WriteAt(fd, static_cast<int64_t>(offset), bytes.data(), bytes.size(), error);
    if (error != 0) Fail("cannot write " + temp.string(), error);
    offset += bytes.size();
  }
  void Flush() {
    // The CRC runs on from one run to the next, giving the same value as one pass over all the
    // club records. ForEachClub rebuilds it the same way.
    clubsCrc = records::Crc32(clubsCrc, run);
    Write(run);
    run.clear();
  }

  // Held by reference: the store must outlive the writer and must not be moved while one is open.
  LeagueStore& store;
  BoardStandings header;  // and the clubs, for a store without a directory
  TopClubSelection byWins, byAverage;
  // Stays 0 for a store without a directory; DecodeLeagueIndex refuses 0 as a file number.
  uint64_t number = 0;
  int fd = -1;
  std::filesystem::path temp;
  // Clubs are written from behind the header's place. The header needs the counts and CRCs, so
  // Commit writes it last.
  uint64_t offset = kBoardHeaderBytes;
  std::string run;  // club records not yet written
  uint32_t clubs = 0;
  uint32_t clubsCrc = 0;
  int64_t wins = 0;
  int64_t losses = 0;
  bool committed = false;
};

BoardWriter::BoardWriter(LeagueStore& store, BoardStandings header)
    : work_(std::make_unique<Work>(store, std::move(header))) {
  Work& w = *work_;
  // Clubs that came in with the header are dropped; they must be passed to Add, as Replace does.
  w.header.clubs.clear();
  if (!ValidAddress(w.header.address)) throw LeagueFileError("no zone:net/node address");
  if (w.header.board.size() > kMaxBoardName || !PrintableName(w.header.board)) {
    throw LeagueFileError("the board name '" + w.header.board +
                          "' is longer than 40 bytes or not printable");
  }
  // Without a directory fd stays -1, and Add collects the clubs in the header. WriteLeagueStore
  // gives them a file once it binds the store.
  if (store.gameDir().empty()) return;
  try {
    RefuseLink(BoardFolder(store.gameDir()));
  } catch (const std::runtime_error& error) {
    throw LeagueFileError(error.what());
  }
  std::error_code error;
  std::filesystem::create_directories(BoardFolder(store.gameDir()), error);
  if (error) {
    throw LeagueFileError("cannot make " + BoardFolder(store.gameDir()).string() + ": " +
                          error.message());
  }
  if (!store.numbered_) {
    // Never a number a file of the folder has: LEAGUE.BAK read in place of
    // a LEAGUE.DAT that could not be read names only older files, and that
    // LEAGUE.DAT may be read again.
    store.nextFile = std::max(store.nextFile, HighestBoardFileNumber(store.gameDir()) + 1);
    store.numbered_ = true;
  }
  // The number is used up even if this writer is dropped. Gaps do no harm: the index asks for
  // distinct numbers below nextFile, not for consecutive ones.
  w.number = store.nextFile++;
  w.temp = BoardFilePath(store.gameDir(), w.number);
  // Written in the same folder as the final file, so that Commit can put it in place with a plain
  // rename.
  w.temp.replace_extension(".tmp");
  std::string why;
  w.fd = door::OpenWrittenFile(w.temp.string(), O_WRONLY | O_CREAT | O_TRUNC, 0644, &why);
  if (w.fd < 0) throw LeagueFileError("cannot create " + w.temp.string() + ": " + why);
  w.run.reserve(kClubRun * kClubBytes);
}

BoardWriter::BoardWriter(BoardWriter&&) noexcept = default;
BoardWriter::~BoardWriter() = default;

void BoardWriter::Add(const ClubStanding& club) {
  // work_ is null in a writer that has been moved from. Misuse of the writer throws logic_error,
  // while bad data throws LeagueFileError.
  if (!work_ || work_->committed) throw std::logic_error("a club added after the commit");
  Work& w = *work_;
  if (std::string fault = ClubFault(club); !fault.empty()) {
    throw LeagueFileError("a club of " + w.header.address.Text() + " with " + fault);
  }
  // Checked before counting, so exactly kMaxBoardClubs clubs are accepted and the next one is
  // refused.
  if (w.clubs == kMaxBoardClubs) {
    throw LeagueFileError(w.header.address.Text() + " has more than " +
                          std::to_string(kMaxBoardClubs) + " clubs");
  }
  ++w.clubs;
  w.wins += club.wins;
  w.losses += club.losses;
  w.byWins.Offer(club, 0);
  w.byAverage.Offer(club, 0);
  if (w.fd < 0) {
    w.header.clubs.push_back(club);
    return;
  }
  // The record is encoded in place at the end of the run. The run is flushed at 512 records, 20480
  // bytes, which is what the constructor reserved, so it does not grow past that.
  w.run.resize(w.run.size() + kClubBytes);
  EncodeClub(club, w.run.data() + w.run.size() - kClubBytes);
  if (w.run.size() >= kClubRun * kClubBytes) w.Flush();
}

void BoardWriter::Commit() {
  if (!work_ || work_->committed) throw std::logic_error("a board's standings committed twice");
  Work& w = *work_;
  // Set before any work, so a commit that fails cannot be tried again; the standings then need a
  // new writer.
  w.committed = true;
  // The two zeros are the file number and the clubs' CRC, filled in below when there is a file. In
  // a store without a directory they stay 0.
  BoardEntry entry{w.header.address, w.header.board, w.header.sequence, w.header.time, 0,
                   w.clubs,          0,              w.wins,           w.losses,
                   w.header.epoch};
  if (w.fd < 0) {
    w.store.Put(std::move(entry), std::move(w.header));
    return;
  }
  // Writes the last, partly filled run; clubsCrc is not complete before this.
  w.Flush();
  entry.clubsCrc = w.clubsCrc;
  entry.file = w.number;
  // The best clubs after the clubs, then the header that counts them.
  BoardFileHeader h{w.header.address, w.header.sequence, w.header.time, w.clubs, 0, 0, 0,
                    w.clubsCrc};
  std::string best;
  // Wins first, then average: BoardFileReader::Best finds a list by this order and the two counts.
  // One CRC covers both lists.
  for (TopClubSelection* list : {&w.byWins, &w.byAverage}) {
    std::vector<RankedClub> clubs = list->Take();
    (list == &w.byWins ? h.bestByWins : h.bestByAverage) = static_cast<uint16_t>(clubs.size());
    for (const RankedClub& c : clubs) {
      best.resize(best.size() + kClubBytes);
      EncodeClub(c.club, best.data() + best.size() - kClubBytes);
    }
  }
  h.bestCrc = records::Crc32(best);
  w.Write(best);
  // Back to the start for the header, into the space left free for it.
  w.offset = 0;
  w.Write(EncodeBoardHeader(h));
  // The bytes must be on the disk before the rename gives them their final name, or a crash could
  // leave a .BRD with missing contents.
  if (::fsync(w.fd) != 0) Fail("cannot write " + w.temp.string(), errno);
  const int fd = w.fd;
  // Taken from the Work first, so that its destructor neither closes the descriptor a second time
  // nor unlinks the file. From here on each failure removes the temporary file itself.
  w.fd = -1;
  if (::close(fd) != 0) {
    // Kept before the unlink, which may change errno.
    const int error = errno;
    ::unlink(w.temp.c_str());
    Fail("cannot write " + w.temp.string(), error);
  }
  const std::filesystem::path file = BoardFilePath(w.store.gameDir(), w.number);
  if (::rename(w.temp.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(w.temp.c_str());
    Fail("cannot put " + file.string() + " in place", error);
  }
  records::SyncDirectory(BoardFolder(w.store.gameDir()));
  // The store learns of the board once its file is in place, so a commit that failed earlier
  // leaves the old entry standing. On disk the old index still holds until WriteLeagueStore.
  w.store.Put(std::move(entry), std::nullopt);
}

// --- the store -------------------------------------------------------------

LeagueStore::LeagueStore() = default;
LeagueStore::~LeagueStore() = default;
LeagueStore::LeagueStore(LeagueStore&&) noexcept = default;
LeagueStore& LeagueStore::operator=(LeagueStore&&) noexcept = default;

const BoardEntry* LeagueStore::Entry(const FtnAddress& address) const {
  // A binary search, which relies on boards being sorted by address. Put inserts in that order and
  // DecodeLeagueIndex refuses an index out of it. The pointer returned is good until boards
  // changes.
  auto at = std::lower_bound(boards.begin(), boards.end(), address,
                             [](const BoardEntry& b, const FtnAddress& a) { return b.address < a; });
  return at != boards.end() && at->address == address ? &*at : nullptr;
}

const BoardStandings* LeagueStore::Find(const FtnAddress& address) {
  // The store keeps one set of standings for Find: the pointer from an earlier call ends with the
  // next Find, Remove or Put.
  found_.reset();
  const BoardEntry* entry = Entry(address);
  if (!entry) return nullptr;
  BoardStandings standings{entry->address, entry->board, entry->sequence, entry->time, {},
                           entry->epoch};
  standings.clubs.reserve(entry->clubs);
  ForEachClub(*entry, [&](const ClubStanding& c) { standings.clubs.push_back(c); });
  // Kept only after all clubs were read and their CRC matched; when ForEachClub throws, found_
  // stays empty.
  found_ = std::move(standings);
  return &*found_;
}

void LeagueStore::Replace(BoardStandings standings) {
  // Taken out before the rest moves into the writer, whose constructor clears the header's clubs.
  // If a club is refused, the writer is dropped and the board keeps its old standings.
  std::vector<ClubStanding> clubs = std::move(standings.clubs);
  BoardWriter writer = BeginReplace(std::move(standings));
  for (const ClubStanding& c : clubs) writer.Add(c);
  writer.Commit();
}

BoardWriter LeagueStore::BeginReplace(BoardStandings header) {
  return BoardWriter(*this, std::move(header));
}

void LeagueStore::Remove(const FtnAddress& address) {
  found_.reset();
  // The board's file stays on disk, as the index there still names it; WriteLeagueStore removes it
  // when neither the new index nor the backup does. An address the store does not have changes
  // nothing.
  std::erase_if(boards, [&](const BoardEntry& b) { return b.address == address; });
  std::erase_if(pending_, [&](const BoardStandings& b) { return b.address == address; });
}

void LeagueStore::Put(BoardEntry entry, std::optional<BoardStandings> pending) {
  // Removing first keeps one entry per address and drops clubs held in memory from an earlier
  // replace, which ForEachClub would otherwise prefer to the new file.
  Remove(entry.address);
  if (pending) pending_.push_back(std::move(*pending));
  auto at = std::lower_bound(
      boards.begin(), boards.end(), entry.address,
      [](const BoardEntry& b, const FtnAddress& a) { return b.address < a; });
  boards.insert(at, std::move(entry));
}

void LeagueStore::ForEachClub(const BoardEntry& board,
                              const std::function<void(const ClubStanding&)>& visit) const {
  // Clubs held in memory come first: their entry has no file to open.
  for (const BoardStandings& p : pending_) {
    if (p.address != board.address) continue;
    for (const ClubStanding& c : p.clubs) visit(c);
    return;
  }
  // Visits clubs before their CRC can be checked, so when this throws the caller must discard what
  // it has gathered.
  OpenBoardFile(gameDir_, board).ForEachClub(visit);
}

std::vector<ClubStanding> LeagueStore::BestClubs(const BoardEntry& board,
                                                 ClubRanking ranking) const {
  for (const BoardStandings& p : pending_) {
    if (p.address != board.address) continue;
    // Chosen with the same selection the writer uses for a file's lists, so the answer does not
    // depend on whether the board has been written yet.
    TopClubSelection best(ranking, kTopClubs, nullptr);
    for (const ClubStanding& c : p.clubs) best.Offer(c, 0);
    std::vector<ClubStanding> clubs;
    for (RankedClub& c : best.Take()) clubs.push_back(std::move(c.club));
    return clubs;
  }
  return OpenBoardFile(gameDir_, board).Best(ranking);
}

// --- the index -------------------------------------------------------------

std::string EncodeLeagueIndex(const LeagueStore& store) {
  // Three boards give 48 + 3 * 112 = 384 bytes, and the CRC makes it 388.
  std::string bytes(kIndexHeaderBytes + store.boards.size() * kEntryBytes, '\0');
  char* h = bytes.data();
  std::memcpy(h, kIndexMagic.data(), kIndexMagic.size());
  Put(h + 8, kIndexVersion, 2);
  Put(h + 10, kIndexHeaderBytes, 2);
  Put(h + 12, kEntryBytes, 2);
  Put(h + 16, static_cast<uint64_t>(store.sentSequence), 8);
  Put(h + 24, store.nextFile, 8);
  Put(h + 32, store.boards.size(), 4);
  char* e = h + kIndexHeaderBytes;
  for (const BoardEntry& b : store.boards) {
    PutAddress(e, b.address);
    Put(e + 8, static_cast<uint64_t>(b.sequence), 8);
    Put(e + 16, static_cast<uint64_t>(b.time), 8);
    Put(e + 24, b.file, 8);
    Put(e + 32, b.clubs, 4);
    Put(e + 36, b.clubsCrc, 4);
    Put(e + 40, static_cast<uint64_t>(b.wins), 8);
    Put(e + 48, static_cast<uint64_t>(b.losses), 8);
    // boards can be changed without a BoardWriter, which refuses longer names; the cut keeps such
    // a name from running into the epoch at 100.
    const size_t name = std::min(b.board.size(), kMaxBoardName);
    e[56] = static_cast<char>(name);
    std::memcpy(e + 57, b.board.data(), name);
    Put(e + 100, static_cast<uint64_t>(b.epoch), 8);
    e += kEntryBytes;
  }
  // Covers everything before it. The buffer grows only afterwards, and that may move it, so h and
  // e must not be used below.
  const uint32_t crc = records::Crc32(bytes);
  bytes.resize(bytes.size() + 4);
  Put(bytes.data() + bytes.size() - 4, crc, 4);
  return bytes;
}

LeagueStore DecodeLeagueIndex(std::string_view bytes) {
  if (bytes.size() < kIndexHeaderBytes + 4 || !bytes.starts_with(kIndexMagic)) {
    throw LeagueFileError("no league index");
  }
  const char* h = bytes.data();
  const auto version = static_cast<uint16_t>(Get(h + 8, 2));
  // Checked before sizes and CRC, so that a table of a newer door is reported as such and not as
  // damage of some kind.
  if (version != kIndexVersion) {
    throw LeagueFileError("an index of version " + std::to_string(version) +
                          (version > kIndexVersion ? ", written by a newer door" : ""));
  }
  const size_t headerBytes = Get(h + 10, 2), entryBytes = Get(h + 12, 2);
  const size_t count = Get(h + 32, 4);
  // Sizes are taken from the file and may be larger than this code's own: added fields at the end
  // of a header or entry are skipped. The upper bounds also keep the length computed below small.
  if (headerBytes < kIndexHeaderBytes || headerBytes > kMaxFieldsBytes ||
      entryBytes < kEntryBytes || entryBytes > kMaxFieldsBytes || count > kMaxLeagueBoards) {
    throw LeagueFileError("an index header out of bounds");
  }
  // The length must match exactly. After this check every read below lies inside the buffer.
  if (bytes.size() != headerBytes + count * entryBytes + 4) {
    throw LeagueFileError(bytes.size() < headerBytes + count * entryBytes + 4 ? "cut short"
                                                                              : "longer than its boards");
  }
  if (Get(h + bytes.size() - 4, 4) != records::Crc32(bytes.substr(0, bytes.size() - 4))) {
    throw LeagueFileError("CRC mismatch");
  }
  LeagueStore store;
  store.sentSequence = GetSigned64(h + 16);
  store.nextFile = Get(h + 24, 8);
  if (store.sentSequence < 0) throw LeagueFileError("a negative sequence");
  std::set<uint64_t> files;
  const char* e = h + headerBytes;
  for (size_t k = 0; k < count; ++k, e += entryBytes) {
    BoardEntry b;
    b.address = GetAddress(e);
    b.sequence = GetSigned64(e + 8);
    b.time = GetSigned64(e + 16);
    b.file = Get(e + 24, 8);
    b.clubs = static_cast<uint32_t>(Get(e + 32, 4));
    b.clubsCrc = static_cast<uint32_t>(Get(e + 36, 4));
    b.wins = GetSigned64(e + 40);
    b.losses = GetSigned64(e + 48);
    const auto name = static_cast<size_t>(static_cast<uint8_t>(e[56]));
    if (name > kMaxBoardName) throw LeagueFileError("a board name longer than 40 bytes");
    b.board.assign(e + 57, name);
    b.epoch = GetSigned64(e + 100);
    const std::string at = "board " + std::to_string(k + 1) + ": ";
    if (!ValidAddress(b.address)) throw LeagueFileError(at + "no zone:net/node address");
    // Strictly ascending, so this refuses a duplicate address as well as a wrong order, and Entry
    // can search by halves.
    if (k > 0 && !(store.boards.back().address < b.address)) {
      throw LeagueFileError(at + "out of the order of addresses");
    }
    if (!PrintableName(b.board)) throw LeagueFileError(at + "a control byte in its name");
    if (b.sequence < 0) throw LeagueFileError(at + "a negative sequence");
    if (b.epoch < 0 || b.epoch > INT32_MAX) throw LeagueFileError(at + "an epoch out of bounds");
    if (b.clubs > kMaxBoardClubs) throw LeagueFileError(at + "too many clubs");
    // With nextFile at 6, numbers 1 to 5 are accepted, each once. A number at or above nextFile
    // would later be given to another board's file.
    if (b.file == 0 || b.file >= store.nextFile || !files.insert(b.file).second) {
      throw LeagueFileError(at + "a board file number out of place");
    }
    store.boards.push_back(std::move(b));
  }
  return store;
}

// --- the board file reader -------------------------------------------------

BoardFileReader::BoardFileReader(int fd) : fd_(fd) {
  try {
    ReadHeader();
  } catch (...) {
    ::close(fd_);
    fd_ = -1;
    throw;
  }
}

void BoardFileReader::ReadHeader() {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) Fail("cannot read a board file", errno);
  if (!S_ISREG(st.st_mode)) throw LeagueFileError("a board file that is no plain file");
  char b[kBoardHeaderBytes];
  ReadExactly(fd_, 0, b, sizeof b);
  if (std::string_view(b, kBoardMagic.size()) != kBoardMagic) {
    throw LeagueFileError("no board file");
  }
  if (Get(b + 8, 2) != kBoardVersion || Get(b + 10, 2) != kBoardHeaderBytes ||
      Get(b + 12, 2) != kClubBytes) {
    throw LeagueFileError("a board file of another version");
  }
  if (Get(b + 60, 4) != records::Crc32(std::string_view(b, kBoardHeaderBytes - 4))) {
    throw LeagueFileError("a board file header with a wrong CRC");
  }
  header_.address = GetAddress(b + 16);
  header_.sequence = GetSigned64(b + 24);
  header_.time = GetSigned64(b + 32);
  header_.clubs = static_cast<uint32_t>(Get(b + 40, 4));
  header_.bestByWins = static_cast<uint16_t>(Get(b + 44, 2));
  header_.bestByAverage = static_cast<uint16_t>(Get(b + 46, 2));
  header_.bestCrc = static_cast<uint32_t>(Get(b + 48, 4));
  header_.clubsCrc = static_cast<uint32_t>(Get(b + 52, 4));
  // A list cannot hold more clubs than the board has, nor more than kTopClubs.
  if (header_.clubs > kMaxBoardClubs || header_.bestByWins > std::min<size_t>(kTopClubs, header_.clubs) ||
      header_.bestByAverage > std::min<size_t>(kTopClubs, header_.clubs)) {
    throw LeagueFileError("a board file header out of bounds");
  }
  // Computed in 64 bits. With 3 clubs and lists of 3 and 3 it is 64 + 9 * 40 = 424 bytes; a file
  // of another length is refused before its clubs are read.
  const uint64_t length = kBoardHeaderBytes + (uint64_t{header_.clubs} + header_.bestByWins +
                                               header_.bestByAverage) * kClubBytes;
  if (static_cast<uint64_t>(st.st_size) != length) {
    throw LeagueFileError(static_cast<uint64_t>(st.st_size) < length ? "a board file cut short"
                                                                      : "a board file too long");
  }
}

BoardFileReader BoardFileReader::Open(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) Fail("cannot open " + file.filename().string(), errno);
  return BoardFileReader(fd);
}

BoardFileReader::BoardFileReader(BoardFileReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), header_(other.header_) {}

BoardFileReader::~BoardFileReader() {
  if (fd_ >= 0) ::close(fd_);
}

std::vector<ClubStanding> BoardFileReader::Best(ClubRanking ranking) const {
  const size_t count = size_t{header_.bestByWins} + header_.bestByAverage;
  std::string bytes(count * kClubBytes, '\0');
  // Both lists are read whichever is asked for, because their one CRC covers them together.
  ReadExactly(fd_, kBoardHeaderBytes + uint64_t{header_.clubs} * kClubBytes, bytes.data(),
              bytes.size());
  if (records::Crc32(bytes) != header_.bestCrc) {
    throw LeagueFileError("a board file's best clubs with a wrong CRC");
  }
  // With counts of 10 and 10, records 0 to 9 are the best by wins and 10 to 19 those by average.
  const size_t first = ranking == ClubRanking::kWins ? 0 : header_.bestByWins;
  const size_t last = ranking == ClubRanking::kWins ? header_.bestByWins : count;
  std::vector<ClubStanding> clubs;
  clubs.reserve(last - first);
  for (size_t k = first; k < last; ++k) clubs.push_back(DecodeClub(bytes.data() + k * kClubBytes));
  return clubs;
}

void BoardFileReader::ForEachClub(const std::function<void(const ClubStanding&)>& visit) const {
  std::string run;
  uint32_t crc = 0;
  for (uint32_t first = 0; first < header_.clubs;) {
    // 1200 clubs are read as runs of 512, 512 and 176, so memory does not grow with the board.
    const uint32_t count = std::min<uint32_t>(kClubRun, header_.clubs - first);
    run.resize(count * kClubBytes);
    ReadExactly(fd_, kBoardHeaderBytes + uint64_t{first} * kClubBytes, run.data(), run.size());
    crc = records::Crc32(crc, run);
    for (uint32_t k = 0; k < count; ++k) visit(DecodeClub(run.data() + k * kClubBytes));
    first += count;
  }
  // Known only after the last run, when every club has already been visited: visit must not do
  // anything that a throw here could not undo.
  if (crc != header_.clubsCrc) throw LeagueFileError("a board file's clubs with a wrong CRC");
}

// --- LEAGUE.DAT ----------------------------------------------------------

LeagueStoreRead ReadLeagueStore(const std::filesystem::path& gameDir, bool mayUpgrade) {
  LeagueStoreRead read;
  read.store.Bind(gameDir);
  const std::filesystem::path file = gameDir / kLeagueFile;
  // No LEAGUE.DAT means a league without standings yet: an empty store, bound to the folder.
  // LEAGUE.BAK is not consulted in this case.
  if (KindOf(file) == TableKind::kMissing) return read;
  bool upgraded = false;
  try {
    read.store = ReadTable(gameDir, file, mayUpgrade, upgraded);
    if (upgraded) {
      read.note = std::string(kLeagueFile) + " of the text format was written again as the binary table (" +
                  std::to_string(read.store.boards.size()) + " boards)";
    }
    return read;
  } catch (const LeagueUpgradeNeeded&) {
    // A text table is not damage: the request to upgrade has to reach the caller rather than lead
    // to the backup.
    throw;
  } catch (const LeagueFileError& damage) {
    try {
      // A text backup is upgraded as well when that is allowed, and then written as the new
      // LEAGUE.DAT.
      read.store = ReadTable(gameDir, gameDir / kLeagueBackupFile, mayUpgrade, upgraded);
      read.note = std::string(kLeagueFile) + " is damaged (" + damage.what() + "): read " +
                  kLeagueBackupFile + ", the table before it";
      return read;
    } catch (const LeagueUpgradeNeeded&) {
      throw;
    } catch (const LeagueFileError&) {
    }
    throw LeagueFileError(std::string(kLeagueFile) + " is damaged (" + damage.what() +
                          ") and there is no whole " + kLeagueBackupFile);
  }
}

LeagueStoreRead ReadLeagueStoreShared(const std::filesystem::path& gameDir) {
  try {
    return ReadLeagueStore(gameDir, false);
  } catch (const LeagueUpgradeNeeded&) {
    // A caller that already holds a LeagueLock must use ReadLeagueStore instead: this second lock
    // would wait for the first one for ever.
    LeagueLock lock(gameDir);
    // Read from the start, since another process may have upgraded the table while this one
    // waited; then it is found binary and just read.
    return ReadLeagueStore(gameDir, true);
  }
}

void WriteLeagueStore(const std::filesystem::path& gameDir, LeagueStore& store) {
  // Boards replaced before the store knew its directory get their files.
  if (store.gameDir().empty()) {
    // Moved out first, because each Replace below ends in Remove, which erases from pending_ and
    // would disturb a loop over it. Once bound, Replace writes files and gives the entries their
    // file numbers.
    std::vector<BoardStandings> pending = std::move(store.pending_);
    store.pending_.clear();
    store.Bind(gameDir);
    for (BoardStandings& board : pending) store.Replace(std::move(board));
  }
  // The board files' names, and the folder's own, must be on the disk before an index that refers
  // to them is.
  records::SyncDirectory(BoardFolder(gameDir));
  records::SyncDirectory(gameDir);

  const std::filesystem::path file = gameDir / kLeagueFile;
  const std::filesystem::path newFile = gameDir / kNewFile;
  try {
    RefuseLink(file);
    RefuseLink(gameDir / kLeagueBackupFile);
    WriteSyncedFile(newFile, EncodeLeagueIndex(store));
  } catch (const std::runtime_error& error) {
    throw LeagueFileError(error.what());
  }
  // The present table, when whole, becomes LEAGUE.BAK; a damaged one never
  // replaces the whole backup.
  const std::filesystem::path link = gameDir / kBackupLink;
  if (Whole(file)) {
    ::unlink(link.c_str());
    // A second hard link leaves LEAGUE.DAT under its name throughout, and the rename swaps the
    // backup in one step. A link left by a killed write is removed first, since link() refuses an
    // existing name. If linking fails, the old backup stays and the write goes on.
    if (::link(file.c_str(), link.c_str()) == 0) {
      ::rename(link.c_str(), (gameDir / kLeagueBackupFile).c_str());
    }
  }
  // The moment the new table takes effect: a crash before it leaves the old index with its board
  // files, all still present.
  if (::rename(newFile.c_str(), file.c_str()) != 0) {
    int error = errno;
    ::unlink(newFile.c_str());
    Fail("cannot put " + file.string() + " in place", error);
  }
  records::SyncDirectory(gameDir);
  // Last, once the new index is synced: until then the old one could come back after a crash and
  // would need the files removed here.
  RemoveUnnamedBoardFiles(gameDir, store);
}

LeagueLock::LeagueLock(const std::filesystem::path& gameDir) {
  // A file of its own, because LEAGUE.DAT is replaced by a rename and a lock on it would stay with
  // the old file.
  const std::filesystem::path file = gameDir / "LEAGUE.LCK";
  std::string why;
  fd_ = door::OpenWrittenFile(file.string(), O_RDWR | O_CREAT, 0644, &why);
  if (fd_ < 0) throw LeagueFileError("cannot open " + file.string() + ": " + why);
  // Waits without a time limit for another holder; a wait broken by a signal is taken up again.
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      int error = errno;
      ::close(fd_);
      Fail("cannot lock " + file.string(), error);
    }
  }
}

// Closing the descriptor releases the lock. LEAGUE.LCK itself stays, so that every process locks
// the same file.
LeagueLock::~LeagueLock() { ::close(fd_); }

}  // namespace interbbs

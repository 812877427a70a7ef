// The data-file check and repair. The check reads the four files under a
// shared lock, without opening anything for writing, in pieces of at most
// kWindow bytes whatever their size: a sparse TEAMS.DAT of gigabytes costs
// it no more memory than a small one. The repair works on images of the
// files (their whole bytes), read under the lock; it mends the images and
// writes back each file that changed, after a copy to FILE.BAK, and takes
// no file over kLargestRepair.
#include "club/club_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "club/club_files.h"
#include "club/pitching_change.h"
#include "club/season_figures.h"
#include "records/journal.h"
#include "door/regular_file.h"
#include "door/shown_name.h"
#include "door/text.h"

namespace club {
namespace {

using records::BatterRecord;
using records::DataFileError;
using records::FixedText;
using records::JournalRecord;
using records::JournalState;
using records::kBotnineFile;
using records::kJournalFile;
using records::kJournalTargets;
using records::kPitchersFile;
using records::kTeamsFile;
using records::kUserFile;
using records::PitcherRecord;
using records::RawRecordFile;
using records::UserRecord;

// The whole bytes of the four files, for the repair.
struct Images {
  std::string teams, pitchers, users, botnine;
};

// A caller's club as USER.LST names it: eight bytes a caller, the one
// thing the check holds for every record. The name is read again when a
// fault line needs it.
struct NamedClub {
  int32_t userRecord;  // from 1
  int32_t base;
};

constexpr std::array<size_t, kJournalTargets> kLengths = {
    BatterRecord::kSize, PitcherRecord::kSize, UserRecord::kSize, BatterRecord::kSize};
// The most the check reads at once, and the largest file the repair takes
// into memory.
constexpr int64_t kWindow = 64 * 1024;
constexpr int64_t kLargestRepair = 64 << 20;

// A data file as the check reads it: a window of it at a time.
class FileView {
 public:
  FileView() = default;
  FileView(int fd, int64_t size) : fd_(fd), size_(size) {}
  FileView(FileView&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}
  FileView& operator=(FileView&& other) noexcept {
    std::swap(fd_, other.fd_);
    size_ = other.size_;
    return *this;
  }
  ~FileView() {
    if (fd_ >= 0) ::close(fd_);
  }

  int64_t size() const { return size_; }
  // The `length` bytes at `at` (at most kWindow); zeros past the end or
  // where a read fails. A window that does not hold them all is read
  // afresh from `at`, so a scan from the front reads each byte once.
  void Read(int64_t at, uint8_t* out, size_t length) const {
    std::fill_n(out, length, uint8_t{0});
    if (at < 0 || at >= size_) return;
    const int64_t windowEnd = windowAt_ + static_cast<int64_t>(window_.size());
    if (at < windowAt_ || at + static_cast<int64_t>(length) > windowEnd) {
      window_.resize(static_cast<size_t>(std::min<int64_t>(kWindow, size_ - at)));
      int error = 0;
      window_.resize(records::ReadAt(fd_, at, window_.data(), window_.size(), error));
      windowAt_ = at;
    }
    const size_t from = static_cast<size_t>(at - windowAt_);
    if (from < window_.size()) {
      std::copy_n(window_.begin() + static_cast<ptrdiff_t>(from),
                  std::min(length, window_.size() - from), out);
    }
  }

 private:
  int fd_ = -1;
  int64_t size_ = 0;
  mutable std::string window_;
  mutable int64_t windowAt_ = 0;
};

// The four files open for the check, under the shared lock, and the
// journal's state.
struct Views {
  explicit Views(const std::filesystem::path& dir);
  // No node's save is half way through the files meanwhile (it would show
  // as a journal a stopped node left).
  ClubReadLock lock;
  FileView teams, pitchers, users, botnine;
  bool botnineThere = false;
  JournalState journal = JournalState::kNone;
};

template <class Record>
int64_t WholeRecords(const std::string& image) {
  return static_cast<int64_t>(image.size() / Record::kSize);
}

template <class Record>
int64_t WholeRecords(const FileView& view) {
  return view.size() / static_cast<int64_t>(Record::kSize);
}

template <class Record>
Record RecordAt(const FileView& view, int64_t number) {
  typename Record::Bytes bytes{};
  view.Read((number - 1) * static_cast<int64_t>(Record::kSize), bytes.data(), bytes.size());
  return Record::Decode(bytes);
}

template <class Record>
Record RecordAt(const std::string& image, int64_t number) {
  typename Record::Bytes bytes{};
  size_t at = static_cast<size_t>(number - 1) * Record::kSize;
  if (at < image.size()) {
    std::copy_n(image.begin() + static_cast<ptrdiff_t>(at),
                std::min(Record::kSize, image.size() - at), bytes.begin());
  }
  return Record::Decode(bytes);
}

template <class Record>
void PutRecord(std::string& image, int64_t number, const Record& record) {
  size_t at = static_cast<size_t>(number - 1) * Record::kSize;
  if (image.size() < at + Record::kSize) image.resize(at + Record::kSize, '\0');
  typename Record::Bytes bytes = record.Encode();
  std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<ptrdiff_t>(at));
}

template <class Record>
bool RecordEmpty(const std::string& image, int64_t number) {
  size_t at = static_cast<size_t>(number - 1) * Record::kSize;
  if (at >= image.size()) return true;
  std::string_view bytes = std::string_view(image).substr(at, Record::kSize);
  return bytes.find_first_not_of('\0') == std::string_view::npos;
}

// A control byte in a stored name; the zero bytes of a record past a
// file's end are not one.
bool IsControlByte(char c) {
  auto byte = static_cast<unsigned char>(c);
  return (byte != 0 && byte < 32) || byte == 127;
}

template <size_t N>
bool HasControlBytes(const FixedText<N>& text) {
  return std::any_of(text.bytes.begin(), text.bytes.end(), IsControlByte);
}

template <size_t N>
void MendControlBytes(FixedText<N>& text) {
  std::replace_if(text.bytes.begin(), text.bytes.end(), IsControlByte, '?');
}

bool HitterTypeInRange(const BatterRecord& batter) {
  return batter.hitterType >= 1 && batter.hitterType <= 7;
}

template <size_t N>
bool Nameless(const FixedText<N>& text) {
  return std::all_of(text.bytes.begin(), text.bytes.end(),
                     [](char c) { return c == ' ' || c == '\0'; });
}

// A fixed field's name for the sysop's report: zero bytes pad it like blanks.
std::string Shown(std::string text) {
  std::replace(text.begin(), text.end(), '\0', ' ');
  return door::ShownName(door::TrimBlanks(text), door::ShownOn::kLogText);
}

std::vector<NamedClub> NamedClubs(const FileView& users) {
  std::vector<NamedClub> clubs;
  for (int64_t n = 1; n <= WholeRecords<UserRecord>(users); ++n) {
    UserRecord user = RecordAt<UserRecord>(users, n);
    if (Nameless(user.userName)) continue;
    clubs.push_back({static_cast<int32_t>(n), user.clubBaseRecord});
  }
  return clubs;
}

// The clubs in the order of their bases (ties: USER.LST order).
std::vector<NamedClub> ByBase(std::vector<NamedClub> clubs) {
  std::stable_sort(clubs.begin(), clubs.end(),
                   [](const NamedClub& a, const NamedClub& b) { return a.base < b.base; });
  return clubs;
}

std::string OwnerOf(const FileView& users, const NamedClub& club) {
  return Shown(RecordAt<UserRecord>(users, club.userRecord).userName.Text());
}

std::string ClubName(const FileView& users, const NamedClub& club) {
  return "the club of " + OwnerOf(users, club) + " (USER.LST record " +
         std::to_string(club.userRecord) + ", base " + std::to_string(club.base) + ")";
}

bool StartsInside(int64_t base, int64_t teamsRecords, int64_t pitchersRecords) {
  return base >= 1 && base + kClubSize - 1 <= std::min(teamsRecords, pitchersRecords);
}

constexpr const char* kRepairMarkerFile = "REPAIR.RUN";
constexpr int64_t kComputerClubBytes = int64_t{kClubSize} * BatterRecord::kSize;

// The faults of BOTNINE.DAT, which only botnine mends (a long one is cut
// to the club first).
std::vector<std::string> ComputerClubFaults(const Views& images) {
  std::vector<std::string> faults;
  if (!images.botnineThere) {
    faults.push_back("BOTNINE.DAT is missing: no computer club");
  } else if (images.botnine.size() < kComputerClubBytes) {
    faults.push_back("BOTNINE.DAT is short: " + std::to_string(images.botnine.size()) +
                     " bytes of the computer club's " +
                     std::to_string(kClubSize * BatterRecord::kSize));
  } else {
    // The computer club is nine records; a file longer than that (a sparse
    // file of gigabytes, say) is no BOTNINE.DAT botnine wrote.
    if (images.botnine.size() > kComputerClubBytes) {
      faults.push_back("BOTNINE.DAT is long: " + std::to_string(images.botnine.size()) +
                       " bytes, more than the computer club's " +
                       std::to_string(kComputerClubBytes));
    }
    for (int k = 1; k <= kClubSize; ++k) {
      BatterRecord batter = RecordAt<BatterRecord>(images.botnine, k);
      if (!HitterTypeInRange(batter) || HasControlBytes(batter.name)) {
        faults.push_back("BOTNINE.DAT record " + std::to_string(k) +
                         ": no computer batter (hitter type " +
                         std::to_string(batter.hitterType) + ", name '" +
                         Shown(batter.name.Text()) + "')");
      }
      if (std::string figures = SeasonLineFault(batter); !figures.empty()) {
        faults.push_back("BOTNINE.DAT record " + std::to_string(k) + ": " + figures);
      }
    }
  }
  return faults;
}

// The faults found: every one counted, the first kListedFaults kept as
// lines, so that files with millions of damaged records (callers by the
// million sharing one base) are checked in bounded memory too.
constexpr size_t kListedFaults = 1000;
class FaultList {
 public:
  void push_back(std::string line) {
    if (lines_.size() < kListedFaults) lines_.push_back(std::move(line));
    ++count_;
  }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  std::vector<std::string>::const_iterator begin() const { return lines_.begin(); }
  std::vector<std::string>::const_iterator end() const { return lines_.end(); }
  // The line that stands for the faults past the listed ones, or "".
  std::string Unlisted() const {
    if (count_ == lines_.size()) return "";
    return "and " + std::to_string(count_ - lines_.size()) + " faults more, not listed";
  }

 private:
  std::vector<std::string> lines_;
  size_t count_ = 0;
};

// Every fault the files show.
FaultList Faults(const Views& images) {
  FaultList faults;
  auto torn = [&faults](const char* name, const FileView& image, size_t length) {
    if (size_t piece = static_cast<size_t>(image.size()) % length; piece != 0) {
      faults.push_back(std::string(name) + " ends in a torn record (" + std::to_string(piece) +
                       " of " + std::to_string(length) + " bytes)");
    }
  };
  if (images.journal == JournalState::kWhole) {
    faults.push_back(std::string(kJournalFile) +
                     ": a club change a stopped node left unfinished");
  } else if (images.journal == JournalState::kTorn) {
    faults.push_back(std::string(kJournalFile) + ": a torn journal a stopped node left");
  }
  torn(kTeamsFile, images.teams, BatterRecord::kSize);
  torn(kPitchersFile, images.pitchers, PitcherRecord::kSize);
  torn(kUserFile, images.users, UserRecord::kSize);

  // A run of nameless records is one line: a sparse USER.LST holds
  // millions of them.
  int64_t namelessFrom = 0;
  auto endNameless = [&faults, &namelessFrom](int64_t n) {
    if (namelessFrom == 0) return;
    faults.push_back(namelessFrom == n - 1
                         ? "USER.LST record " + std::to_string(namelessFrom) + " has no name"
                         : "USER.LST records " + std::to_string(namelessFrom) + " to " +
                               std::to_string(n - 1) + " have no name");
    namelessFrom = 0;
  };
  const int64_t userRecords = WholeRecords<UserRecord>(images.users);
  for (int64_t n = 1; n <= userRecords; ++n) {
    UserRecord user = RecordAt<UserRecord>(images.users, n);
    if (Nameless(user.userName)) {
      if (namelessFrom == 0) namelessFrom = n;
      continue;
    }
    endNameless(n);
    if (HasControlBytes(user.userName)) {
      faults.push_back("USER.LST record " + std::to_string(n) + ": the name '" +
                       Shown(user.userName.Text()) + "' holds control bytes");
    }
    if (std::string record = WonLostFault(user); !record.empty()) {
      faults.push_back("USER.LST record " + std::to_string(n) + " (" +
                       Shown(user.userName.Trimmed()) + "): " + record);
    }
  }
  endNameless(userRecords + 1);

  const int64_t teamsRecords = WholeRecords<BatterRecord>(images.teams);
  const int64_t pitchersRecords = WholeRecords<PitcherRecord>(images.pitchers);
  std::optional<NamedClub> reaching;  // the kept club that reaches furthest
  for (const NamedClub& club : ByBase(NamedClubs(images.users))) {
    if (!StartsInside(club.base, teamsRecords, pitchersRecords)) {
      faults.push_back(ClubName(images.users, club) + " lies past the end of TEAMS.DAT (" +
                       std::to_string(teamsRecords) + " records) or PITCHERS.DAT (" +
                       std::to_string(pitchersRecords) + ")");
    }
    if (club.base < 1) continue;
    if (reaching && club.base <= int64_t{reaching->base} + kClubSize - 1) {
      faults.push_back(ClubName(images.users, club) + " overlaps " +
                       ClubName(images.users, *reaching));
      continue;
    }
    reaching = club;
    for (int k = 1; k <= kClubSize; ++k) {
      int64_t r = int64_t{club.base} + k - 1;
      if (r <= teamsRecords) {
        BatterRecord batter = RecordAt<BatterRecord>(images.teams, r);
        if (!HitterTypeInRange(batter)) {
          faults.push_back("TEAMS.DAT record " + std::to_string(r) + " (batter " +
                           std::to_string(k) + " of " + OwnerOf(images.users, club) + "): hitter type " +
                           std::to_string(batter.hitterType) + ", not 1 to 7");
        }
        if (HasControlBytes(batter.name)) {
          faults.push_back("TEAMS.DAT record " + std::to_string(r) + ": the name '" +
                           Shown(batter.name.Text()) + "' holds control bytes");
        }
        if (std::string figures = SeasonLineFault(batter); !figures.empty()) {
          faults.push_back("TEAMS.DAT record " + std::to_string(r) + " (batter " +
                           std::to_string(k) + " of " + OwnerOf(images.users, club) +
                           "): " + figures);
        }
      }
      if (r > pitchersRecords) continue;
      PitcherRecord pitcher = RecordAt<PitcherRecord>(images.pitchers, r);
      if (HasControlBytes(pitcher.name)) {
        faults.push_back("PITCHERS.DAT record " + std::to_string(r) + ": the name '" +
                         Shown(pitcher.name.Text()) + "' holds control bytes");
      }
      if (std::string fault = PitchingFault(pitcher); !fault.empty()) {
        faults.push_back("PITCHERS.DAT record " + std::to_string(r) + " (pitcher " +
                         std::to_string(k) + " of " + OwnerOf(images.users, club) + "): " + fault);
      }
    }
  }

  for (std::string& fault : ComputerClubFaults(images)) faults.push_back(std::move(fault));
  return faults;
}

std::vector<std::string> Counts(const Views& images) {
  return {
      std::string(kTeamsFile) + ": " + std::to_string(WholeRecords<BatterRecord>(images.teams)) +
          " records",
      std::string(kPitchersFile) + ": " +
          std::to_string(WholeRecords<PitcherRecord>(images.pitchers)) + " records",
      std::string(kUserFile) + ": " + std::to_string(WholeRecords<UserRecord>(images.users)) +
          " records",
      std::string(kBotnineFile) + ": " +
          (images.botnineThere ? std::to_string(WholeRecords<BatterRecord>(images.botnine)) +
                                     " records"
                               : std::string("missing")),
  };
}

// A file opened for reading without creating or changing it; nothing when
// it is missing. What no record file can be (no regular file, more records
// than a record number names) throws, as the door refuses it.
std::optional<FileView> OpenView(const std::filesystem::path& path, size_t recordLength) {
  std::string why;
  int fd = door::OpenWrittenFile(path.string(), O_RDONLY, 0, &why);
  if (fd < 0 && errno == ENOENT) return std::nullopt;
  if (fd < 0) throw DataFileError(path.string() + ": cannot open: " + why);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    throw DataFileError(path.string() + ": cannot open: " + std::strerror(errno));
  }
  if (st.st_size / static_cast<off_t>(recordLength) > RawRecordFile::kMostRecords) {
    ::close(fd);
    throw DataFileError(path.string() + ": " + std::to_string(st.st_size) +
                        " bytes, more records than a game file can hold");
  }
  return FileView(fd, st.st_size);
}

Views::Views(const std::filesystem::path& dir) : lock(dir) {
  teams = OpenView(dir / kTeamsFile, BatterRecord::kSize).value_or(FileView());
  pitchers = OpenView(dir / kPitchersFile, PitcherRecord::kSize).value_or(FileView());
  users = OpenView(dir / kUserFile, UserRecord::kSize).value_or(FileView());
  std::optional<FileView> computer = OpenView(dir / kBotnineFile, BatterRecord::kSize);
  botnineThere = computer.has_value();
  botnine = std::move(computer).value_or(FileView());
  std::vector<JournalRecord> records;
  journal = records::InspectJournal(dir, kLengths, records);
}

// The image of one file, by its place in JournalTarget order.
const std::string& ImageOf(const Images& images, int target) {
  const std::array<const std::string*, kJournalTargets> all = {
      &images.teams, &images.pitchers, &images.users, &images.botnine};
  return *all[static_cast<size_t>(target)];
}

Images ImagesOf(ClubFiles& files) {
  Images images;
  images.teams = files.teams.ReadWhole();
  images.pitchers = files.pitchers.ReadWhole();
  images.users = files.users.ReadWhole();
  images.botnine = files.botnine.ReadWhole();
  return images;
}

// With plain system calls: the stream library would add half a megabyte to
// the door's resident code.
void WriteBackup(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::path backup = path;
  backup += ".BAK";
  // A link in the copy's place would have the repair write through it.
  std::string why;
  const int fd = door::OpenWrittenFile(backup.string(), O_WRONLY | O_CREAT | O_TRUNC, 0666, &why);
  if (fd < 0 && errno == ELOOP) {
    throw DataFileError(backup.string() + ": is a symbolic link, which the repair never "
                                          "writes through; remove it");
  }
  if (fd < 0) throw DataFileError(backup.string() + ": cannot write the copy: " + why);
  bool ok = fd >= 0;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // On the disk, name and all, before the file it copies is written over.
  if (ok && ::fdatasync(fd) != 0) ok = false;
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (!ok) throw DataFileError(backup.string() + ": cannot write the copy");
  records::SyncDirectory(backup.parent_path());
}

// REPAIR.RUN: there from before the first copy of a repair to after its
// last check, with the name of each copy made, synced once the copy is. A
// repair that finds it is a rerun of one that did not finish: the copies
// it names hold the files as that first repair found them, and a rerun
// that copied the half-mended files over them would lose those.
class RepairMarker {
 public:
  explicit RepairMarker(const std::filesystem::path& dir) : file_(dir / kRepairMarkerFile) {
    std::optional<std::string> bytes =
        door::ReadRegularFile(file_.string(), kLongestMarker);
    if (!bytes) return;
    there_ = true;
    for (size_t at = 0; at < bytes->size();) {
      const size_t end = std::min(bytes->find('\n', at), bytes->size());
      kept_.push_back(bytes->substr(at, end - at));
      at = end + 1;
    }
  }

  // True when the unfinished repair this one follows made `copy`.
  bool Made(const std::string& copy) const {
    return std::find(kept_.begin(), kept_.end(), copy) != kept_.end();
  }

  // Before a copy is made: the marker on the disk, name and all.
  void BeforeCopy() {
    if (there_) return;
    Append("");
    there_ = true;
  }
  // Once `copy` is synced.
  void Copied(const std::string& copy) {
    Append(copy + "\n");
    kept_.push_back(copy);
  }

  // The repair and its last check are done.
  void Remove() {
    if (!there_) return;
    if (::unlink(file_.c_str()) != 0 && errno != ENOENT) {
      throw DataFileError(file_.string() + ": cannot remove: " + std::strerror(errno));
    }
    records::SyncDirectory(file_.parent_path());
    there_ = false;
  }

 private:
  static constexpr size_t kLongestMarker = 4096;

  void Append(const std::string& line) {
    std::string why;
    const int fd = door::OpenWrittenFile(file_.string(), O_WRONLY | O_CREAT | O_APPEND, 0666, &why);
    if (fd < 0) throw DataFileError(file_.string() + ": cannot write: " + why);
    bool ok = true;
    if (!line.empty()) {
      int error = 0;
      const off_t end = ::lseek(fd, 0, SEEK_END);
      ok = end >= 0 && records::WriteAt(fd, end, line.data(), line.size(), error) == line.size();
    }
    if (ok && ::fdatasync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (!ok) throw DataFileError(file_.string() + ": cannot write");
    records::SyncDirectory(file_.parent_path());
  }

  std::filesystem::path file_;
  bool there_ = false;
  std::vector<std::string> kept_;
};

// The mends, on the images; a line for each kind of mend made.
std::vector<std::string> Mend(Images& images, const UniformDraw& draw) {
  std::vector<std::string> done;
  // Torn last records.
  auto pad = [&done](std::string& image, size_t length, const char* name) {
    if (size_t piece = image.size() % length; piece != 0) {
      image.resize(image.size() - piece + length, '\0');
      done.push_back(std::string(name) + ": torn last record padded");
    }
  };
  pad(images.teams, BatterRecord::kSize, kTeamsFile);
  pad(images.pitchers, PitcherRecord::kSize, kPitchersFile);
  if (size_t piece = images.users.size() % UserRecord::kSize; piece != 0) {
    if (piece >= kUserNameAndBase) {
      images.users.resize(images.users.size() - piece + UserRecord::kSize, '\0');
      done.push_back("USER.LST: torn last record padded");
    } else {
      images.users.resize(images.users.size() - piece);
      done.push_back("USER.LST: torn piece of a record cut off");
    }
  }

  // USER.LST: nameless records out, control bytes out of names. League
  // leaders pair USER.LST record k with the k-th club of TEAMS.DAT, and a
  // new club keeps that pairing only while both files hold as many: so a
  // nameless record is removed only when no caller follows it and no club
  // lies at its place, and one that cannot go keeps its place (and the
  // club there) untouched.
  const int64_t userRecords = WholeRecords<UserRecord>(images.users);
  const int64_t teamsClubs = WholeRecords<BatterRecord>(images.teams) / kClubSize;
  int64_t lastNamed = 0;
  for (int64_t n = 1; n <= userRecords; ++n) {
    if (!Nameless(RecordAt<UserRecord>(images.users, n).userName)) lastNamed = n;
  }
  std::vector<UserRecord> users;
  for (int64_t n = 1; n <= userRecords; ++n) {
    UserRecord user = RecordAt<UserRecord>(images.users, n);
    if (Nameless(user.userName)) {
      if (n > lastNamed && n > teamsClubs) {
        done.push_back("USER.LST: record " + std::to_string(n) + " without a name removed");
        continue;
      }
      done.push_back("USER.LST: record " + std::to_string(n) +
                     " without a name not removed: League leaders pair every later caller "
                     "with his club by the place of his record");
    } else if (HasControlBytes(user.userName)) {
      MendControlBytes(user.userName);
      done.push_back("USER.LST: control bytes of '" + Shown(user.userName.Text()) +
                     "' turned into '?' (rename the caller on the board to match)");
    }
    if (!Nameless(user.userName) && MendWonLost(user)) {
      done.push_back("USER.LST: the won-lost record of '" + Shown(user.userName.Trimmed()) +
                     "' below 0 set to 0");
    }
    users.push_back(user);
  }

  // The clubs: each at a base of its own, every slot a player.
  const int64_t teamsRecords = WholeRecords<BatterRecord>(images.teams);
  const int64_t pitchersRecords = WholeRecords<PitcherRecord>(images.pitchers);
  const int64_t filesEnd = std::max(teamsRecords, pitchersRecords);
  const int64_t farthest = FarthestClubBase(filesEnd, static_cast<int64_t>(users.size()));
  int64_t end = filesEnd;  // past every club there will be
  for (const UserRecord& user : users) {
    if (user.clubBaseRecord >= 1 && user.clubBaseRecord <= farthest) {
      end = std::max(end, int64_t{user.clubBaseRecord} + kClubSize - 1);
    }
  }
  std::vector<size_t> order(users.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&users](size_t a, size_t b) {
    return users[a].clubBaseRecord < users[b].clubBaseRecord;
  });
  int64_t keptEnd = 0;  // the last record of the clubs that keep their base
  for (size_t i : order) {
    UserRecord& user = users[i];
    if (Nameless(user.userName)) continue;
    const int64_t base = user.clubBaseRecord;
    const std::string who = Shown(user.userName.Text());
    ClubData fresh;
    FillNewClub(draw, fresh);
    if (base < 1 || base > farthest || base <= keptEnd) {
      // Moved past every club; an overlapping club takes its records along.
      const int64_t moved = end + 1;
      const bool copy = base >= 1 && base <= farthest;
      for (int k = 1; k <= kClubSize; ++k) {
        int64_t from = base + k - 1;
        bool batterThere = copy && from <= teamsRecords;
        bool pitcherThere = copy && from <= pitchersRecords;
        PutRecord(images.teams, moved + k - 1,
                  batterThere ? RecordAt<BatterRecord>(images.teams, from) : fresh.userClub[k - 1]);
        PutRecord(images.pitchers, moved + k - 1,
                  pitcherThere ? RecordAt<PitcherRecord>(images.pitchers, from)
                               : fresh.userStaff[k - 1]);
      }
      done.push_back("the club of " + who + " moved from base " + std::to_string(base) +
                     " to " + std::to_string(moved));
      user.clubBaseRecord = static_cast<int32_t>(moved);
      end = moved + kClubSize - 1;
      continue;
    }
    keptEnd = base + kClubSize - 1;
    bool filled = false;
    for (int k = 1; k <= kClubSize; ++k) {
      int64_t r = base + k - 1;
      if (r > teamsRecords || RecordEmpty<BatterRecord>(images.teams, r)) {
        PutRecord(images.teams, r, fresh.userClub[k - 1]);
        filled = true;
      }
      if (r > pitchersRecords || RecordEmpty<PitcherRecord>(images.pitchers, r)) {
        PutRecord(images.pitchers, r, fresh.userStaff[k - 1]);
        filled = true;
      }
    }
    if (filled) done.push_back("the club of " + who + ": lost players replaced by new ones");
  }

  // Every club's players: hitter types in range, names without controls.
  for (const UserRecord& user : users) {
    if (Nameless(user.userName)) continue;
    for (int k = 1; k <= kClubSize; ++k) {
      int64_t r = int64_t{user.clubBaseRecord} + k - 1;
      BatterRecord batter = RecordAt<BatterRecord>(images.teams, r);
      const bool figuresMended = MendSeasonLine(batter);
      if (figuresMended || !HitterTypeInRange(batter) || HasControlBytes(batter.name)) {
        if (!HitterTypeInRange(batter)) batter.hitterType = 7;
        MendControlBytes(batter.name);
        PutRecord(images.teams, r, batter);
        done.push_back("TEAMS.DAT record " + std::to_string(r) + " mended");
      }
      PitcherRecord pitcher = RecordAt<PitcherRecord>(images.pitchers, r);
      if (HasControlBytes(pitcher.name) || !PitchingFault(pitcher).empty()) {
        MendControlBytes(pitcher.name);
        MendPitching(pitcher);
        PutRecord(images.pitchers, r, pitcher);
        done.push_back("PITCHERS.DAT record " + std::to_string(r) + " mended");
      }
    }
  }
  std::string userBytes;
  for (const UserRecord& user : users) {
    UserRecord::Bytes bytes = user.Encode();
    userBytes.append(bytes.begin(), bytes.end());
  }
  images.users = userBytes;
  return done;
}

}  // namespace

CheckResult CheckGameFiles(const std::filesystem::path& gameDir, bool repair,
                           const UniformDraw& draw, const std::function<bool()>& runBotnine) {
  CheckResult result;
  const std::filesystem::path dir = gameDir.empty() ? std::filesystem::path(".") : gameDir;
  FaultList faults;
  bool botnineThere = false, computerClubBad = false;
  try {
    Views views(dir);
    for (std::string& line : Counts(views)) result.lines.push_back(line);
    faults = Faults(views);
    botnineThere = views.botnineThere;
    computerClubBad = !ComputerClubFaults(views).empty();
  } catch (const DataFileError& error) {
    result.lines.push_back(std::string("fault: ") + error.what());
    result.faults = result.left = 1;
    return result;
  }
  for (const std::string& fault : faults) result.lines.push_back("fault: " + fault);
  if (!faults.Unlisted().empty()) result.lines.push_back("fault: " + faults.Unlisted());
  result.faults = result.left = static_cast<int>(faults.size());
  if (!repair || faults.empty()) {
    // A repair stopped after its last mend has nothing left to finish.
    if (repair) {
      try {
        RepairMarker(dir).Remove();
      } catch (const DataFileError& error) {
        result.lines.push_back(std::string("fault: ") + error.what());
      }
    }
    result.lines.push_back(faults.empty() ? "all well"
                                          : std::to_string(faults.size()) + " faults");
    return result;
  }

  // The repair, under the lock: no node saves while the files are mended.
  bool repaired = false;
  try {
    ClubFiles files(dir);
    RepairMarker marker(dir);
    files.users.Lock();
    // The mends work on whole images: past this size a repair is the
    // sysop's, from the copies, not the door's.
    for (RawRecordFile* file : files.journalFiles()) {
      if (file->ByteLength() > kLargestRepair) {
        throw DataFileError(file->path().filename().string() + ": " +
                            std::to_string(file->ByteLength()) + " bytes, more than the " +
                            std::to_string(kLargestRepair >> 20) + " MB the repair takes");
      }
    }
    Images locked = ImagesOf(files);
    std::vector<std::string> done;
    std::array<bool, kJournalTargets> backedUp{};
    auto backUp = [&](int target, const std::string& bytes) {
      if (backedUp[static_cast<size_t>(target)]) return;
      static constexpr std::array<const char*, kJournalTargets> kNames = {
          kTeamsFile, kPitchersFile, kUserFile, kBotnineFile};
      const std::string copy = std::string(kNames[static_cast<size_t>(target)]) + ".BAK";
      backedUp[static_cast<size_t>(target)] = true;
      if (marker.Made(copy) && std::filesystem::exists(dir / copy)) {
        done.push_back(copy + " kept as the repair that did not finish made it");
        return;
      }
      marker.BeforeCopy();
      WriteBackup(dir / kNames[static_cast<size_t>(target)], bytes);
      marker.Copied(copy);
    };
    std::vector<JournalRecord> pending;
    if (records::InspectJournal(dir, kLengths, pending) != JournalState::kNone) {
      for (int t = 0; t < kJournalTargets; ++t) backUp(t, ImageOf(locked, t));
      JournalState state = records::RecoverJournal(dir, files.journalFiles());
      done.push_back(state == JournalState::kWhole ? "the journal's club change finished"
                                                   : "the torn journal dropped");
      locked = ImagesOf(files);
    }
    Images mended = locked;
    for (std::string& line : Mend(mended, draw)) done.push_back(line);
    auto writeBack = [&](int target, RawRecordFile& file, const std::string& before,
                         const std::string& after) {
      if (before == after) return;
      backUp(target, before);
      file.ReplaceWhole(after);
    };
    writeBack(0, files.teams.raw(), locked.teams, mended.teams);
    writeBack(1, files.pitchers.raw(), locked.pitchers, mended.pitchers);
    writeBack(2, files.users.raw(), locked.users, mended.users);
    // The computer club is botnine's to write.
    if (computerClubBad && botnineThere) {
      backUp(3, files.botnine.ReadWhole());
      if (files.botnine.ByteLength() > kComputerClubBytes) {
        files.botnine.Truncate(kComputerClubBytes);
        done.push_back("BOTNINE.DAT cut to the computer club's " + std::to_string(kClubSize) +
                       " records");
      }
    }
    // botnine takes the lock itself: it runs once the files are closed.
    files.Close();
    if (computerClubBad) {
      done.push_back(runBotnine() ? "BOTNINE.DAT written anew by botnine"
                                  : "BOTNINE.DAT: botnine could not be run");
    }
    for (const std::string& line : done) result.lines.push_back("repaired: " + line);
    repaired = true;
  } catch (const DataFileError& error) {
    result.lines.push_back(std::string("repair stopped: ") + error.what());
  }

  // What a second look finds.
  try {
    FaultList left = Faults(Views(dir));
    for (const std::string& fault : left) result.lines.push_back("still: " + fault);
    if (!left.Unlisted().empty()) result.lines.push_back("still: " + left.Unlisted());
    result.left = static_cast<int>(left.size());
  } catch (const DataFileError& error) {
    result.lines.push_back(std::string("still: ") + error.what());
  }
  // Only now may a later repair copy over the copies of this one.
  if (repaired) {
    try {
      RepairMarker(dir).Remove();
    } catch (const DataFileError& error) {
      result.lines.push_back(std::string("still: ") + error.what());
    }
  }
  result.lines.push_back(result.left == 0 ? "all mended"
                                          : std::to_string(result.left) + " faults left");
  return result;
}

}  // namespace club

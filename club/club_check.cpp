// The data-file check and repair. Both work on images of the four files
// (their whole bytes): the check reads them under a shared lock without
// opening anything for writing, the repair reads them under the lock, mends
// the images and writes back each file that changed, after a copy to
// FILE.BAK.
#include "club/club_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <new>
#include <optional>
#include <string_view>

#include "club/club_files.h"
#include "records/journal.h"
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

// The whole bytes of the four files and whether BOTNINE.DAT is there.
struct Images {
  std::string teams, pitchers, users, botnine;
  bool botnineThere = false;
  JournalState journal = JournalState::kNone;
};

// A caller's club as USER.LST names it.
struct NamedClub {
  int64_t userRecord;  // from 1
  std::string name;    // shown form
  int64_t base;
};

constexpr std::array<size_t, kJournalTargets> kLengths = {
    BatterRecord::kSize, PitcherRecord::kSize, UserRecord::kSize, BatterRecord::kSize};
// A USER.LST piece at least this long holds a name and a base: it is padded,
// a shorter one cut.
constexpr size_t kUserNameAndBase = 29;

template <class Record>
int64_t WholeRecords(const std::string& image) {
  return static_cast<int64_t>(image.size() / Record::kSize);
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

std::vector<NamedClub> NamedClubs(const std::string& users) {
  std::vector<NamedClub> clubs;
  for (int64_t n = 1; n <= WholeRecords<UserRecord>(users); ++n) {
    UserRecord user = RecordAt<UserRecord>(users, n);
    if (Nameless(user.userName)) continue;
    clubs.push_back({n, Shown(user.userName.Text()), user.clubBaseRecord});
  }
  return clubs;
}

// The clubs in the order of their bases (ties: USER.LST order).
std::vector<NamedClub> ByBase(std::vector<NamedClub> clubs) {
  std::stable_sort(clubs.begin(), clubs.end(),
                   [](const NamedClub& a, const NamedClub& b) { return a.base < b.base; });
  return clubs;
}

std::string ClubName(const NamedClub& club) {
  return "the club of " + club.name + " (USER.LST record " + std::to_string(club.userRecord) +
         ", base " + std::to_string(club.base) + ")";
}

bool StartsInside(int64_t base, int64_t teamsRecords, int64_t pitchersRecords) {
  return base >= 1 && base + kClubSize - 1 <= std::min(teamsRecords, pitchersRecords);
}

// The faults of BOTNINE.DAT, which only botnine mends.
std::vector<std::string> ComputerClubFaults(const Images& images) {
  std::vector<std::string> faults;
  if (!images.botnineThere) {
    faults.push_back("BOTNINE.DAT is missing: no computer club");
  } else if (images.botnine.size() < kClubSize * BatterRecord::kSize) {
    faults.push_back("BOTNINE.DAT is short: " + std::to_string(images.botnine.size()) +
                     " bytes of the computer club's " +
                     std::to_string(kClubSize * BatterRecord::kSize));
  } else {
    for (int k = 1; k <= kClubSize; ++k) {
      BatterRecord batter = RecordAt<BatterRecord>(images.botnine, k);
      if (!HitterTypeInRange(batter) || HasControlBytes(batter.name)) {
        faults.push_back("BOTNINE.DAT record " + std::to_string(k) +
                         ": no computer batter (hitter type " +
                         std::to_string(batter.hitterType) + ", name '" +
                         Shown(batter.name.Text()) + "')");
      }
    }
  }
  return faults;
}

// Every fault the images show.
std::vector<std::string> Faults(const Images& images) {
  std::vector<std::string> faults;
  auto torn = [&faults](const char* name, const std::string& image, size_t length) {
    if (size_t piece = image.size() % length; piece != 0) {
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

  for (int64_t n = 1; n <= WholeRecords<UserRecord>(images.users); ++n) {
    UserRecord user = RecordAt<UserRecord>(images.users, n);
    if (Nameless(user.userName)) {
      faults.push_back("USER.LST record " + std::to_string(n) + " has no name");
    } else if (HasControlBytes(user.userName)) {
      faults.push_back("USER.LST record " + std::to_string(n) + ": the name '" +
                       Shown(user.userName.Text()) + "' holds control bytes");
    }
  }

  const int64_t teamsRecords = WholeRecords<BatterRecord>(images.teams);
  const int64_t pitchersRecords = WholeRecords<PitcherRecord>(images.pitchers);
  std::optional<NamedClub> reaching;  // the kept club that reaches furthest
  for (const NamedClub& club : ByBase(NamedClubs(images.users))) {
    if (!StartsInside(club.base, teamsRecords, pitchersRecords)) {
      faults.push_back(ClubName(club) + " lies past the end of TEAMS.DAT (" +
                       std::to_string(teamsRecords) + " records) or PITCHERS.DAT (" +
                       std::to_string(pitchersRecords) + ")");
    }
    if (club.base < 1) continue;
    if (reaching && club.base <= reaching->base + kClubSize - 1) {
      faults.push_back(ClubName(club) + " overlaps " + ClubName(*reaching));
      continue;
    }
    reaching = club;
    for (int k = 1; k <= kClubSize; ++k) {
      int64_t r = club.base + k - 1;
      if (r <= teamsRecords) {
        BatterRecord batter = RecordAt<BatterRecord>(images.teams, r);
        if (!HitterTypeInRange(batter)) {
          faults.push_back("TEAMS.DAT record " + std::to_string(r) + " (batter " +
                           std::to_string(k) + " of " + club.name + "): hitter type " +
                           std::to_string(batter.hitterType) + ", not 1 to 7");
        }
        if (HasControlBytes(batter.name)) {
          faults.push_back("TEAMS.DAT record " + std::to_string(r) + ": the name '" +
                           Shown(batter.name.Text()) + "' holds control bytes");
        }
      }
      if (r > pitchersRecords) continue;
      PitcherRecord pitcher = RecordAt<PitcherRecord>(images.pitchers, r);
      if (HasControlBytes(pitcher.name)) {
        faults.push_back("PITCHERS.DAT record " + std::to_string(r) + ": the name '" +
                         Shown(pitcher.name.Text()) + "' holds control bytes");
      }
    }
  }

  for (std::string& fault : ComputerClubFaults(images)) faults.push_back(std::move(fault));
  return faults;
}

std::vector<std::string> Counts(const Images& images) {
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

// A file's bytes read without creating or changing it; nothing when it is
// missing. What no record file can be (no regular file, more records than
// a record number names) throws, as the door refuses it.
std::optional<std::string> ReadIfThere(const std::filesystem::path& path, size_t recordLength) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT) return std::nullopt;
  if (fd < 0) throw DataFileError(path.string() + ": cannot open: " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw DataFileError(path.string() + ": not a regular file");
  }
  if (st.st_size / static_cast<off_t>(recordLength) > RawRecordFile::kMostRecords) {
    ::close(fd);
    throw DataFileError(path.string() + ": " + std::to_string(st.st_size) +
                        " bytes, more records than a game file can hold");
  }
  // A file within the record limit may still be more than this machine
  // can hold (a sparse TEAMS.DAT of tens of gigabytes): a fault, not a crash.
  std::string bytes;
  try {
    bytes.resize(static_cast<size_t>(st.st_size));
  } catch (const std::bad_alloc&) {
    ::close(fd);
    throw DataFileError(path.string() + ": " + std::to_string(st.st_size) +
                        " bytes, more than the check can read into memory");
  }
  // A failed read ends the image where it stopped.
  int error = 0;
  bytes.resize(records::ReadAt(fd, 0, bytes.data(), bytes.size(), error));
  ::close(fd);
  return bytes;
}

Images ReadImages(const std::filesystem::path& dir) {
  // No node's save is half way through the files meanwhile (it would show
  // as a journal a stopped node left).
  ClubReadLock lock(dir);
  Images images;
  images.teams = ReadIfThere(dir / kTeamsFile, BatterRecord::kSize).value_or("");
  images.pitchers = ReadIfThere(dir / kPitchersFile, PitcherRecord::kSize).value_or("");
  images.users = ReadIfThere(dir / kUserFile, UserRecord::kSize).value_or("");
  std::optional<std::string> botnine = ReadIfThere(dir / kBotnineFile, BatterRecord::kSize);
  images.botnineThere = botnine.has_value();
  images.botnine = botnine.value_or("");
  std::vector<JournalRecord> records;
  images.journal = records::InspectJournal(dir, kLengths, records);
  return images;
}

// The image of one file, by its place in JournalTarget order.
const std::string& ImageOf(const Images& images, int target) {
  const std::array<const std::string*, kJournalTargets> all = {
      &images.teams, &images.pitchers, &images.users, &images.botnine};
  return *all[static_cast<size_t>(target)];
}

Images ImagesOf(ClubFiles& files, bool botnineThere) {
  Images images;
  images.teams = files.teams.ReadWhole();
  images.pitchers = files.pitchers.ReadWhole();
  images.users = files.users.ReadWhole();
  images.botnine = files.botnine.ReadWhole();
  images.botnineThere = botnineThere;
  return images;
}

// With plain system calls: the stream library would add half a megabyte to
// the door's resident code.
void WriteBackup(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::path backup = path;
  backup += ".BAK";
  const int fd = ::open(backup.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  bool ok = fd >= 0;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (!ok) throw DataFileError(backup.string() + ": cannot write the copy");
}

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
      if (!HitterTypeInRange(batter) || HasControlBytes(batter.name)) {
        if (!HitterTypeInRange(batter)) batter.hitterType = 7;
        MendControlBytes(batter.name);
        PutRecord(images.teams, r, batter);
        done.push_back("TEAMS.DAT record " + std::to_string(r) + " mended");
      }
      PitcherRecord pitcher = RecordAt<PitcherRecord>(images.pitchers, r);
      if (HasControlBytes(pitcher.name)) {
        MendControlBytes(pitcher.name);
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
  Images images;
  try {
    images = ReadImages(dir);
  } catch (const DataFileError& error) {
    result.lines.push_back(std::string("fault: ") + error.what());
    result.faults = result.left = 1;
    return result;
  }
  for (std::string& line : Counts(images)) result.lines.push_back(line);
  std::vector<std::string> faults = Faults(images);
  for (const std::string& fault : faults) result.lines.push_back("fault: " + fault);
  result.faults = result.left = static_cast<int>(faults.size());
  if (!repair || faults.empty()) {
    result.lines.push_back(faults.empty() ? "all well"
                                          : std::to_string(faults.size()) + " faults");
    return result;
  }

  // The repair, under the lock: no node saves while the files are mended.
  try {
    const bool botnineThere = images.botnineThere;
    ClubFiles files(dir);
    files.users.Lock();
    Images locked = ImagesOf(files, botnineThere);
    std::vector<std::string> done;
    std::array<bool, kJournalTargets> backedUp{};
    auto backUp = [&](int target, const std::string& bytes) {
      if (backedUp[static_cast<size_t>(target)]) return;
      static constexpr std::array<const char*, kJournalTargets> kNames = {
          kTeamsFile, kPitchersFile, kUserFile, kBotnineFile};
      WriteBackup(dir / kNames[static_cast<size_t>(target)], bytes);
      backedUp[static_cast<size_t>(target)] = true;
    };
    std::vector<JournalRecord> pending;
    if (records::InspectJournal(dir, kLengths, pending) != JournalState::kNone) {
      for (int t = 0; t < kJournalTargets; ++t) backUp(t, ImageOf(locked, t));
      JournalState state = records::RecoverJournal(dir, files.journalFiles());
      done.push_back(state == JournalState::kWhole ? "the journal's club change finished"
                                                   : "the torn journal dropped");
      locked = ImagesOf(files, botnineThere);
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
    const bool computerClubBad = !ComputerClubFaults(images).empty();
    if (computerClubBad && botnineThere) backUp(3, files.botnine.ReadWhole());
    // botnine takes the lock itself: it runs once the files are closed.
    files.Close();
    if (computerClubBad) {
      done.push_back(runBotnine() ? "BOTNINE.DAT written anew by botnine"
                                  : "BOTNINE.DAT: botnine could not be run");
    }
    for (const std::string& line : done) result.lines.push_back("repaired: " + line);
  } catch (const DataFileError& error) {
    result.lines.push_back(std::string("repair stopped: ") + error.what());
  }

  // What a second look finds.
  try {
    std::vector<std::string> left = Faults(ReadImages(dir));
    for (const std::string& fault : left) result.lines.push_back("still: " + fault);
    result.left = static_cast<int>(left.size());
  } catch (const DataFileError& error) {
    result.lines.push_back(std::string("still: ") + error.what());
  }
  result.lines.push_back(result.left == 0 ? "all mended"
                                          : std::to_string(result.left) + " faults left");
  return result;
}

}  // namespace club

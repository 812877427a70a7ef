// The save journal: its bytes, its file, writing a change through it and
// finishing one that a killed process left.
//
// The journal's bytes, integers little-endian:
//   "BGJ1", record count (4 bytes),
//   per record: target (1 byte), record number (8), length (4), the bytes,
//   CRC-32 of everything before it (4).
#include "records/journal.h"

#include "door/regular_file.h"
#include "records/crc32.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace records {
namespace {

// The four bytes that open a journal. Decoding compares them before it works out a CRC, so a file
// that starts otherwise is called torn at once.
constexpr std::string_view kMagic = "BGJ1";
// A save writes 28 records, a new club 19; anything far past that is not
// a journal of ours.
constexpr uint32_t kMostJournalRecords = 256;
// A longer file is not read at all and counts as torn. EncodeJournal checks neither this limit nor
// the record count, so a change that outgrows one of them needs it raised here, or recovery would
// drop its journal.
constexpr size_t kLongestJournal = 64 * 1024;

// Appends the low byte first: 300 in 4 bytes goes out as 2C 01 00 00.
void PutUint(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads a little-endian integer of `bytes` bytes at `at`; false past the end.
bool GetUint(const std::string& in, size_t& at, int bytes, uint64_t& value) {
  // The subtraction is unsigned and wraps to a huge number when `at` is already past the end; the
  // second test catches that case. On failure `at` stays where it was.
  if (in.size() - at < static_cast<size_t>(bytes) || at > in.size()) return false;
  value = 0;
  for (int i = 0; i < bytes; ++i) {
    // The cast to unsigned char keeps a byte of 80 hex or more from being sign-extended over the
    // higher bytes.
    value |= uint64_t{static_cast<unsigned char>(in[at + static_cast<size_t>(i)])} << (8 * i);
  }
  at += static_cast<size_t>(bytes);
  return true;
}

std::filesystem::path JournalPath(const std::filesystem::path& gameDir) {
  return (gameDir.empty() ? std::filesystem::path(".") : gameDir) / kJournalFile;
}

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& what, int error) {
  throw DataFileError(path.filename().string() + ": " + what + ": " +
                      std::generic_category().message(error));
}

void WriteJournalFile(const std::filesystem::path& gameDir, const std::string& bytes) {
  std::filesystem::path path = JournalPath(gameDir);
  std::string why;
  const int fd = door::OpenWrittenFile(path.string(), O_WRONLY | O_CREAT | O_TRUNC, 0666, &why);
  if (fd < 0) {
    throw DataFileError(path.filename().string() + ": cannot write: " + why);
  }
  // One pwrite for all of it, as the record files are written.
  int error = 0;
  WriteAt(fd, 0, bytes.data(), bytes.size(), error);
  if (error == 0 && ::fdatasync(fd) != 0) error = errno;
  ::close(fd);
  if (error != 0) {
    ::unlink(path.c_str());
    Fail(path, "cannot write", error);
  }
  SyncDirectory(gameDir);
}

void RemoveJournal(const std::filesystem::path& gameDir) {
  std::filesystem::path path = JournalPath(gameDir);
  // A journal that is already gone counts as removed.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) Fail(path, "cannot remove", errno);
  SyncDirectory(gameDir);
}

std::array<size_t, kJournalTargets> LengthsOf(const JournalFiles& files) {
  std::array<size_t, kJournalTargets> lengths{};
  for (int t = 0; t < kJournalTargets; ++t) lengths[static_cast<size_t>(t)] = files[static_cast<size_t>(t)]->recordLength();
  return lengths;
}

RawRecordFile& FileOf(const JournalFiles& files, JournalTarget target) {
  return *files[static_cast<size_t>(target)];
}

// Writes the records and flushes every file written to; `written` counts
// the records that are through.
void WriteRecords(const JournalFiles& files, const std::vector<JournalRecord>& records,
                  size_t& written) {
  // Marks the files written to, so that the others are not flushed. Since `written` is the
  // caller's variable, it still holds the count when a write throws: the failing record is not in
  // it, while a failed flush leaves it at the full number.
  std::array<bool, kJournalTargets> touched{};
  for (written = 0; written < records.size(); ++written) {
    const JournalRecord& record = records[written];
    FileOf(files, record.target).WriteRecord(record.number, record.bytes);
    touched[static_cast<size_t>(record.target)] = true;
  }
  for (int t = 0; t < kJournalTargets; ++t) {
    if (touched[static_cast<size_t>(t)]) files[static_cast<size_t>(t)]->Sync();
  }
}

}  // namespace

std::string EncodeJournal(const std::vector<JournalRecord>& records) {
  std::string out(kMagic);
  PutUint(out, records.size(), 4);
  for (const JournalRecord& record : records) {
    PutUint(out, static_cast<uint8_t>(record.target), 1);
    PutUint(out, static_cast<uint64_t>(record.number), 8);
    PutUint(out, record.bytes.size(), 4);
    out.append(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
  }
  // Crc32 runs over `out` before the four bytes are appended, so the sum does not cover itself. A
  // journal of no records is 4 + 4 + 4 = 12 bytes, and each record adds 13 and its own length.
  PutUint(out, Crc32(out), 4);
  return out;
}

JournalState DecodeJournal(const std::string& bytes,
                           const std::array<size_t, kJournalTargets>& lengths,
                           std::vector<JournalRecord>& records) {
  records.clear();
  // 12 bytes is the shortest journal, magic, count and CRC; this also keeps the subtraction of 4
  // below from wrapping.
  if (bytes.size() < kMagic.size() + 8 || bytes.compare(0, kMagic.size(), kMagic) != 0) {
    return JournalState::kTorn;
  }
  size_t body = bytes.size() - 4;
  size_t at = body;
  uint64_t crc = 0;
  GetUint(bytes, at, 4, crc);
  if (Crc32(std::string_view(bytes).substr(0, body)) != crc) return JournalState::kTorn;

  at = kMagic.size();
  uint64_t count = 0;
  GetUint(bytes, at, 4, count);
  if (count > kMostJournalRecords) return JournalState::kTorn;
  // Records gather here and reach the caller once the whole journal has passed, so a torn one
  // leaves `records` empty.
  std::vector<JournalRecord> read;
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t target = 0, number = 0, length = 0;
    // The order of these tests matters: `target` is checked before it indexes `lengths`. GetUint
    // stops at the end of `bytes`, not at `body`, so a header may run into the CRC; `at > body`
    // then catches the wrapped `body - at`.
    if (!GetUint(bytes, at, 1, target) || !GetUint(bytes, at, 8, number) ||
        !GetUint(bytes, at, 4, length) || target >= kJournalTargets ||
        number < 1 || number > static_cast<uint64_t>(RawRecordFile::kMostRecords) ||
        length != lengths[target] || body - at < length || at > body) {
      return JournalState::kTorn;
    }
    auto first = bytes.begin() + static_cast<ptrdiff_t>(at);
    read.push_back(JournalRecord{static_cast<JournalTarget>(target),
                                 static_cast<int64_t>(number),
                                 std::vector<uint8_t>(first, first + static_cast<ptrdiff_t>(length))});
    at += length;
  }
  // Bytes left between the last record and the CRC mean that the count does not fit the contents.
  if (at != body) return JournalState::kTorn;
  records = std::move(read);
  return JournalState::kWhole;
}

JournalState InspectJournal(const std::filesystem::path& gameDir,
                            const std::array<size_t, kJournalTargets>& lengths,
                            std::vector<JournalRecord>& records) {
  records.clear();
  std::filesystem::path path = JournalPath(gameDir);
  std::string why;
  const int fd = door::OpenWrittenFile(path.string(), O_RDONLY, 0, &why);
  if (fd < 0) {
    if (errno == ENOENT) return JournalState::kNone;
    throw DataFileError(path.filename().string() + ": cannot read: " + why);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    Fail(path, "cannot read", error);
  }
  std::string bytes;
  if (st.st_size <= static_cast<off_t>(kLongestJournal)) {
    bytes.resize(static_cast<size_t>(st.st_size));
    // A failed read leaves the journal short, and a short one is torn.
    int error = 0;
    bytes.resize(ReadAt(fd, 0, bytes.data(), bytes.size(), error));
  }
  ::close(fd);
  return DecodeJournal(bytes, lengths, records);
}

JournalState RecoverJournal(const std::filesystem::path& gameDir, const JournalFiles& files) {
  std::vector<JournalRecord> records;
  JournalState state = InspectJournal(gameDir, LengthsOf(files), records);
  if (state == JournalState::kNone) return state;
  size_t written = 0;
  // Writing again is harmless however far the first try came, as each record is whole and goes to
  // a fixed number. If a write or flush throws, the removal below is not reached and the journal
  // stays.
  if (state == JournalState::kWhole) WriteRecords(files, records, written);
  RemoveJournal(gameDir);
  return state;
}

void WriteThroughJournal(const std::filesystem::path& gameDir, const JournalFiles& files,
                         const std::vector<JournalRecord>& records) {
  // What each file holds now, to put back should a write fail.
  std::array<int64_t, kJournalTargets> lengths{};
  for (int t = 0; t < kJournalTargets; ++t) {
    lengths[static_cast<size_t>(t)] = files[static_cast<size_t>(t)]->ByteLength();
  }
  std::vector<std::vector<uint8_t>> old(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    RawRecordFile& file = FileOf(files, records[i].target);
    int64_t end = records[i].number * static_cast<int64_t>(file.recordLength());
    if (end <= lengths[static_cast<size_t>(records[i].target)]) {
      old[i].resize(file.recordLength());
      file.ReadRecord(records[i].number, old[i]);
    }
  }

  WriteJournalFile(gameDir, EncodeJournal(records));
  size_t written = 0;
  try {
    WriteRecords(files, records, written);
  } catch (const DataFileError&) {
    // Put back, last write first; the journal goes only once the files are
    // as they were, else the next start-up finishes the change instead.
    bool putBack = true;
    for (size_t i = written; i-- > 0;) {
      try {
        if (!old[i].empty()) FileOf(files, records[i].target).WriteRecord(records[i].number, old[i]);
      } catch (const DataFileError&) {
        putBack = false;
      }
    }
    for (int t = 0; t < kJournalTargets; ++t) {
      try {
        RawRecordFile& file = *files[static_cast<size_t>(t)];
        if (file.ByteLength() > lengths[static_cast<size_t>(t)]) file.Truncate(lengths[static_cast<size_t>(t)]);
      } catch (const DataFileError&) {
        putBack = false;
      }
    }
    // The old bytes on the disk before the journal that could restore them
    // goes: a power cut must not find the new ones without it.
    for (int t = 0; t < kJournalTargets && putBack; ++t) {
      try {
        files[static_cast<size_t>(t)]->Sync();
      } catch (const DataFileError&) {
        putBack = false;
      }
    }
    if (putBack) {
      try {
        RemoveJournal(gameDir);
      } catch (const DataFileError&) {
      }
    }
    throw;
  }
  RemoveJournal(gameDir);
}

}  // namespace records

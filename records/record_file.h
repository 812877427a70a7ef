// Random-access files of fixed-length records, the way every data file of
// the game is kept: records numbered from 1, record n at byte
// (n - 1) x length, no header. A file is opened read-write and created when
// missing; a record read at or past the end comes back as zero bytes where
// the file holds none; every record is written whole with one call, so a
// killed process never leaves a torn record, and a write that gets only
// part of a record through is taken back. Failures throw DataFileError
// with the file's name in the message; nothing is reported as success that
// did not happen.
//
// Counts and offsets are 64-bit. A file longer than any game file can be
// (more records than a record number can name) is refused when opened, so
// a sparse file of billions of records never reaches the code that reads
// clubs.
//
// The optional lock is a POSIX record lock over the whole file. Such locks
// belong to the process and the file, not to one descriptor: closing ANY
// descriptor of the same file in this process drops the lock, so while one
// is held the file must be used only through the locked object.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace records {

// A data file could not be opened, read, written or locked.
class DataFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Fills `size` bytes at `data` from byte `offset` of descriptor `fd` on, in
// as many reads as it takes, until the file ends. Returns the bytes read; a
// failed read stops it with `error` set to its errno (0 when none failed).
size_t ReadAt(int fd, int64_t offset, void* data, size_t size, int& error);
// Writes `size` bytes from `data` at byte `offset` of descriptor `fd` on, in
// as many writes as it takes. Returns the bytes written; a write that fails
// stops it with `error` set to its errno (ENOSPC when it wrote nothing).
size_t WriteAt(int fd, int64_t offset, const void* data, size_t size, int& error);
// Makes a file's creation, renaming or removal in `dir` (the working
// directory when empty) last through a power cut. Best effort: a directory
// that cannot be opened or synced is left as it is.
void SyncDirectory(const std::filesystem::path& dir);

// The bytes of a record file; RecordFile below gives them a record type.
class RawRecordFile {
 public:
  RawRecordFile(std::filesystem::path path, size_t recordLength);
  RawRecordFile(RawRecordFile&& other) noexcept;
  RawRecordFile& operator=(RawRecordFile&& other) noexcept;
  RawRecordFile(const RawRecordFile&) = delete;
  RawRecordFile& operator=(const RawRecordFile&) = delete;
  ~RawRecordFile();

  // The most records a game file may hold: every record number and every
  // club's last record (base + 8) fits an int32.
  static constexpr int64_t kMostRecords = INT32_MAX - 64;

  // Fills `out` (one record length) from record `number`; zeros past the end.
  void ReadRecord(int64_t number, std::span<uint8_t> out) const;
  // Fills `out` (any number of whole records) from record `first` on, in as
  // few reads as the system allows; zeros past the end. For files read whole.
  void ReadRecords(int64_t first, std::span<uint8_t> out) const;
  // Writes `bytes` (one record length) as record `number`. When only part
  // of it gets through, the record is put back as it was (and the file cut
  // back to its old end) before the error is thrown.
  void WriteRecord(int64_t number, std::span<const uint8_t> bytes);

  // File length / record length, rounded to the nearest whole number.
  int64_t RecordCount() const;
  // Records that hold at least one byte: a torn last record counts.
  int64_t RecordsTouched() const;
  int64_t ByteLength() const;
  // Writes what the file holds to the disk (fdatasync).
  void Sync();
  // Every byte of the file, a torn last record included.
  std::string ReadWhole() const;
  // Makes the file hold exactly `bytes` (for repairs; not one record at a
  // time, so a copy is kept first).
  void ReplaceWhole(const std::string& bytes);
  // Cuts the file back to `length` bytes (used to undo appended records).
  void Truncate(int64_t length);

  // Waits for an exclusive lock on the whole file.
  void Lock();
  void Unlock();
  // Closes the file (dropping any lock); reports a failed close.
  void Close();

  const std::filesystem::path& path() const { return path_; }
  size_t recordLength() const { return recordLength_; }

 private:
  [[noreturn]] void Fail(const std::string& what, int error) const;
  int64_t OffsetOf(int64_t number) const;
  void CheckOpen() const;

  std::filesystem::path path_;
  size_t recordLength_;
  int fd_ = -1;
};

// A record file whose records are of type Record (BatterRecord,
// PitcherRecord, UserRecord).
template <class Record>
class RecordFile {
 public:
  explicit RecordFile(std::filesystem::path path) : file_(std::move(path), Record::kSize) {}

  Record Read(int64_t number) const {
    typename Record::Bytes bytes;
    file_.ReadRecord(number, bytes);
    return Record::Decode(bytes);
  }
  // Records `first` to `first` + count - 1, read in one go.
  std::vector<Record> ReadRange(int64_t first, int64_t count) const {
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * Record::kSize);
    file_.ReadRecords(first, bytes);
    std::vector<Record> records;
    records.reserve(static_cast<size_t>(count));
    typename Record::Bytes one;
    for (size_t at = 0; at < bytes.size(); at += Record::kSize) {
      std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(at), Record::kSize, one.begin());
      records.push_back(Record::Decode(one));
    }
    return records;
  }
  void Write(int64_t number, const Record& record) {
    file_.WriteRecord(number, record.Encode());
  }

  int64_t RecordCount() const { return file_.RecordCount(); }
  int64_t RecordsTouched() const { return file_.RecordsTouched(); }
  int64_t ByteLength() const { return file_.ByteLength(); }
  void Sync() { file_.Sync(); }
  void Truncate(int64_t length) { file_.Truncate(length); }
  std::string ReadWhole() const { return file_.ReadWhole(); }
  void ReplaceWhole(const std::string& bytes) { file_.ReplaceWhole(bytes); }
  void Lock() { file_.Lock(); }
  void Unlock() { file_.Unlock(); }
  void Close() { file_.Close(); }
  const std::filesystem::path& path() const { return file_.path(); }
  RawRecordFile& raw() { return file_; }

 private:
  RawRecordFile file_;
};

}  // namespace records

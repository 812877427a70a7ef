// Record files over pread and pwrite: one system call per record, so the
// only reads and writes are whole records at their own offsets. A file read
// whole (the league table) is read in large runs of records instead.
#include "records/record_file.h"

#include "door/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>
#include <utility>
#include <vector>

namespace records {

size_t ReadAt(int fd, int64_t offset, void* data, size_t size, int& error) {
  char* bytes = static_cast<char*>(data);
  size_t done = 0;
  error = 0;
  while (done < size) {
    ssize_t got = ::pread(fd, bytes + done, size - done,
                          static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

size_t WriteAt(int fd, int64_t offset, const void* data, size_t size, int& error) {
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  error = 0;
  while (done < size) {
    ssize_t put = ::pwrite(fd, bytes + done, size - done,
                           static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      error = put < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(put);
  }
  return done;
}

void SyncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  [[maybe_unused]] int ignored = ::fsync(fd);
  ::close(fd);
}

RawRecordFile::RawRecordFile(std::filesystem::path path, size_t recordLength)
    : path_(std::move(path)), recordLength_(recordLength) {
  // A link in a record file's place (to a file outside the game directory,
  // say) is never written through, and a FIFO there never hangs the open.
  std::string why;
  fd_ = door::OpenWrittenFile(path_.string(), O_RDWR | O_CREAT, 0666, &why);
  if (fd_ < 0 && (errno == ELOOP || errno == EINVAL)) {
    throw DataFileError(path_.string() + ": " + why + ": refused");
  }
  if (fd_ < 0) Fail("cannot open", errno);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    Fail("cannot open", error);
  }
  int64_t length = st.st_size;
  if (length / static_cast<int64_t>(recordLength_) > kMostRecords) {
    ::close(fd_);
    fd_ = -1;
    throw DataFileError(path_.string() + ": " + std::to_string(length) +
                        " bytes, more records than a game file can hold: refused");
  }
}

RawRecordFile::RawRecordFile(RawRecordFile&& other) noexcept
    : path_(std::move(other.path_)),
      recordLength_(other.recordLength_),
      fd_(std::exchange(other.fd_, -1)) {}

RawRecordFile& RawRecordFile::operator=(RawRecordFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    path_ = std::move(other.path_);
    recordLength_ = other.recordLength_;
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

RawRecordFile::~RawRecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

void RawRecordFile::Fail(const std::string& what, int error) const {
  throw DataFileError(path_.string() + ": " + what + ": " +
                      std::generic_category().message(error));
}

void RawRecordFile::CheckOpen() const {
  if (fd_ < 0) Fail("used after close", EBADF);
}

int64_t RawRecordFile::OffsetOf(int64_t number) const {
  if (number < 1 || number > kMostRecords + 16) {
    throw DataFileError(path_.string() + ": there is no record " + std::to_string(number));
  }
  return (number - 1) * static_cast<int64_t>(recordLength_);
}

void RawRecordFile::ReadRecord(int64_t number, std::span<uint8_t> out) const {
  CheckOpen();
  int64_t offset = OffsetOf(number);
  ssize_t got;
  do {
    got = ::pread(fd_, out.data(), std::min(out.size(), recordLength_), offset);
  } while (got < 0 && errno == EINTR);
  if (got < 0) Fail("cannot read record " + std::to_string(number), errno);
  std::fill(out.begin() + got, out.end(), uint8_t{0});
}

void RawRecordFile::ReadRecords(int64_t first, std::span<uint8_t> out) const {
  CheckOpen();
  int error = 0;
  size_t done = ReadAt(fd_, OffsetOf(first), out.data(), out.size(), error);
  if (error != 0) Fail("cannot read from record " + std::to_string(first), error);
  std::fill(out.begin() + static_cast<ptrdiff_t>(done), out.end(), uint8_t{0});
}

void RawRecordFile::WriteRecord(int64_t number, std::span<const uint8_t> bytes) {
  CheckOpen();
  int64_t offset = OffsetOf(number);
  size_t length = std::min(bytes.size(), recordLength_);
  int64_t oldLength = ByteLength();
  // What the record holds now, to put back should only part of the new one
  // get through.
  std::vector<uint8_t> old(length);
  ssize_t had = 0;
  if (offset < oldLength) {
    do {
      had = ::pread(fd_, old.data(), length, offset);
    } while (had < 0 && errno == EINTR);
    if (had < 0) Fail("cannot read record " + std::to_string(number), errno);
  }
  ssize_t put;
  do {
    put = ::pwrite(fd_, bytes.data(), length, offset);
  } while (put < 0 && errno == EINTR);
  if (put == static_cast<ssize_t>(length)) return;
  // A full disk or a file-size limit (which counts from the write's offset,
  // not the file's end) can let part of a record through. That part is
  // taken back, the old bytes written over it and anything past the old
  // end cut off, so no torn record stays.
  int error = put < 0 ? errno : ENOSPC;
  if (put > 0) {
    size_t back = std::min(static_cast<size_t>(put), static_cast<size_t>(had));
    [[maybe_unused]] ssize_t restored = ::pwrite(fd_, old.data(), back, offset);
    if (offset + put > oldLength) {
      [[maybe_unused]] int undone = ::ftruncate(fd_, oldLength);
    }
  }
  Fail("cannot write record " + std::to_string(number), error);
}

int64_t RawRecordFile::ByteLength() const {
  CheckOpen();
  struct stat st {};
  if (::fstat(fd_, &st) != 0) Fail("cannot read the file length", errno);
  return st.st_size;
}

int64_t RawRecordFile::RecordCount() const {
  int64_t length = static_cast<int64_t>(recordLength_);
  return (ByteLength() + length / 2) / length;
}

int64_t RawRecordFile::RecordsTouched() const {
  int64_t length = static_cast<int64_t>(recordLength_);
  return (ByteLength() + length - 1) / length;
}

void RawRecordFile::Sync() {
  CheckOpen();
  int result;
  do {
    result = ::fdatasync(fd_);
  } while (result != 0 && errno == EINTR);
  if (result != 0) Fail("cannot write to the disk", errno);
}

std::string RawRecordFile::ReadWhole() const {
  std::string bytes(static_cast<size_t>(ByteLength()), '\0');
  int error = 0;
  bytes.resize(ReadAt(fd_, 0, bytes.data(), bytes.size(), error));
  if (error != 0) Fail("cannot read", error);
  return bytes;
}

void RawRecordFile::ReplaceWhole(const std::string& bytes) {
  CheckOpen();
  int error = 0;
  WriteAt(fd_, 0, bytes.data(), bytes.size(), error);
  if (error != 0) Fail("cannot write", error);
  Truncate(static_cast<int64_t>(bytes.size()));
  Sync();
}

void RawRecordFile::Truncate(int64_t length) {
  CheckOpen();
  int result;
  do {
    result = ::ftruncate(fd_, length);
  } while (result != 0 && errno == EINTR);
  if (result != 0) Fail("cannot cut the file back", errno);
}

void RawRecordFile::Lock() {
  CheckOpen();
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;  // start 0, length 0: the whole file, however long
  int result;
  do {
    result = ::fcntl(fd_, F_SETLKW, &lock);
  } while (result != 0 && errno == EINTR);
  if (result != 0) Fail("cannot lock", errno);
}

void RawRecordFile::Unlock() {
  CheckOpen();
  struct flock lock {};
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd_, F_SETLK, &lock) != 0) Fail("cannot unlock", errno);
}

void RawRecordFile::Close() {
  if (fd_ < 0) return;
  int fd = std::exchange(fd_, -1);
  // On Linux the descriptor is gone even when close reports EINTR.
  if (::close(fd) != 0 && errno != EINTR) Fail("cannot close", errno);
}

}  // namespace records

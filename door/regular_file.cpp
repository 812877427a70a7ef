// Regular files only: open with O_NONBLOCK (and, for a file written,
// O_NOFOLLOW), check with fstat, then read or write with the usual
// blocking descriptor.
#include "door/regular_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace door {

// Opens first and checks afterwards, so the file that fstat judges is the very one the descriptor
// reads. Without O_NOFOLLOW a symbolic link is followed, and fstat sees its target.
int OpenRegularFile(const std::string& path, std::string* why) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // Kept aside because strerror and the string may change errno, which callers read (ENOENT for
    // a missing file).
    int error = errno;
    if (why != nullptr) *why = std::strerror(error);
    errno = error;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (why != nullptr) *why = "not a regular file";
    // Set after the close, which could change errno itself.
    errno = EINVAL;
    return -1;
  }
  // O_NONBLOCK served the open alone; left on, it would stay with the descriptor for its later
  // reads.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

namespace {

// What a name that is no plain file is, in the words of a refusal.
std::string KindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  // Also the answer for mode 0, which is what a zeroed stat holds when fstat failed.
  return "something";
}

std::string NotPlain(mode_t mode) { return KindOf(mode) + " in its place, not a plain file"; }

}  // namespace

int OpenWrittenFileAt(int dirFd, const std::string& name, int flags, mode_t mode,
                      std::string* why) {
  // Without O_NONBLOCK a FIFO would hold the open until a reader came; a
  // FIFO without one refuses a write-only open (ENXIO) instead.
  const int all = flags | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;
  int fd;
  do {
    fd = ::openat(dirFd, name.c_str(), all, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // Saved before fstatat below can overwrite it.
    const int error = errno;
    struct stat st {};
    // With O_EXCL whatever is there was never opened: EEXIST says so.
    const bool there = error != EEXIST &&
                       ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    // The second look only finds better words for a failed open. A plain file that could not be
    // opened, for want of permission say, keeps the system's reason.
    if (there && !S_ISREG(st.st_mode)) {
      if (why != nullptr) *why = NotPlain(st.st_mode);
      errno = S_ISLNK(st.st_mode) ? ELOOP : EINVAL;
      return -1;
    }
    if (why != nullptr) *why = std::strerror(error);
    errno = error;
    return -1;
  }
  struct stat st {};
  // Some non-files do open, such as a device or a FIFO that has a reader; they are turned away
  // here before a byte is written.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (why != nullptr) *why = NotPlain(st.st_mode);
    errno = EINVAL;
    return -1;
  }
  // Only O_NONBLOCK is taken off, so an O_APPEND from the caller stays.
  if (const int now = ::fcntl(fd, F_GETFL); now >= 0) ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK);
  return fd;
}

int OpenWrittenFile(const std::string& path, int flags, mode_t mode, std::string* why) {
  return OpenWrittenFileAt(AT_FDCWD, path, flags, mode, why);
}

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t cap,
                                           std::string* why) {
  int fd = OpenRegularFile(path, why);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  while (bytes.size() < cap) {
    // Asks for no more than the cap leaves: with a cap of 5000, first 4096 bytes, then at most
    // 904. A longer file comes back cut, with no sign of it.
    ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, cap - bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // A failed read gives up the bytes already read too; errno is used before the close can
      // change it.
      if (why != nullptr) *why = std::strerror(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

int LockWrittenFile(const std::string& path, int how, std::string* why, bool* busy) {
  if (busy) *busy = false;
  std::string opened;
  // No O_TRUNC: what the lock file holds stays as it is.
  const int fd = OpenWrittenFile(path, O_RDWR | O_CREAT, 0644, &opened);
  if (fd < 0) {
    if (why) *why = "cannot be opened: " + opened;
    return -1;
  }
  while (::flock(fd, how) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    ::close(fd);
    // Held by another is told through `busy` alone; `why` is left untouched.
    if (error == EWOULDBLOCK && (how & LOCK_NB) != 0) {
      if (busy) *busy = true;
    } else if (why) {
      *why = std::string("cannot be locked: ") + std::strerror(error);
    }
    return -1;
  }
  return fd;
}

WrittenFileLock::WrittenFileLock(const std::string& path) {
  std::string why;
  fd_ = LockWrittenFile(path, LOCK_EX, &why);
  // A constructor that throws gets no destructor call, so the close below has a real descriptor.
  if (fd_ < 0) throw std::runtime_error(path + ": " + why);
}

WrittenFileLock::~WrittenFileLock() { ::close(fd_); }

}  // namespace door

// Regular files only: open with O_NONBLOCK, check with fstat, then read
// with the usual blocking descriptor up to a cap.
#include "door/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>

namespace door {

int OpenRegularFile(const std::string& path, std::string* why) {
  int fd;
  do {
    // O_NOCTTY keeps a terminal named by the path from becoming the controlling one before the
    // type check below refuses it.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // Saved first, since building the message may change errno, which callers read to tell a
    // missing file.
    int error = errno;
    if (why != nullptr) *why = std::strerror(error);
    errno = error;
    return -1;
  }
  struct stat st {};
  // The check is on the open descriptor, so it describes the very file that is read later.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (why != nullptr) *why = "not a regular file";
    // Set after the close, which could overwrite it; a refused path thus never looks like ENOENT.
    errno = EINVAL;
    return -1;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t cap,
                                           std::string* why) {
  int fd = OpenRegularFile(path, why);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  while (bytes.size() < cap) {
    // With a cap of 5000, full reads ask for 4096 bytes, then 904; a short read just loops again.
    ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, cap - bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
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

}  // namespace door

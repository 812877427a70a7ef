// Writing a new file whole, and reading one.
#include "interbbs/durable_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "door/regular_file.h"
#include "records/record_file.h"

namespace interbbs {

namespace {

// Replaces files whole and reads them back within a size bound. WriteFileWhole writes and syncs a
// temporary file beside the target, renames it over the target and then syncs the directory, so a
// reader finds either the old content or the new. Failed writes throw std::runtime_error, while a
// file that cannot be opened or read gives nullopt.
[[noreturn]] void Fail(const std::string& what, int error) {
  throw std::runtime_error(what + ": " + std::strerror(error));
}

std::string LinkRefusal(const std::filesystem::path& file) {
  return file.string() + " is a symbolic link, which the door never writes through";
}

}  // namespace

void RefuseLink(const std::filesystem::path& file) {
  struct stat info {};
  // lstat looks at the link itself rather than its target; a file that does not exist yet passes.
  if (::lstat(file.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    throw std::runtime_error(LinkRefusal(file));
  }
}

void WriteSyncedFile(const std::filesystem::path& temp, std::string_view bytes) {
  std::string why;
  int fd = door::OpenWrittenFile(temp.string(), O_WRONLY | O_CREAT | O_TRUNC, 0644, &why);
  if (fd < 0 && errno == ELOOP) throw std::runtime_error(LinkRefusal(temp));
  if (fd < 0) throw std::runtime_error("cannot create " + temp.string() + ": " + why);
  int error = 0;
  records::WriteAt(fd, 0, bytes.data(), bytes.size(), error);
  // The bytes must be on the disk before the caller renames the file, or a crash could leave the
  // final name on incomplete content.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // The descriptor is closed even after a failure, but the first error is the one reported.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    Fail("cannot write " + temp.string(), error);
  }
}

void WriteFileWhole(const std::filesystem::path& file, std::string_view bytes) {
  const std::filesystem::path temp = file.string() + ".tmp";
  // rename would put a plain file in the place of a link, so a link is refused before anything is
  // written.
  RefuseLink(file);
  WriteSyncedFile(temp, bytes);
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    // Saved at once, since unlink may change errno.
    int error = errno;
    ::unlink(temp.c_str());
    Fail("cannot put " + file.string() + " in place", error);
  }
  // The new name on the disk too, before anything names the file.
  records::SyncDirectory(file.parent_path());
}

std::optional<std::string> ReadFileWhole(const std::filesystem::path& file, size_t bound) {
  const int fd = door::OpenRegularFile(file.string());
  if (fd < 0) return std::nullopt;
  // Closes the file and throws, so it never returns to the code that calls it.
  auto tooLarge = [&](const std::string& size) {
    ::close(fd);
    throw FileTooLarge(file.string() + ": " + size + " bytes, more than the " +
                       std::to_string(bound) + " it may hold; refused unread");
  };
  struct stat info{};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  if (static_cast<uint64_t>(info.st_size) > bound) tooLarge(std::to_string(info.st_size));
  std::string bytes;
  bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
    // A file that grows while it is read is held to the bound all the same.
    if (bytes.size() > bound) tooLarge("more than " + std::to_string(bound));
  }
  ::close(fd);
  return bytes;
}

}  // namespace interbbs

// Writing bulletin files whole, relative to the folder's own descriptor so
// that nothing can swap the folder under the writes.
#include "bulletins/bulletin_folder.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "door/regular_file.h"
#include "records/record_file.h"

namespace bulletins {

namespace {

[[noreturn]] void Fail(const std::string& what, int error) {
  throw BulletinFolderError(what + ": " + std::strerror(error));
}

// True when `entry` is `name`.<digits>.tmp.
bool NewFileOf(std::string_view entry, std::string_view name) {
  constexpr std::string_view kEnd = ".tmp";
  if (entry.size() <= name.size() + 1 + kEnd.size() || !entry.starts_with(name) ||
      entry[name.size()] != '.' || !entry.ends_with(kEnd)) {
    return false;
  }
  const std::string_view pid =
      entry.substr(name.size() + 1, entry.size() - name.size() - 1 - kEnd.size());
  return std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// True while the name `entry` of the folder is the file open as `fd`.
bool StillNamed(int dirFd, const std::string& entry, int fd) {
  struct stat open {}, named {};
  return ::fstat(fd, &open) == 0 &&
         ::fstatat(dirFd, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

BulletinFolder::BulletinFolder(const std::filesystem::path& dir) : dir_(dir) {
  fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd_ < 0) {
    const int error = errno;
    struct stat st {};
    if (::lstat(dir.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      throw BulletinFolderError(dir.string() +
                                " is a symbolic link: give the folder it points to");
    }
    Fail("cannot open the folder " + dir.string(), error);
  }
}

BulletinFolder::~BulletinFolder() {
  if (fd_ >= 0) ::close(fd_);
}

void BulletinFolder::Write(const std::string& name, std::string_view bytes) {
  const std::string shown = (dir_ / name).string();
  struct stat st {};
  if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(st.st_mode)) {
      throw BulletinFolderError(shown + " is a symbolic link: not written (remove it)");
    }
    if (!S_ISREG(st.st_mode)) throw BulletinFolderError(shown + " is not a plain file: not written");
  } else if (errno != ENOENT) {
    Fail("cannot look at " + shown, errno);
  }

  RemoveLeftNewFiles(name);
  const std::string temp = name + "." + std::to_string(::getpid()) + ".tmp";
  const int fd = CreateNewFile(temp);
  int error = 0;
  records::WriteAt(fd, 0, bytes.data(), bytes.size(), error);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // Renamed while still locked: the new file is never unlocked under its
  // temporary name.
  if (error == 0 && ::renameat(fd_, temp.c_str(), fd_, name.c_str()) != 0) error = errno;
  if (error != 0) ::unlinkat(fd_, temp.c_str(), 0);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) Fail("cannot write " + shown, error);
  ::fsync(fd_);
}

int BulletinFolder::CreateNewFile(const std::string& temp) {
  const int flags = O_WRONLY | O_CREAT | O_EXCL;
  for (int tries = 0;; ++tries) {
    // One a killed run of the same process id left is removed first
    // (unlinking never follows a link).
    std::string why;
    int fd = door::OpenWrittenFileAt(fd_, temp, flags, 0644, &why);
    if (fd < 0 && errno == EEXIST && ::unlinkat(fd_, temp.c_str(), 0) == 0) {
      fd = door::OpenWrittenFileAt(fd_, temp, flags, 0644, &why);
    }
    if (fd < 0) throw BulletinFolderError("cannot create " + (dir_ / temp).string() + ": " + why);
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    // Another run may have taken it for a killed run's before the lock was
    // held: then it is gone, and a new one is made.
    if (StillNamed(fd_, temp, fd) || tries == 3) return fd;
    ::close(fd);
  }
}

void BulletinFolder::RemoveLeftNewFiles(const std::string& name) {
  const int listed = ::dup(fd_);
  if (listed < 0) return;
  DIR* folder = ::fdopendir(listed);
  if (folder == nullptr) {
    ::close(listed);
    return;
  }
  std::vector<std::string> left;
  ::rewinddir(folder);
  while (const dirent* entry = ::readdir(folder)) {
    if (NewFileOf(entry->d_name, name)) left.emplace_back(entry->d_name);
  }
  ::closedir(folder);
  bool removed = false;
  for (const std::string& entry : left) {
    const int fd = door::OpenWrittenFileAt(fd_, entry, O_RDONLY, 0);
    if (fd < 0) continue;
    // A live run holds its new file locked until it is renamed.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd_, entry, fd) &&
        ::unlinkat(fd_, entry.c_str(), 0) == 0) {
      removed = true;
    }
    ::close(fd);
  }
  if (removed) ::fsync(fd_);
}

}  // namespace bulletins

// Writing bulletin files whole, relative to the folder's own descriptor so
// that nothing can swap the folder under the writes.
#include "bulletins/bulletin_folder.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "door/regular_file.h"
#include "records/record_file.h"

namespace bulletins {

namespace {

[[noreturn]] void Fail(const std::string& what, int error) {
  throw BulletinFolderError(what + ": " + std::strerror(error));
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

  // A new file of this run's own; one a killed run left under the same
  // name is removed first (unlinking never follows a link).
  const std::string temp = name + "." + std::to_string(::getpid()) + ".tmp";
  const int flags = O_WRONLY | O_CREAT | O_EXCL;
  std::string why;
  int fd = door::OpenWrittenFileAt(fd_, temp, flags, 0644, &why);
  if (fd < 0 && errno == EEXIST && ::unlinkat(fd_, temp.c_str(), 0) == 0) {
    fd = door::OpenWrittenFileAt(fd_, temp, flags, 0644, &why);
  }
  if (fd < 0) throw BulletinFolderError("cannot create " + (dir_ / temp).string() + ": " + why);
  int error = 0;
  records::WriteAt(fd, 0, bytes.data(), bytes.size(), error);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::renameat(fd_, temp.c_str(), fd_, name.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlinkat(fd_, temp.c_str(), 0);
    Fail("cannot write " + shown, error);
  }
  ::fsync(fd_);
}

}  // namespace bulletins

// The file existence test.
#include "door/file_exists.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace door {

bool FileExists(const std::string& name) {
  int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
  close(fd);
  return ok;
}

}  // namespace door

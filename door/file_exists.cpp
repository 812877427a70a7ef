// The file existence test.
#include "door/file_exists.h"

#include <unistd.h>

#include "door/regular_file.h"

namespace door {

bool FileExists(const std::string& name) {
  int fd = OpenRegularFile(name);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace door

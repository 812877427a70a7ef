// Whether a process waits for a lock on a file, as /proc/locks shows it:
// for tests that must know a reader is held up by a writer's lock before
// they let the writer go, without guessing how long that takes.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

inline bool SomeoneWaitsToLock(const std::filesystem::path& file) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) return false;
  std::ifstream locks("/proc/locks");
  const std::string inode = ":" + std::to_string(st.st_ino) + " ";
  for (std::string line; std::getline(locks, line);) {
    if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos) return true;
  }
  return false;
}

}  // namespace testing_support

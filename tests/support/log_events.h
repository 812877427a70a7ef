// The events a door log holds, for tests that ask what a call told the
// sysop: each line without the time, node and caller that open it.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace testing_support {

// One event a line, each ended by a line feed; "" for a missing log. The
// caller's name must hold no quote (it would be escaped as \").
inline std::string LogEvents(const std::filesystem::path& log) {
  std::string events;
  std::istringstream lines(FileBytes(log));
  for (std::string line; std::getline(lines, line);) {
    events += line.substr(line.find("\" ") + 2) + "\n";
  }
  return events;
}

}  // namespace testing_support

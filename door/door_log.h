// The door log, BALLGAME.LOG: one line per event of a call, appended whole
// with O_APPEND so that every node may write to the same file. A log made
// with no file writes nowhere.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace door {

class DoorLog {
 public:
  DoorLog() = default;                          // writes nowhere
  explicit DoorLog(std::filesystem::path file); // appends to file
  void SetNode(std::string node);               // "3", else the pid
  void SetCaller(std::string_view name);        // control bytes escaped
  void Write(std::string_view event);           // one whole line, O_APPEND

 private:
  std::filesystem::path file_;
  std::string node_;
  std::string caller_;
};

}  // namespace door

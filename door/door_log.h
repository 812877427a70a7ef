// The door log: BALLGAME.LOG in the game directory, one line per event,
// appended with a single write on an O_APPEND descriptor so that the lines
// of several nodes never mix. A log that cannot be written is skipped.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace door {

class DoorLog {
 public:
  DoorLog() = default;  // writes nowhere
  explicit DoorLog(std::filesystem::path file);

  // The node as the drop file names it; until set, the process id.
  void SetNode(std::string node);
  // The caller the following lines are about; control bytes are escaped.
  void SetCaller(std::string_view name);
  // Appends one whole line: the time, the node, the caller and `event`.
  void Write(std::string_view event);

 private:
  std::filesystem::path file_;
  std::string node_;
  std::string caller_;
};

}  // namespace door

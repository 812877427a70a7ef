// The door log: BALLGAME.LOG in the game directory, where the sysop reads
// what every call did and why a start was refused. One line per event:
//
//   2026-12-24T05:40:12+00:00 node=3 caller="John Smith" call start: ...
//
// Every node of a board appends to the one file. Each line goes out in a
// single write on a descriptor opened with O_APPEND, so lines of two nodes
// never mix. Past about a megabyte the file is renamed BALLGAME.OLD (the
// older one is dropped) and a new one begun, so a busy board never fills
// its disk. A log that cannot be written is skipped: logging never ends a
// call. Neither file is written through a symbolic link: a log that is one
// is not written (Problem tells the sysop why), and a BALLGAME.OLD that is
// one is never replaced (the log says so once and goes on growing).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace door {

// The log's name in the game directory.
inline constexpr const char* kDoorLogFile = "BALLGAME.LOG";

class DoorLog {
 public:
  // Past this size the next line starts a new file.
  static constexpr int64_t kCapBytes = 1 << 20;

  DoorLog() = default;  // writes nowhere
  explicit DoorLog(std::filesystem::path file);

  // The node as the drop file names it; until set, the process id.
  void SetNode(std::string node);
  // The caller the following lines are about, as ShownName writes it for
  // the log.
  void SetCaller(std::string_view name);
  // Appends one whole line: the time, the node, the caller and `event`,
  // after any lines kept by WriteOrKeep. False when the log could not be
  // written.
  bool Write(std::string_view event);
  // Write, but a line that cannot be written now is kept, with its time,
  // and written before the next line that can: for an event the sysop must
  // not miss, such as a loss that was not saved.
  void WriteOrKeep(std::string_view event);
  // Why the log cannot be written, for standard error: "" when it can (or
  // when nothing is there yet).
  std::string Problem() const;

  // The line Write would append at `isoTime`, without its line end.
  std::string FormatLine(std::string_view isoTime, std::string_view event) const;

 private:
  std::filesystem::path file_;
  std::filesystem::path oldFile_;
  std::string node_;  // empty until the drop file names one: the process id
  std::string caller_;
  bool oldLinkTold_ = false;
  std::string kept_;  // whole lines, each with its line end
};

// The local time now in ISO 8601 with its offset: 2026-12-24T05:40:12+01:00.
std::string IsoTimeNow();

}  // namespace door

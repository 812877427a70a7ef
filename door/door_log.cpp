// The door log's lines: a time stamp, the node, the caller, the event,
// each line written with one append.
#include "door/door_log.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <utility>

#include "door/text.h"

namespace door {

DoorLog::DoorLog(std::filesystem::path file) : file_(std::move(file)) {
  node_ = std::to_string(::getpid());
}

void DoorLog::SetNode(std::string node) { node_ = std::move(node); }

void DoorLog::SetCaller(std::string_view name) { caller_ = ShownText(name, true); }

void DoorLog::Write(std::string_view event) {
  if (file_.empty()) return;
  time_t now = ::time(nullptr);
  tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  ::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::string line = std::string(stamp) + " node " + node_;
  if (!caller_.empty()) line += " " + caller_;
  line += ": " + ShownText(event, true) + "\n";
  int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return;
  [[maybe_unused]] ssize_t ignored = ::write(fd, line.data(), line.size());
  ::close(fd);
}

}  // namespace door

// Appending lines to the door log.
#include "door/door_log.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace door {

namespace {

std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\') {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02x", byte);
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

DoorLog::DoorLog(std::filesystem::path file) : file_(std::move(file)) {}

void DoorLog::SetNode(std::string node) { node_ = std::move(node); }

void DoorLog::SetCaller(std::string_view name) { caller_ = Escaped(name); }

void DoorLog::Write(std::string_view event) {
  if (file_.empty()) return;
  time_t now = ::time(nullptr);
  tm parts{};
  localtime_r(&now, &parts);
  char stamp[40];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S%z", &parts);
  std::string line = stamp;
  line += " node=" + (node_.empty() ? std::to_string(::getpid()) : node_);
  if (!caller_.empty()) line += " caller=\"" + caller_ + "\"";
  line += ' ';
  line += Escaped(event);
  line += '\n';
  int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] ssize_t ignored = ::write(fd, line.data(), line.size());
  ::close(fd);
}

}  // namespace door

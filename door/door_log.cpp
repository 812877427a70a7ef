// The door log's lines and its file: formatting, escaping, the appending
// write and the rename past the size cap.
#include "door/door_log.h"

#include "door/regular_file.h"
#include "door/shown_name.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace door {

std::string IsoTimeNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  char stamp[40];
  size_t n = strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string text(stamp, n);
  // strftime writes the offset as +0100; ISO 8601's extended form is +01:00.
  if (text.size() >= 5) text.insert(text.size() - 2, ":");
  return text;
}

DoorLog::DoorLog(std::filesystem::path file)
    : file_(std::move(file)), oldFile_(file_.parent_path() / "BALLGAME.OLD") {}

void DoorLog::SetNode(std::string node) {
  if (!node.empty()) node_ = ShownName(node, ShownOn::kLogText);
}

void DoorLog::SetCaller(std::string_view name) { caller_ = ShownName(name, ShownOn::kLogText); }

std::string DoorLog::FormatLine(std::string_view isoTime,
                                std::string_view event) const {
  std::string line(isoTime);
  line += " node=";
  line += node_.empty() ? std::to_string(getpid()) : node_;
  line += " caller=\"";
  line += caller_;
  line += "\" ";
  // An event is one line whatever it quotes (a path, an error text).
  line += ShownLogText(event);
  return line;
}

namespace {

// A link in the log's place (to a system file, say) is never appended
// to, and a FIFO there never holds a call waiting for its reader.
int OpenForAppend(const std::filesystem::path& file) {
  return OpenWrittenFile(file.string(), O_WRONLY | O_APPEND | O_CREAT, 0644);
}

bool IsLink(const std::filesystem::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The rename past the cap lasts through a power cut.
void SyncFolderOf(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path();
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// True when `fd` is still the file at `path` (no other node renamed it).
bool SameFile(int fd, const std::filesystem::path& path) {
  struct stat open {}, named {};
  return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

std::string DoorLog::Problem() const {
  if (file_.empty()) return {};
  if (IsLink(file_)) {
    return file_.filename().string() +
           " is a symbolic link, which the door never writes through: the door log is off "
           "until it is a plain file";
  }
  struct stat info {};
  if (lstat(file_.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
  return file_.filename().string() +
         " is not a plain file (a FIFO, a device or a folder), which the door never writes "
         "to: the door log is off until it is a plain file";
}

void DoorLog::WriteOrKeep(std::string_view event) {
  if (!Write(event)) kept_ += FormatLine(IsoTimeNow(), event) + '\n';
}

bool DoorLog::Write(std::string_view event) {
  if (file_.empty()) return false;
  std::string line = kept_ + FormatLine(IsoTimeNow(), event);
  line += '\n';

  int fd = OpenForAppend(file_);
  if (fd < 0) return false;
  struct stat info {};
  if (fstat(fd, &info) == 0 &&
      info.st_size + static_cast<int64_t>(line.size()) > kCapBytes &&
      info.st_size > 0) {
    // Under the lock only one node renames a full file; a node that finds
    // the name already taken by a newer file writes to that one.
    flock(fd, LOCK_EX);
    const bool oldIsLink = IsLink(oldFile_);
    if (!oldIsLink && SameFile(fd, file_) && std::rename(file_.c_str(), oldFile_.c_str()) == 0) {
      SyncFolderOf(file_);
    }
    flock(fd, LOCK_UN);
    close(fd);
    fd = OpenForAppend(file_);
    if (fd < 0) return false;
    if (oldIsLink && !oldLinkTold_) {
      oldLinkTold_ = true;
      line = FormatLine(IsoTimeNow(), "error: " + oldFile_.filename().string() +
                                          " is a symbolic link, which the door never "
                                          "replaces: the log is not renamed past its size "
                                          "until it is a plain file or gone") +
             "\n" + line;
    }
  }
  ssize_t written;
  do {
    written = ::write(fd, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  close(fd);
  if (written != static_cast<ssize_t>(line.size())) return false;
  kept_.clear();
  return true;
}

}  // namespace door

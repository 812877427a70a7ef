// The display file reader: plain descriptors and one buffer.
#include "door/display_file.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "door/regular_file.h"

namespace door {

std::optional<DisplayFile> DisplayFile::Open(const std::string& name, std::string* refusal) {
  std::string why;
  int fd = OpenRegularFile(name, &why);
  if (fd < 0) {
    // A missing file is the usual "not found"; anything else is worth a
    // line to the sysop.
    if (refusal != nullptr && errno != ENOENT) *refusal = name + ": " + why;
    return std::nullopt;
  }
  return DisplayFile(fd);
}

// The exchange leaves the source with -1, so just one object closes the descriptor; the unread
// bytes move along and reading goes on at the same place.
DisplayFile::DisplayFile(DisplayFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      buffer_(other.buffer_),
      at_(other.at_),
      end_(other.end_),
      taken_(other.taken_) {}

DisplayFile& DisplayFile::operator=(DisplayFile&& other) noexcept {
  // Without this test a self-assignment would close the very descriptor it keeps.
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    buffer_ = other.buffer_;
    at_ = other.at_;
    end_ = other.end_;
    taken_ = other.taken_;
  }
  return *this;
}

DisplayFile::~DisplayFile() {
  if (fd_ >= 0) close(fd_);
}

bool DisplayFile::Fill() {
  // Emptied before any return, so after a failed fill Peek can't hand out old bytes.
  at_ = end_ = 0;
  // Tested between reads: with full 4096-byte reads, the 1025th is refused.
  if (taken_ >= kLongestFile) return false;
  for (;;) {
    ssize_t n = read(fd_, buffer_.data(), buffer_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    end_ = static_cast<std::size_t>(n);
    taken_ += end_;
    return true;
  }
}

int DisplayFile::Peek() {
  if (at_ == end_ && !Fill()) return -1;
  // The cast keeps byte 0xFF at 255, apart from the -1 that means the end.
  return static_cast<unsigned char>(buffer_[at_]);
}

int DisplayFile::Get() {
  int c = Peek();
  if (c >= 0) ++at_;
  return c;
}

std::string DisplayFile::ReadAll() {
  std::string bytes(buffer_.data() + at_, end_ - at_);
  at_ = end_;
  while (Fill()) bytes.append(buffer_.data(), end_);
  at_ = end_;
  return bytes;
}

bool DisplayFile::ReadLine(std::string& line, std::size_t longest) {
  line.clear();
  int c = Get();
  if (c < 0) return false;
  while (c >= 0 && c != '\n' && c != '\r') {
    // The excess is read but dropped, so the next call starts on a new line.
    if (line.size() < longest) line += static_cast<char>(c);
    c = Get();
  }
  // Peek refills if needed, so a CR LF split across two buffers still counts as one line end.
  if (c == '\r' && Peek() == '\n') Get();
  return true;
}

}  // namespace door

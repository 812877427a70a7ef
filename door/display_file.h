// A display file opened once for showing: the open both tells whether the
// file can be shown (what FileExists asks) and gives the bytes, so nothing
// looks at the file twice. Screens are read whole; text files are read line
// by line through a small buffer, so a long bulletin costs no more memory
// than a short one.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace door {

// Where the shown part of a display file's bytes ends. ANSI editors append
// a SAUCE record (byte 26, optional comment block, then 128 bytes starting
// "SAUCE00"); when one follows, the display stops at that byte 26.
std::size_t ShownLength(std::string_view bytes);

class DisplayFile {
 public:
  // No display file is longer than this; the rest of a longer one (an
  // endless file, a mistake) is never read.
  static constexpr std::size_t kLongestFile = 4 * 1024 * 1024;

  // The file, or nothing when it cannot be opened for reading or is not a
  // regular file (a FIFO, a device, a directory); then `refusal`, when
  // given, names the file and why, unless the file is simply missing.
  static std::optional<DisplayFile> Open(const std::string& name,
                                         std::string* refusal = nullptr);

  DisplayFile(DisplayFile&& other) noexcept;
  DisplayFile& operator=(DisplayFile&& other) noexcept;
  DisplayFile(const DisplayFile&) = delete;
  DisplayFile& operator=(const DisplayFile&) = delete;
  ~DisplayFile();

  // Everything from here to the end. A read error ends the file early.
  std::string ReadAll();
  // The next line without its end (CR LF, LF or CR), cut to `longest`
  // characters; false at the end of the file.
  bool ReadLine(std::string& line, std::size_t longest);

 private:
  explicit DisplayFile(int fd) : fd_(fd) {}
  // The next byte, or -1 at the end; Peek leaves it unread.
  int Get();
  int Peek();
  bool Fill();

  int fd_ = -1;
  std::array<char, 4096> buffer_{};
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  std::size_t taken_ = 0;  // bytes read from the file so far
};

}  // namespace door

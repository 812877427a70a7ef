// Reading COMPARM.DAT.
#include "app/comm_settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>

#include "records/record_file.h"

namespace app {
namespace {

// The whole of a small text file; throws when it cannot be opened or read.
std::string ReadSmallFile(const std::filesystem::path& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  auto fail = [&path](int error) {
    return records::DataFileError(path.string() + ": cannot read: " +
                         std::generic_category().message(error));
  };
  if (fd < 0) throw fail(errno);
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      int error = errno;
      ::close(fd);
      throw fail(error);
    }
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return text;
}

// The whole number at the start of a line after blanks; 0 when there is
// none or it does not fit an int16.
int16_t LineNumber(std::string_view line) {
  size_t i = line.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  bool negative = line[i] == '-';
  if (line[i] == '-' || line[i] == '+') ++i;
  long value = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    value = value * 10 + (line[i] - '0');
    if (value > 32768) return 0;
  }
  if (negative) value = -value;
  return value > 32767 ? 0 : static_cast<int16_t>(value);
}

}  // namespace

CommSettings ReadCommSettings(const std::filesystem::path& gameDir) {
  std::string text = ReadSmallFile(gameDir / kCommSettingsFile);
  // Lines end in CR LF, LF or CR alike, as the drop files do.
  std::string_view rest(text);
  auto nextLine = [&rest] {
    size_t end = rest.find_first_of("\r\n");
    std::string_view line = rest.substr(0, end);
    if (end == std::string_view::npos) {
      rest = {};
    } else {
      size_t next = end + 1;
      if (rest[end] == '\r' && next < rest.size() && rest[next] == '\n') ++next;
      rest.remove_prefix(next);
    }
    return line;
  };
  std::string_view first = nextLine();
  std::string_view second = nextLine();
  return CommSettings{LineNumber(first), LineNumber(second)};
}

}  // namespace app

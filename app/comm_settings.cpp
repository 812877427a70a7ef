// Reading COMPARM.DAT.
#include "app/comm_settings.h"

#include <optional>
#include <string>
#include <string_view>

#include "door/regular_file.h"
#include "records/record_file.h"

namespace app {
namespace {

// The start of a small text file, as far as anyone needs; throws when it
// cannot be opened or read, or is no regular file (a FIFO would hang the
// open, /dev/zero would never end).
std::string ReadSmallFile(const std::filesystem::path& path) {
  constexpr size_t kLongestSettings = 4096;
  std::string why;
  std::optional<std::string> text = door::ReadRegularFile(path.string(), kLongestSettings, &why);
  if (!text) throw records::DataFileError(path.string() + ": cannot read: " + why);
  return *text;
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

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

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\x1a'; }  // ^Z ends a DOS file

// The whole number a line holds, blanks around it; 0 for a blank line or
// a number that does not fit an int16. A line that holds anything else is
// refused: a setting the door cannot read is not taken as none.
int16_t LineNumber(const std::filesystem::path& path, int lineNumber, std::string_view line) {
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  size_t end = line.size();
  while (end > i && IsBlank(line[end - 1])) --end;
  const std::string_view number = line.substr(i, end - i);
  if (number.empty()) return 0;
  size_t digit = number[0] == '-' || number[0] == '+' ? 1 : 0;
  const bool digits = digit < number.size() &&
                      number.find_first_not_of("0123456789", digit) == std::string_view::npos;
  if (!digits) {
    std::string shown(number.substr(0, 40));
    for (char& c : shown) {
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
    }
    throw records::DataFileError(path.string() + ": line " + std::to_string(lineNumber) +
                                 " holds '" + shown + "', not a number");
  }
  long value = 0;
  for (; digit < number.size(); ++digit) {
    value = value * 10 + (number[digit] - '0');
    if (value > 32768) return 0;
  }
  if (number[0] == '-') value = -value;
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
  const std::filesystem::path path = gameDir / kCommSettingsFile;
  return CommSettings{LineNumber(path, 1, first), LineNumber(path, 2, second)};
}

}  // namespace app

// Fuzz target: COMPARM.DAT, the serial settings file, as any bytes at all.
// The numbers read are compared with a plain reading of the file's rule:
// on each of the first two lines (ended by CR LF, LF or CR), an optional
// sign and decimal digits with blanks (space, tab, the DOS end-of-file
// byte) around them; a blank or missing line, or a number outside 16 bits,
// gives 0, and a line holding anything else is refused. Only the file's
// first 4 KB are read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/comm_settings.h"
#include "records/record_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\x1a'; }

// The line's number; nothing when the line holds something else.
std::optional<int16_t> ExpectedNumber(std::string_view line) {
  while (!line.empty() && Blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && Blank(line.back())) line.remove_suffix(1);
  if (line.empty()) return 0;
  size_t i = 0;
  int sign = 1;
  if (line[0] == '-' || line[0] == '+') sign = line[i++] == '-' ? -1 : 1;
  if (i == line.size()) return std::nullopt;
  int64_t value = 0;
  bool tooLong = false;
  for (; i < line.size(); ++i) {
    if (line[i] < '0' || line[i] > '9') return std::nullopt;
    if (!tooLong) value = value * 10 + (line[i] - '0');
    tooLong = tooLong || value > 100000;
  }
  if (tooLong) return 0;
  value *= sign;
  return value < INT16_MIN || value > INT16_MAX ? int16_t{0} : static_cast<int16_t>(value);
}

std::string_view Line(std::string_view text, int n) {
  text = text.substr(0, 4096);
  for (int skipped = 1; skipped < n; ++skipped) {
    size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) return {};
    bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end + (crLf ? 2 : 1));
  }
  return text.substr(0, text.find_first_of("\r\n"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view file(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path& dir = fuzzing::ScratchDir::Path();
  fuzzing::WriteFile(dir / app::kCommSettingsFile, file);
  const std::optional<int16_t> flow = ExpectedNumber(Line(file, 1));
  const std::optional<int16_t> irq = ExpectedNumber(Line(file, 2));
  try {
    app::CommSettings settings = app::ReadCommSettings(dir);
    fuzzing::Check(flow && irq, "a line that holds no number is refused");
    fuzzing::Check(settings.flowControl == *flow, "line 1 gives the flow control mode");
    fuzzing::Check(settings.irq == *irq, "line 2 gives the IRQ number");
  } catch (const records::DataFileError&) {
    fuzzing::Check(!flow || !irq, "a file of two numbers is taken");
  }
  return 0;
}

// Fuzz target: COMPARM.DAT, the serial settings file, as any bytes at all.
// The numbers read are compared with a plain reading of the file's rule:
// on each of the first two lines (ended by CR LF, LF or CR), blanks, an
// optional sign and decimal digits; a line with no number, or one outside
// 16 bits, gives 0. Only the file's first 4 KB are read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/comm_settings.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

int16_t ExpectedNumber(std::string_view line) {
  size_t i = line.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  int sign = 1;
  if (line[i] == '-' || line[i] == '+') sign = line[i++] == '-' ? -1 : 1;
  int64_t value = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    value = value * 10 + (line[i] - '0');
    if (value > 100000) return 0;
  }
  value *= sign;
  return value < INT16_MIN || value > INT16_MAX ? 0 : static_cast<int16_t>(value);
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
  app::CommSettings settings = app::ReadCommSettings(dir);
  fuzzing::Check(settings.flowControl == ExpectedNumber(Line(file, 1)),
                 "line 1 gives the flow control mode");
  fuzzing::Check(settings.irq == ExpectedNumber(Line(file, 2)),
                 "line 2 gives the IRQ number");
  return 0;
}

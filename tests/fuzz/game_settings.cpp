// Fuzz target: BALLGAME.CFG, the board's game settings, as any bytes at
// all. Every fault names a line of the file (or the file itself), and a
// file whose every line is blank or a comment leaves every default.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/game_settings.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view file(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path& dir = fuzzing::ScratchDir::Path();
  fuzzing::WriteFile(dir / app::kGameSettingsFile, file);
  const app::GameSettingsRead read = app::ReadGameSettings(dir);
  size_t lines = 1;
  bool onlyComments = true;
  for (size_t at = 0; at <= file.size();) {
    size_t end = std::min(file.find('\n', at), file.size());
    std::string_view line = file.substr(at, end - at);
    size_t first = line.find_first_not_of(" \t\r");
    if (first != std::string_view::npos && line[first] != '#') onlyComments = false;
    at = end + 1;
    if (end < file.size()) ++lines;
  }
  for (const std::string& fault : read.faults) {
    fuzzing::Check(fault.rfind("BALLGAME.CFG", 0) == 0, "a fault names the file");
    const size_t at = fault.find(" line ");
    if (at == std::string::npos) continue;
    fuzzing::Check(std::stoul(fault.substr(at + 6)) <= lines, "a fault names one of its lines");
  }
  if (onlyComments) {
    fuzzing::Check(read.faults.empty() && !read.settings.pitching,
                   "blanks and comments leave every default");
  }
  return 0;
}

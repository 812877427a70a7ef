// COMPARM.DAT, the sysop's two serial settings, read before the door starts.
#pragma once

#include <cstdint>
#include <filesystem>

namespace app {

inline constexpr const char* kCommSettingsFile = "COMPARM.DAT";

// The two numbers of COMPARM.DAT.
struct CommSettings {
  int16_t flowControl = 0;  // 0 none, 1 XON/XOFF, 2 CTS, other both
  int16_t irq = 0;          // 0 = the port's usual line
};

// Reads COMPARM.DAT: the number on line 1, then the number on line 2,
// blanks around each skipped. A blank or missing line, or a number out of
// range, reads as 0. Throws records::DataFileError when the file is missing
// or cannot be read, or a line holds anything but a number (the line
// named), so start-up can show why.
CommSettings ReadCommSettings(const std::filesystem::path& gameDir);

}  // namespace app

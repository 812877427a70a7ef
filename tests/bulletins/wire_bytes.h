// Whether a bulletin file is safe on a caller's line: no byte below 32 or
// 127 but CR, LF and (in the .ANS form only) ESC.
#pragma once

#include <string>

namespace testing_support {

// "" when every byte may go on the wire; else where the first one is not.
inline std::string ControlByteProblem(const std::string& bytes, bool ansi) {
  for (size_t at = 0; at < bytes.size(); ++at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte >= 32 && byte != 127) continue;
    if (byte == '\r' || byte == '\n' || (byte == 0x1b && ansi)) continue;
    return "byte " + std::to_string(at) + " is " + std::to_string(byte);
  }
  return "";
}

}  // namespace testing_support

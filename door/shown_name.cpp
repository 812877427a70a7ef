// Stored and received names made into shown text, and the program's own
// texts made safe for the door log and standard error.
#include "door/shown_name.h"

#include <cstdio>

#include "door/cp437.h"

namespace door {
namespace {

bool IsC1(unsigned char byte) { return byte >= 0x80 && byte < 0xA0; }

void AppendEscape(std::string& out, unsigned char byte) {
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02X", byte);
  out += escape;
}

// The C1 character C2 80 to C2 9F in UTF-8 form starts at `i`.
bool Utf8C1At(std::string_view text, size_t i) {
  return i + 1 < text.size() && static_cast<unsigned char>(text[i]) == 0xC2 &&
         IsC1(static_cast<unsigned char>(text[i + 1]));
}

// The length of the well-formed UTF-8 character at `i`, 0 when none is.
size_t Utf8CharAt(std::string_view text, size_t i) {
  auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = at(i);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (at(i + 1) < low || at(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
  }
  return length;
}

std::string LineText(std::string_view stored, bool c1) {
  std::string shown(stored);
  for (char& c : shown) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == 0) {
      c = ' ';  // an empty field reads as blanks
    } else if (byte < 32 || byte == 127 || (c1 && IsC1(byte))) {
      c = '?';
    }
  }
  return shown;
}

std::string LogText(std::string_view stored) {
  std::string out;
  out.reserve(stored.size() + stored.size() / 2);
  for (size_t i = 0; i < stored.size(); ++i) {
    auto byte = static_cast<unsigned char>(stored[i]);
    if (Utf8C1At(stored, i)) {
      AppendEscape(out, byte);
      AppendEscape(out, static_cast<unsigned char>(stored[++i]));
    } else if (byte < 32 || byte == 127 || IsC1(byte)) {
      AppendEscape(out, byte);
    } else if (byte == '\\' || byte == '"') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (byte < 128) {
      out += static_cast<char>(byte);
    } else {
      AppendUtf8(out, kCp437[byte]);
    }
  }
  return out;
}

}  // namespace

std::string ShownName(std::string_view stored, ShownOn on) {
  switch (on) {
    case ShownOn::kCp437Line:
      return LineText(stored, false);
    case ShownOn::kUtf8Line:
      return LineText(stored, true);
    case ShownOn::kLogText:
      break;
  }
  return LogText(stored);
}

std::string ShownLogText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    size_t length = Utf8CharAt(text, i);
    if (byte < 32 || byte == 127 || length == 0 || Utf8C1At(text, i)) {
      // A C1 character's two bytes are escaped one at a time.
      AppendEscape(out, byte);
      ++i;
      continue;
    }
    out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

}  // namespace door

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

// How many bytes of the name read as UTF-8, or 0 when it is code page 437:
// every byte from 128 up must belong to a well-formed character, and one
// must. A character cut short at the very end is where the field's length
// cut the name; it is left out.
size_t Utf8NameLength(std::string_view stored) {
  bool wide = false;
  size_t i = 0;
  while (i < stored.size()) {
    if (static_cast<unsigned char>(stored[i]) < 0x80) {
      ++i;
      continue;
    }
    size_t length = Utf8CharAt(stored, i);
    if (length == 0) {
      // Cut short only if nothing but its own tail follows the lead byte.
      const bool cut = Utf8CharAt(std::string(stored.substr(i)) + "\x80\x80\x80", 0) != 0;
      return wide && cut ? i : 0;
    }
    wide = true;
    i += length;
  }
  return wide ? stored.size() : 0;
}

char LineByte(unsigned char byte) {
  if (byte == 0) return ' ';  // an empty field reads as blanks
  if (byte < 32 || byte == 127) return '?';
  return static_cast<char>(byte);
}

// Code page 437 bytes, one a character: a UTF-8 name's letters as the code
// page has them ('?' for one it has not, a C1 character included), a code
// page 437 name's bytes as they are, every control byte as '?'.
std::string LineText(std::string_view stored) {
  std::string shown;
  shown.reserve(stored.size());
  const size_t utf8 = Utf8NameLength(stored);
  if (utf8 == 0) {
    for (char c : stored) shown += LineByte(static_cast<unsigned char>(c));
    return shown;
  }
  for (size_t i = 0; i < utf8;) {
    const size_t length = Utf8CharAt(stored, i);
    if (length == 1) {
      shown += LineByte(static_cast<unsigned char>(stored[i]));
    } else {
      shown += static_cast<char>(Cp437ByteOf(DecodeUtf8(stored.substr(i, length))));
    }
    i += length;
  }
  return shown;
}

std::string LogText(std::string_view stored) {
  std::string out;
  out.reserve(stored.size() + stored.size() / 2);
  // A UTF-8 name is UTF-8 in the log already.
  const size_t utf8 = Utf8NameLength(stored);
  for (size_t i = 0; i < stored.size(); ++i) {
    auto byte = static_cast<unsigned char>(stored[i]);
    if (i < utf8 && byte >= 0x80 && !Utf8C1At(stored, i)) {
      const size_t length = Utf8CharAt(stored, i);
      out.append(stored.substr(i, length));
      i += length - 1;
    } else if (i >= utf8 && utf8 != 0) {
      break;  // the tail of a character the field cut
    } else if (Utf8C1At(stored, i)) {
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
    case ShownOn::kUtf8Line:
      return LineText(stored);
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

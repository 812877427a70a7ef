// Small text routines of the door.
#include "door/text.h"

#include <algorithm>
#include <cstdint>

namespace door {

std::string IntToText(long value) { return std::to_string(value); }

int32_t ParseInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return 0;
  if (text[i] == '&') {
    uint32_t sum = 0;  // hex digits fill 32 bits: "&HFFFFFFFF" is -1
    // "&H1F": the letter after "&" names the base and is skipped; every
    // remaining character is a hex digit.
    for (size_t k = i + 2; k < text.size(); ++k) {
      unsigned char c = static_cast<unsigned char>(text[k]);
      int digit;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if ((c | 32) >= 'a' && (c | 32) <= 'f') {
        digit = (c & 31) + 9;
      } else {
        break;
      }
      sum = sum * 16 + static_cast<uint32_t>(digit);
    }
    return static_cast<int32_t>(sum);
  }
  // A decimal number too large for 32 bits is taken as the largest one
  // there is (or the smallest), never as what is left after a wrap.
  bool negative = false;
  if (text[i] == '-') {
    negative = true;
    ++i;
  }
  const int64_t limit = negative ? int64_t{INT32_MAX} + 1 : INT32_MAX;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min(limit, value * 10 + (text[i] - '0'));
  }
  return static_cast<int32_t>(negative ? -value : value);
}

std::string ProperName(std::string_view text) {
  std::string out(text);
  LowerInPlace(out);
  for (size_t i = 0; i < out.size(); ++i) {
    bool capital = i == 0;
    if (i > 0) {
      char before = out[i - 1];
      capital = before == '\'' || before == ' ' || before == '-' || before == '.';
    }
    if (capital && out[i] >= 'a' && out[i] <= 'z') out[i] -= 32;
  }
  return out;
}

int CharCodeAt(std::string_view text, int position) {
  if (position < 1 || position > static_cast<int>(text.size())) return -1;
  return static_cast<unsigned char>(text[position - 1]);
}

void UpperInPlace(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c -= 32;
  }
}

void LowerInPlace(std::string& text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c += 32;
  }
}

std::string_view TrimBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  size_t last = text.find_last_not_of(' ');
  if (last == std::string_view::npos) return {};
  return text.substr(0, last + 1);
}

std::string CutAtWord(std::string_view text, size_t width) {
  if (text.size() <= width) return std::string(text);
  const size_t blank = text.substr(0, width + 1).find_last_of(' ');
  size_t end = blank != std::string_view::npos && blank > 0 ? blank : width;
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

}  // namespace door

// Splitting a roster or result line into its figures.
#include "challenge/line_fields.h"

#include <string>

namespace challenge {

std::optional<int64_t> CanonicalNumber(std::string_view text, int64_t low, int64_t high) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  bool negative = text.front() == '-';
  std::string_view digits = negative ? text.substr(1) : text;
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
  int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (negative) {
    if (value == 0) return std::nullopt;
    value = -value;
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::string_view LineFields::Word() {
  size_t blank = rest_.find(' ');
  std::string_view word = rest_.substr(0, blank);
  rest_.remove_prefix(blank == std::string_view::npos ? rest_.size() : blank + 1);
  return word;
}

std::optional<int64_t> LineFields::Number(int64_t low, int64_t high) {
  if (rest_.find(' ') == std::string_view::npos) return std::nullopt;
  return CanonicalNumber(Word(), low, high);
}

}  // namespace challenge

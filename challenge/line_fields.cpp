// Splitting a roster or result line into its figures.
#include "challenge/line_fields.h"

#include <charconv>
#include <string>

namespace challenge {

std::optional<int64_t> CanonicalNumber(std::string_view text, int64_t low, int64_t high) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, status] = std::from_chars(text.data(), end, value);
  if (text.empty() || status != std::errc() || stop != end || value < low || value > high) {
    return std::nullopt;
  }
  // One way to write each number: no leading zeros, no "-0".
  if (text != std::to_string(value)) return std::nullopt;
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

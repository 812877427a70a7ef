// The figures of one line of a roster or a result, taken from its front
// one blank-separated field at a time, the last field (a name) being the
// rest of the line. Every number is written one way only: decimal, no
// leading zeros, no plus sign, no "-0".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace challenge {

class LineFields {
 public:
  explicit LineFields(std::string_view line) : rest_(line) {}

  // The next field as a number within [low, high]; nullopt when there is
  // none, it is no such number, or no blank follows it.
  std::optional<int64_t> Number(int64_t low, int64_t high);
  // The next field as text (up to the next blank); empty when none.
  std::string_view Word();
  // What is left of the line.
  std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// The number `text` stands for when it is written the one way and lies
// within [low, high].
std::optional<int64_t> CanonicalNumber(std::string_view text, int64_t low, int64_t high);

}  // namespace challenge

// When a bulletin was made, as its files show it: the date in the board's
// local time for the 80-column screens, and the time with its offset from
// UTC for the pages.
#pragma once

#include <cstdint>
#include <string>

namespace bulletins {

struct MadeTime {
  std::string date;  // 2027-01-02
  std::string text;  // 2027-01-02 14:05 UTC+01:00
};

// `unixSeconds` in the local time zone (TZ, as the board's clock has it).
MadeTime LocalMadeTime(int64_t unixSeconds);

}  // namespace bulletins

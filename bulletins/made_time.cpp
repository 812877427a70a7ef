// The local time and offset of a bulletin's making.
#include "bulletins/made_time.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace bulletins {

// Breaks the seconds down once with localtime_r and formats the date, the clock and the offset
// from that single struct tm, so the two texts agree on the day and the zone.
MadeTime LocalMadeTime(int64_t unixSeconds) {
  const time_t seconds = static_cast<time_t>(unixSeconds);
  struct tm local {};
  localtime_r(&seconds, &local);
  char date[16], clock[8];
  std::strftime(date, sizeof date, "%Y-%m-%d", &local);
  std::strftime(clock, sizeof clock, "%H:%M", &local);
  const long offset = local.tm_gmtoff;
  // The sign is printed apart, so the division works on the magnitude: -12600 seconds make 210
  // minutes and UTC-03:30.
  const long minutes = std::labs(offset) / 60;
  char zone[48];
  std::snprintf(zone, sizeof zone, "UTC%c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return {date, std::string(date) + " " + clock + " " + zone};
}

}  // namespace bulletins

// The clubhouse screens' own subtitles, written into the place the BO
// screen leaves for them.
#include "roster/clubhouse_header.h"

#include <string>

#include "door/door.h"

namespace roster {

namespace {
constexpr int kSubtitleRow = 2;
constexpr int kSubtitleCol = 21;
constexpr int kSubtitleWidth = 59;
constexpr std::string_view kSubtitleColours = "\x1b[0m\x1b[36m";

bool PlaceIsBlank(const door::ScreenModel& screen) {
  for (int col = kSubtitleCol - 1; col < kSubtitleCol - 1 + kSubtitleWidth; ++col) {
    if (screen.At(kSubtitleRow - 1, col).glyph != ' ') return false;
  }
  return true;
}
}  // namespace

void ShowClubhouseSubtitle(door::Door& door, std::string_view subtitle) {
  if (!PlaceIsBlank(door.screenModel())) return;
  door.DoorLocate(kSubtitleRow, kSubtitleCol);
  door.DoorPrint(std::string(kSubtitleColours) +
                 std::string(subtitle.substr(0, kSubtitleWidth)) + "\x1b[0m");
}

}  // namespace roster

// The line under the clubhouse screen's title that says which of its two
// screens the caller is on: the batting order or the pitching staff.
#pragma once

#include <string_view>

namespace door {
class Door;
}

namespace roster {

// Writes `subtitle` into its place on row 2 of the BO screen, in its cyan,
// when that place is blank: a BO screen of the sysop's own with a line of
// its own there is left as he drew it.
void ShowClubhouseSubtitle(door::Door& door, std::string_view subtitle);

}  // namespace roster

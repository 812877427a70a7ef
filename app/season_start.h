// The start of every call under the title, on the caller's screen: the computer club's season reset
// when its season is over, and the caller's club found or created, with the
// greeting and "press any key".
#pragma once

#include <filesystem>
#include <string_view>

#include "club/club_data.h"

namespace door {
class Door;
}
namespace game {
class RandomSource;
}

namespace app {

// Leaves computerClub, userClub, userStaff and currentUser loaded. Data file
// errors propagate as records::DataFileError.
void StartSeasonAndClub(door::Door& door, const std::filesystem::path& gameDir,
                        std::string_view callerName, game::RandomSource& random,
                        club::ClubData& data);

}  // namespace app

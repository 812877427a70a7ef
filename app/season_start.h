// The start of every call before the title, on the caller's screen: the
// computer club's season reset when its season is over, and the caller's
// club found or created, each on a screen of its own that clears when done.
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

// Leaves computerClub, userClub, userStaff and currentUser loaded; true when
// the caller's club was made now. Data file errors propagate as
// records::DataFileError.
bool StartSeasonAndClub(door::Door& door, const std::filesystem::path& gameDir,
                        std::string_view callerName, game::RandomSource& random,
                        club::ClubData& data);

}  // namespace app

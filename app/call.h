// One call from DoorInit to its end: the door's tables, the ANSI refusal,
// the title, the clubs found or made, and the main menu with everything it
// starts. Every end of the call throws door::CallEnded.
#pragma once

#include <filesystem>

#include "app/comm_settings.h"
#include "app/prepare_call.h"
#include "club/club_data.h"

namespace door {
class Door;
}
namespace game {
class RandomSource;
}
namespace challenge {
class RosterSource;
}

namespace app {

// `rosters` offers the other boards' clubs to challenge; none without it.
[[noreturn]] void RunCall(door::Door& door, const PreparedCall& prepared,
                          const CommSettings& comm, game::RandomSource& random,
                          const std::filesystem::path& gameDir,
                          challenge::RosterSource* rosters = nullptr);

}  // namespace app

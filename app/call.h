// One call from DoorInit to its end: the door's tables, the ANSI refusal,
// the start-up step of the clubs and the main menu with everything it
// starts. Every end of the call throws door::CallEnded.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/club/club_data.h"
#include "app/prepare_call.h"

namespace door {
class Door;
}
namespace game {
class RandomSource;
}

namespace app {

// When the game's files cannot be used at start-up, the reason goes to the
// door log and into `sysopLines` (when given), for main to write to
// standard error once the terminal is restored.
[[noreturn]] void RunCall(door::Door& door, const PreparedCall& prepared,
                          const CommSettings& comm, game::RandomSource& random,
                          const std::filesystem::path& gameDir,
                          std::vector<std::string>* sysopLines = nullptr);

}  // namespace app

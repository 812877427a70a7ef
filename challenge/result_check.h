// What the defender's board checks of a result's record before it counts
// the game: the seed value is one this board published, the lineups are
// the clubs' (this board's club as it has it, the challenger's as its
// board's roster last showed it, where this board holds one), and the
// replay gives the result's figures. A result without a record (an older
// door's) is taken as before in a league of peer lines and refused in a
// league with a coordinator.
#pragma once

#include <filesystem>
#include <string>

#include "challenge/challenge_result.h"
#include "interbbs/interbbs_config.h"

namespace challenge {

// "" when the result may be counted; else why not.
std::string RecordRefusal(const std::filesystem::path& gameDir,
                          const interbbs::InterBbsConfig& config, const ChallengeResult& result);

}  // namespace challenge

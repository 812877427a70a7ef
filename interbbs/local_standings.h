// This board's own clubs as standings: every caller's club of TEAMS.DAT
// and USER.LST, summed as League leaders sums them; a club without an
// owner's name is left out.
#pragma once

#include <filesystem>
#include <vector>

#include "interbbs/standings_text.h"

namespace interbbs {

// Data file failures throw records::DataFileError. An owner name with control
// bytes gets "?" for each, so that every name is one a peer's reader
// takes.
std::vector<ClubStanding> ReadLocalStandings(const std::filesystem::path& gameDir);

}  // namespace interbbs

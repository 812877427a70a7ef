// This board's own clubs as standings: every caller's club of TEAMS.DAT
// and USER.LST, summed as League leaders sums them; a club without an
// owner's name is left out.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "interbbs/standings_text.h"

namespace interbbs {

// Data file failures throw records::DataFileError. An owner name with control
// bytes gets "?" for each, so that every name is one a peer's reader
// takes.
std::vector<ClubStanding> ReadLocalStandings(const std::filesystem::path& gameDir);

// The same a club at a time, in the files' order, read a run of clubs at a
// time: for a list that needs only some of them.
void ForEachLocalStanding(const std::filesystem::path& gameDir,
                          const std::function<void(const ClubStanding&)>& visit);

}  // namespace interbbs

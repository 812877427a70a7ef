// The soundness of the season figures a club's records hold, for
// `--check` and its repair: no figure below zero, no more hits than
// at-bats, none past the limit of its field (records/figure_limits.h), and
// a won-lost record of no negative half. A figure that wrapped past 32,767
// before the figures stopped there shows as one of these.
#pragma once

#include <string>

#include "records/record_types.h"

namespace club {

// What is wrong with the batter's season line ("singles -32768 below 0",
// "hits 40 over at-bats 12"), or "" when nothing is.
std::string SeasonLineFault(const records::BatterRecord& batter);

// Mends what SeasonLineFault names: a figure below zero becomes zero, hits
// past the limit lose the excess (singles first), at-bats fewer than the
// hits are raised to them, and the average is taken afresh. True when it
// changed anything.
bool MendSeasonLine(records::BatterRecord& batter);

// What is wrong with the caller's won-lost record, or "".
std::string WonLostFault(const records::UserRecord& user);
// A half below zero becomes zero. True when it changed anything.
bool MendWonLost(records::UserRecord& user);

}  // namespace club

// The parts of one send of another board's rosters, which come as several
// parcels (kRostersPerParcel rosters each) and are taken together once
// every one has come: a part alone would put half a whole send in place of
// the rosters before it. Until then each part's payload waits in
// ROSTERS/ZONE.NET.NODE-SERIAL-PART.PRT.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "interbbs/ftn_address.h"

namespace challenge {

// What keeping a part came to.
struct PartsKept {
  // Every part's payload in order once all have come; empty while some are
  // missing.
  std::vector<std::string> payloads;
  // Set when the part is of a send older than one whose parts wait.
  std::optional<int64_t> newer;
};

// Keeps part `part` of `parts` of the board's send `serial`; parts of its
// older sends still waiting are removed. Throws std::runtime_error when
// ROSTERS/ cannot be written.
PartsKept KeepRosterPart(const std::filesystem::path& gameDir, const interbbs::FtnAddress& board,
                         int64_t serial, int part, int parts, const std::string& payload);

// Removes every waiting part of the board (its send was taken whole).
void DropRosterParts(const std::filesystem::path& gameDir, const interbbs::FtnAddress& board);

}  // namespace challenge

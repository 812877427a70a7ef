// Little mail: what changed in a board's clubs since its last send, and
// putting such changes into the standings a receiver keeps. Pure functions
// over standings, apart from LEAGUE.LST, the sender's record of its last
// send:
//
//   ballgame sent standings 1
//   base: 1798091002          (the sequence of the last send)
//   epoch: 1
//   sends: 3                  (sends of changes since the last whole one)
//   clubs: N
//   club: ...
//   crc32: ...
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "interbbs/league_store.h"
#include "interbbs/standings_packet.h"
#include "interbbs/standings_text.h"

namespace interbbs {

inline constexpr const char* kSentSnapshotFile = "LEAGUE.LST";
// Set by a snapshot request: the next send is whole.
inline constexpr const char* kWholeAskedFile = "LEAGUE.ASK";
// A whole send at least this often (in sends), so that a receiver who lost
// a send catches up even without asking.
inline constexpr int64_t kWholeEvery = 60;

struct SentSnapshot {
  int64_t base = 0;
  int64_t epoch = 0;
  int64_t sends = 0;
  std::vector<ClubStanding> clubs;
};

// nullopt when there is none or it is damaged (the next send is whole).
std::optional<SentSnapshot> ReadSentSnapshot(const std::filesystem::path& gameDir);
void WriteSentSnapshot(const std::filesystem::path& gameDir, const SentSnapshot& snapshot);

// The clubs of `now` that are not in `before` as they are (by owner): what
// a send of changes carries.
std::vector<ClubStanding> ChangedClubs(const std::vector<ClubStanding>& before,
                                       const std::vector<ClubStanding>& now);

// `old` with the clubs of a packet of changes merged in: a club of the same
// owner replaced, a new one added; sequence and time the packet's.
BoardStandings ApplyChanges(BoardStandings old, const StandingsPacket& changes);

}  // namespace interbbs

// LEAGUE.DAT as doors before the binary table wrote it: the packets' line
// format with a CRC at the end, every board and club in one text. It is
// read once, when a board upgrades, and turned into the binary table (see
// league_store.h); the sequence numbers it holds carry over.
//
//   ballgame league 1
//   sent: 1798091002
//   boards: 1
//   board: 1:234/6
//   name: Night Owl BBS
//   sequence: 17
//   epoch: 2          (only in a league with a coordinator)
//   time: 2026-12-24T05:43:22Z
//   clubs: 1
//   club: 12 3 310 85 14 6 40 Joe Caller
//   crc32: ...
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interbbs/league_store.h"

namespace interbbs {

// The first line of a text LEAGUE.DAT.
inline constexpr std::string_view kLeagueTextFirstLine = "ballgame league 1";

struct LeagueText {
  int64_t sentSequence = 0;
  std::vector<BoardStandings> boards;
  bool operator==(const LeagueText&) const = default;
};

std::string EncodeLeagueText(const LeagueText& text);
// The table in `bytes`; throws LeagueFileError saying what is wrong.
LeagueText DecodeLeagueText(std::string_view bytes);

}  // namespace interbbs

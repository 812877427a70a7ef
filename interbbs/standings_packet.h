// A standings packet: what one board sends another after its nightly
// event. Plain text a sysop can read with less (the README shows one):
//
//   ballgame standings 1
//   league: QZ World League
//   from: 1:234/5
//   to: 1:234/6
//   board: Byte Street BBS
//   sequence: 1766554800
//   part: 1/2                  (only in a send of several packets)
//   time: 2026-12-24T05:40:00Z
//   clubs: 2
//   club: 12 3 310 85 14 6 40 Joe Caller
//   club: 9 6 290 71 10 2 33 Ann Other
//   crc32: f687ca68
//
// Club lines: wins, losses, at-bats, hits, doubles, home runs, runs batted
// in, then the owner. The reader refuses anything beyond the limits below.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interbbs/ftn_address.h"
#include "interbbs/standings_text.h"

namespace interbbs {

inline constexpr size_t kMaxPacketBytes = 1 << 20;
inline constexpr size_t kMaxPacketClubs = 10000;
// The most packets one send may take, and so the most clubs a board sends.
inline constexpr int kMaxPacketParts = 10;
inline constexpr size_t kMaxSentClubs = kMaxPacketClubs * kMaxPacketParts;

struct StandingsPacket {
  std::string league;
  FtnAddress from;
  FtnAddress to;
  std::string board;
  int64_t sequence = 0;  // rises with every send of the sending board
  // A send too large for one packet goes as `parts` packets of one
  // sequence number; this is packet `part` of them, counted from 1.
  int part = 1;
  int parts = 1;
  int64_t time = 0;      // when it was written, seconds since 1970 (UTC)
  std::vector<ClubStanding> clubs;
};

std::string EncodePacket(const StandingsPacket& packet);

struct PacketRead {
  std::optional<StandingsPacket> packet;
  std::string refusal;  // why there is none
};

// The packet in `bytes`, or why it is refused: too large, cut short, a
// wrong CRC, a line out of place, too many clubs, a name too long or with
// a control byte.
PacketRead DecodePacket(std::string_view bytes);

}  // namespace interbbs

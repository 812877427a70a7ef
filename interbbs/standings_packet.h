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
//
// In a league run by a coordinator the packets are of the second form,
// signed by the board they come from and addressed to nobody, so that a
// hub passes the very same bytes on to every board:
//
//   ballgame standings 2
//   league: QZ World League
//   league-id: 5be0c2f3a4d19e07
//   from: 1:234/5
//   board: Byte Street BBS
//   epoch: 1
//   sequence: 17
//   part: 1/2                  (only in a send of several packets)
//   time: 2026-12-24T05:40:00Z
//   base: 16                   (only in a send of changes: the clubs that
//                               changed since the send of that sequence)
//   clubs: 2
//   club: ...
//   signature: <Ed25519 over every byte before this line, 88 characters of base64>
//   crc32: ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interbbs/ftn_address.h"
#include "interbbs/league_key.h"
#include "interbbs/standings_text.h"

namespace interbbs {

inline constexpr size_t kMaxPacketBytes = 1 << 20;
inline constexpr size_t kMaxPacketClubs = 10000;
// The most packets one send may take, and so the most clubs a board sends.
inline constexpr int kMaxPacketParts = 10;
inline constexpr size_t kMaxSentClubs = kMaxPacketClubs * kMaxPacketParts;

struct StandingsPacket {
  int version = 1;  // 1: a peer line's packet, 2: signed
  std::string league;
  std::string leagueId;  // version 2: the node list's league identifier
  FtnAddress from;
  FtnAddress to;  // version 1 only
  int64_t epoch = 0;  // version 2: raised by the coordinator to take a board afresh
  std::string board;
  int64_t sequence = 0;  // rises with every send of the sending board
  // A send too large for one packet goes as `parts` packets of one
  // sequence number; this is packet `part` of them, counted from 1.
  int part = 1;
  int parts = 1;
  int64_t time = 0;      // when it was written, seconds since 1970 (UTC)
  // Version 2: only the clubs changed since the board's last packet (a
  // club of the same owner is replaced, others stay), not its whole list.
  bool changes = false;
  int64_t base = 0;  // with changes: the sequence of the send they follow
  std::vector<ClubStanding> clubs;
};

// The first form (version 1), with its CRC.
std::string EncodePacket(const StandingsPacket& packet);
// The second form, signed with `key`.
std::string EncodeSignedPacket(const StandingsPacket& packet, const SigningKey& key);

struct PacketRead {
  std::optional<StandingsPacket> packet;
  std::string refusal;  // why there is none
  // Version 2: the bytes the signature is over (the packet's first
  // `signedLength`) and the signature, still to be checked with the
  // origin's key (SignedBy).
  size_t signedLength = 0;
  Signature signature{};
  size_t clubCount = 0;  // the club lines, whether kept or not
};

// True when the packet `read` came from (`bytes`) carries `key`'s signature.
bool SignedBy(std::string_view bytes, const PacketRead& read, const PublicKey& key);

// 16 lower-case hex digits: the form of a league identifier.
bool IsLeagueId(std::string_view text);

// The packet in `bytes`, or why it is refused: too large, cut short, a
// wrong CRC, a line out of place, too many clubs, a name too long or with
// a control byte. With `clubs` false its club lines are checked as ever
// but not kept (the packet comes without its clubs): for a reader that
// sorts packets by their headers and reads the clubs of those it takes
// later, holding no more than one packet's clubs at a time.
PacketRead DecodePacket(std::string_view bytes, bool clubs = true);

}  // namespace interbbs

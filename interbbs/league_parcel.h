// A parcel: what the league mail carries beside the standings for a part
// of the door above this folder (the challenges: the clubs' rosters, each
// challenge's result). The mail signs, routes and checks it as it does the
// standings; what the payload means is the handler's business.
//
//   ballgame parcel 2             (1 in a league of peer lines)
//   league: QZ World League
//   league-id: 5be0c2f3a4d19e07   (only in a league with a coordinator)
//   from: 1:234/5                 (the board that wrote it)
//   epoch: 2                      (only in the second form: the origin's epoch)
//   to: 1:234/6                   (the board it is for; left out: every board)
//   kind: result                  (rosters, result, answer or limits)
//   serial: 1798091002417         (rosters, limits: the standings' sequence; a result
//                                  and its answer: the result's id)
//   part: 1/2                     (only in a parcel of several parts)
//   time: 2026-12-24T05:40:00Z
//   line: ballgame result 1       (the payload, a "line: " for each of its lines)
//   ...
//   signature: <Ed25519 over every byte before this line>   (with a coordinator)
//   crc32: ...
//
// In a league with a coordinator a parcel is signed by the board that
// wrote it and taken only when that board's key in the node list verifies
// it; a hub passes it on unchanged (one for every board along the tree, one
// for a single board towards that board). In a league of peer lines it is
// unsigned, names the peer it is for, and is trusted, as the standings are,
// by the link's password.
//
// The second form is the first with the origin's epoch in the node list,
// written in a league with a coordinator: a parcel of an epoch before the
// node list's is refused (written before its board was taken afresh), one
// after it waits in the inbound for a newer node list. The first form is
// still read (from older doors), without an epoch to check.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interbbs/ftn_address.h"
#include "interbbs/interbbs_config.h"
#include "interbbs/league_key.h"

namespace door {
class DoorLog;
}

namespace interbbs {

// Answers and limits are newer than the other two: an older door refuses
// them as a kind it does not know.
enum class ParcelKind { kRosters, kResult, kAnswer, kLimits };

struct Parcel {
  std::string league;
  std::string leagueId;  // with a coordinator
  FtnAddress from;
  std::optional<int64_t> epoch;  // the second form's; nullopt in the first
  std::optional<FtnAddress> to;  // nullopt: for every board
  ParcelKind kind = ParcelKind::kRosters;
  int64_t serial = 0;
  int part = 1;
  int parts = 1;
  int64_t time = 0;
  // Rosters: the value the sending board publishes for its challenge
  // games of this send (32 hex digits); "" from an older door.
  std::string seed;
  std::string payload;  // lines, each ending in LF; no line holds a byte below 32
};

// Signed with `key` when given.
std::string EncodeParcel(const Parcel& parcel, const SigningKey* key);
bool LooksLikeParcel(std::string_view bytes);

struct ParcelRead {
  std::optional<Parcel> parcel;
  std::string refusal;
  bool signed_ = false;
  size_t signedLength = 0;
  Signature signature{};
};
ParcelRead DecodeParcel(std::string_view bytes);

// lr<serial>-<part>-<origin>-<link>-<league>.lgs for rosters,
// lx<serial>-<origin>-<link>-<league>.lgs for a result, lw<serial>-... for
// the answer to one, lm<serial>-... for a board's limits.
std::string ParcelFileName(const Parcel& parcel, const FtnAddress& link);

// What became of a parcel offered to its handler.
struct ParcelTaking {
  enum Kind { kTaken, kDuplicate, kRefused } kind = kRefused;
  std::string note;  // what was taken, or why not
};

// The part of the door that fills and takes the parcels.
class ParcelHandler {
 public:
  virtual ~ParcelHandler() = default;
  // The parcels to send with this send of the standings (`whole`: a whole
  // send, after which every board should hold all this board's rosters).
  virtual std::vector<Parcel> Outgoing(const InterBbsConfig& config, bool whole,
                                       int64_t sequence, int64_t now) = 0;
  // A parcel of Outgoing reached the outbound of every link it goes to.
  virtual void Sent(const Parcel& parcel) = 0;
  // A parcel for this board, its origin checked.
  virtual ParcelTaking Take(const InterBbsConfig& config, const Parcel& parcel) = 0;
  // Once a receive has offered every parcel: the handler's own work of the
  // receive (what it held before, taken now), one line each for the log.
  virtual std::vector<std::string> AfterReceive(const InterBbsConfig&) { return {}; }
};

// Puts the parcel into the outbound: with a coordinator, signed with this
// board's key, rosters to every neighbour, a result towards its board;
// with peer lines, to each peer (or the one it is for). Throws
// std::runtime_error when it cannot reach every link it goes to.
void SendParcel(const std::filesystem::path& gameDir, const InterBbsConfig& config,
                Parcel parcel, std::chrono::milliseconds patience);

// Why the parcel cannot be taken or passed on by this board ("" when it
// can): another league's is left alone by the caller; an unsigned one in a
// league with a coordinator, a signature that is not its origin's, an
// origin the league does not name, one addressed to another board over a
// peer line.
std::string ParcelFault(const InterBbsConfig& config, std::string_view bytes,
                        const ParcelRead& read);

// Why a parcel ParcelFault passed waits in the inbound ("" when it need
// not): its epoch is after the one the node list holds for its origin.
std::string ParcelWaits(const InterBbsConfig& config, const Parcel& parcel);

// Where this board passes the parcel on unchanged (a hub's part): the
// boards along the tree for rosters, the next hop for another board's
// result; none in a league of peer lines.
std::vector<FtnAddress> ParcelLinks(const InterBbsConfig& config, const Parcel& parcel);
// Whether this board takes it itself.
bool ParcelIsForThisBoard(const InterBbsConfig& config, const Parcel& parcel);

}  // namespace interbbs

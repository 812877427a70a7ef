// A board's request for another board's whole standings: sent when changes
// came that go back to a whole send it never had (it is new, or lost its
// table, or that send was lost). It goes along the node list's tree towards
// the board asked, signed by the asking board; the board asked makes its
// next send whole (LEAGUE.ASK).
//
//   ballgame snapshot request 1
//   league-id: 5be0c2f3a4d19e07
//   from: 1:234/8              (the board asking)
//   for: 1:234/5               (the board asked)
//   time: 2026-12-24T05:40:00Z
//   signature: <88 characters of base64>
//   crc32: ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "interbbs/ftn_address.h"
#include "interbbs/league_key.h"

namespace interbbs {

struct SnapshotRequest {
  std::string leagueId;
  FtnAddress from;
  FtnAddress asked;
  int64_t time = 0;
};

std::string EncodeSnapshotRequest(const SnapshotRequest& request, const SigningKey& key);
bool LooksLikeSnapshotRequest(std::string_view bytes);
struct SnapshotRequestRead {
  std::optional<SnapshotRequest> request;
  std::string refusal;
  size_t signedLength = 0;
  Signature signature{};
};
// The signature is still to be checked with the asking board's key.
SnapshotRequestRead DecodeSnapshotRequest(std::string_view bytes);

}  // namespace interbbs

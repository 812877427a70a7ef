// A board's request to join a league run by a coordinator, mailed by
// `ballgame --league-join` to its hub (or the coordinator), passed up the
// hubs and kept by the coordinator's receive in LEAGUE.REQ until the
// coordinator's sysop adds the board. Signed with the key it carries, so
// the coordinator knows the board holds that key:
//
//   ballgame join request 1
//   league: QZ World League
//   from: 1:234/8
//   board: Late Night BBS
//   hub: 1:234/2                (or "-": straight to the coordinator)
//   key: <64 hex digits>
//   time: 2026-12-24T05:40:00Z
//   signature: <88 characters of base64>
//   crc32: ...
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interbbs/ftn_address.h"
#include "interbbs/league_key.h"

namespace interbbs {

inline constexpr const char* kJoinRequestsFile = "LEAGUE.REQ";

struct JoinRequest {
  std::string league;
  FtnAddress from;
  std::string board;
  std::optional<FtnAddress> hub;
  PublicKey key;
  int64_t time = 0;
  bool operator==(const JoinRequest&) const = default;
};

std::string EncodeJoinRequest(const JoinRequest& request, const SigningKey& key);
bool LooksLikeJoinRequest(std::string_view bytes);
struct JoinRequestRead {
  std::optional<JoinRequest> request;
  std::string refusal;  // also when its signature is not of the key it carries
};
JoinRequestRead DecodeJoinRequest(std::string_view bytes);

// The requests a board holds (LEAGUE.REQ; see join_request_store.h).
std::vector<JoinRequest> ReadJoinRequests(const std::filesystem::path& gameDir);
void WriteJoinRequests(const std::filesystem::path& gameDir,
                       const std::vector<JoinRequest>& requests);

}  // namespace interbbs

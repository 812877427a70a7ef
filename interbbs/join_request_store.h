// The join requests a board holds in LEAGUE.REQ: on the coordinator, the
// boards that asked to join and wait for its sysop's `add`; on a hub, the
// requests it passed on lately, so that it passes each one once and no
// more than its bounds. Anyone can sign a request (with the key it
// carries), so the file is bounded every way a sender could fill it:
//
//   - at most kMaxJoinRequests requests, those older than kJoinRequestDays
//     dropped first;
//   - at most kJoinRequestsPerLink through one link of the board (the
//     neighbour on the way to the hub the request names, or "-" for boards
//     that call the board itself), so that no one hub's boards fill it;
//   - at most kJoinRequestsPerBoard keys for one address: every request
//     for an address is kept, not only the last, so the coordinator sees
//     when two boards claim one address.
//
// A request over a bound is refused, with its reason. A LEAGUE.REQ that
// cannot be read is moved aside (LEAGUE.REQ.BAD) and the board starts
// afresh: a damaged file never stops a receive or an admin command.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "interbbs/ftn_address.h"
#include "interbbs/join_request.h"
#include "interbbs/node_list.h"

namespace interbbs {

inline constexpr size_t kMaxJoinRequests = 200;
inline constexpr size_t kJoinRequestsPerLink = 50;
inline constexpr size_t kJoinRequestsPerBoard = 4;
inline constexpr int64_t kJoinRequestDays = 30;
// Far above what kMaxJoinRequests requests take (about 300 bytes each).
inline constexpr uint64_t kMaxJoinRequestsFileBytes = 256 * 1024;
inline constexpr const char* kDamagedJoinRequestsFile = "LEAGUE.REQ.BAD";

struct HeldJoinRequests {
  std::vector<JoinRequest> requests;
  // What became of a LEAGUE.REQ that could not be read; "" when none.
  std::string note;
  bool changed = false;
};

// LEAGUE.REQ as of `now`: the requests older than kJoinRequestDays left out.
HeldJoinRequests LoadJoinRequests(const std::filesystem::path& gameDir, int64_t now);
// Writes LEAGUE.REQ when the requests changed.
void SaveJoinRequests(const std::filesystem::path& gameDir, HeldJoinRequests& held);

struct JoinAdmission {
  enum Kind { kHeld, kDuplicate, kRefused } kind = kHeld;
  std::string why;  // for a duplicate or a refusal
};
// Takes `request` into `held` on the board `self` (the node list it holds,
// if any): a copy of a request held already (the same address and key), or
// of a board listed with that key, is a duplicate, one over a bound, timed more than a day ahead or too old,
// or naming a hub the board cannot pass it through, is refused.
JoinAdmission AdmitJoinRequest(HeldJoinRequests& held, const JoinRequest& request,
                               const NodeList* list, const FtnAddress& self, int64_t now);

// The requests held for `address`.
std::vector<JoinRequest> RequestsFor(const HeldJoinRequests& held, const FtnAddress& address);

}  // namespace interbbs

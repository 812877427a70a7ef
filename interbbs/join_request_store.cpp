// The bounded list of join requests a board holds.
#include "interbbs/join_request_store.h"

#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "interbbs/key_fingerprint.h"

namespace interbbs {

namespace {

constexpr int64_t kDay = 86400;

// The link a request comes through to `self`, or why it cannot come so.
struct Share {
  // "-" for a request that comes straight to this board, otherwise a neighbour's address; empty
  // exactly when `refusal` is set.
  std::string link;
  std::string refusal;
};

// Names the link by which AdmitJoinRequest counts a request against the limit per link. Without a
// node list this board is treated as the coordinator.
Share ShareOf(const JoinRequest& r, const NodeList* list, const FtnAddress& self) {
  const bool coordinator = !list || list->coordinator == self;
  if (!r.hub || *r.hub == self) {
    if (!coordinator && !r.hub) {
      return {{}, "a join request from " + r.from.Text() +
                      " that calls the coordinator itself, yet came to this hub"};
    }
    return {"-", {}};
  }
  // With no list there is no route to look up, so the hub the request names stands for the link.
  if (!list) return {r.hub->Text(), {}};
  if (!list->Find(*r.hub)) {
    return {{}, "a join request from " + r.from.Text() + " through the hub " + r.hub->Text() +
                    ", which the node list does not name"};
  }
  std::optional<FtnAddress> hop = list->NextHop(self, *r.hub);
  // A board that is not the coordinator refuses a request whose hub lies towards its own hub,
  // since requests travel up and this one would have to come down.
  if (!hop || (!coordinator && *hop == list->HubOf(self))) {
    return {{}, "a join request from " + r.from.Text() + " through the hub " + r.hub->Text() +
                    ", which this board does not serve"};
  }
  // The link is the next board on the way to the hub, not the hub itself. If NextHop gives 1:234/5
  // for the hub 1:234/2, the request counts for 1:234/5, and so do those of other hubs behind it.
  return {hop->Text(), {}};
}

bool TooOld(const JoinRequest& r, int64_t now) {
  // A request aged exactly kJoinRequestDays days is still kept; one second more and it is dropped.
  return r.time < now - kJoinRequestDays * kDay;
}

// Moves the unreadable LEAGUE.REQ aside; the note for the log.
std::string MoveAside(const std::filesystem::path& gameDir, const std::string& why) {
  const std::filesystem::path file = gameDir / kJoinRequestsFile;
  const std::filesystem::path aside = gameDir / kDamagedJoinRequestsFile;
  std::string note = std::string(kJoinRequestsFile) + " " + why;
  // The rename takes the place of a file set aside earlier, so only the latest damaged list is
  // kept.
  if (::rename(file.c_str(), aside.c_str()) == 0) {
    return note + ": moved aside to " + kDamagedJoinRequestsFile +
           "; the join requests start afresh";
  }
  return note + " and could not be moved aside (" + std::strerror(errno) +
         "): the join requests start afresh";
}

}  // namespace

HeldJoinRequests LoadJoinRequests(const std::filesystem::path& gameDir, int64_t now) {
  HeldJoinRequests held;
  const std::filesystem::path file = gameDir / kJoinRequestsFile;
  struct stat info{};
  // lstat does not follow a symbolic link, so a link in the file's place fails the next check and
  // is itself moved aside, its target untouched.
  if (::lstat(file.c_str(), &info) != 0) return held;
  if (!S_ISREG(info.st_mode)) {
    held.note = MoveAside(gameDir, "is no plain file");
    return held;
  }
  if (static_cast<uint64_t>(info.st_size) > kMaxJoinRequestsFileBytes) {
    held.note = MoveAside(gameDir, "is too large (" + std::to_string(info.st_size) +
                                       " bytes, at most " +
                                       std::to_string(kMaxJoinRequestsFileBytes) + ")");
    return held;
  }
  try {
    held.requests = ReadJoinRequests(gameDir);
  } catch (const std::runtime_error& error) {
    held.requests.clear();
    held.note = MoveAside(gameDir, std::string("cannot be read: ") + error.what());
    return held;
  }
  const size_t before = held.requests.size();
  // Old requests go before the list is cut to its most, so they take no place from newer ones.
  std::erase_if(held.requests, [&](const JoinRequest& r) { return TooOld(r, now); });
  if (held.requests.size() > kMaxJoinRequests) {
    // A file of an older door, which kept more: the newest stay.
    std::stable_sort(held.requests.begin(), held.requests.end(),
                     [](const JoinRequest& a, const JoinRequest& b) { return a.time > b.time; });
    held.requests.resize(kMaxJoinRequests);
  }
  // Comparing sizes is enough: the steps above only remove requests, and the sort runs only when a
  // cut follows.
  held.changed = held.requests.size() != before;
  return held;
}

void SaveJoinRequests(const std::filesystem::path& gameDir, HeldJoinRequests& held) {
  if (!held.changed) return;
  WriteJoinRequests(gameDir, held.requests);
  // Cleared only after the write, so that when it throws the list still counts as unsaved.
  held.changed = false;
}

// Changes `held` in memory only; SaveJoinRequests must follow to keep the result. Faults of the
// request itself are checked first, then duplicates, and the limits last, so a repeated request is
// never refused because the list is full.
JoinAdmission AdmitJoinRequest(HeldJoinRequests& held, const JoinRequest& r,
                               const NodeList* list, const FtnAddress& self, int64_t now) {
  auto refuse = [](std::string why) { return JoinAdmission{JoinAdmission::kRefused, why}; };
  // A day's grace allows for clocks that differ. A time far ahead would keep a request from ageing
  // out and put it first when the newest are kept.
  if (r.time > now + kDay) return refuse("a join request timed more than a day ahead");
  if (TooOld(r, now)) {
    return refuse("a join request older than " + std::to_string(kJoinRequestDays) + " days");
  }
  if (const NodeEntry* listed = list ? list->Find(r.from) : nullptr;
      listed && listed->key == r.key) {
    return {JoinAdmission::kDuplicate,
            "the join request of " + r.from.Text() + ", which is listed with this key already"};
  }
  const Share share = ShareOf(r, list, self);
  if (!share.refusal.empty()) return refuse(share.refusal);
  size_t ofBoard = 0, ofLink = 0;
  for (JoinRequest& old : held.requests) {
    if (old.from == r.from && old.key == r.key) {
      // A newer copy takes the old one's place and so renews its age; an equal or older one
      // changes nothing. The list does not grow, so no limit applies.
      if (r.time > old.time) {
        old = r;
        held.changed = true;
      }
      return {JoinAdmission::kDuplicate,
              "the join request of " + r.from.Text() + " with this key is held already"};
    }
    ofBoard += old.from == r.from;
    // The link of each held request is worked out afresh from the present node list. One that
    // would now be refused has an empty link and counts for none.
    ofLink += ShareOf(old, list, self).link == share.link;
  }
  const std::string of = "the join request of " + r.from.Text() + ", key " + KeyShown(r.key);
  if (ofBoard >= kJoinRequestsPerBoard) {
    return refuse(of + ": " + std::to_string(ofBoard) + " requests with other keys are held for " +
                  r.from.Text() + ", the most for one address");
  }
  if (ofLink >= kJoinRequestsPerLink) {
    return refuse(of + ": " + std::to_string(ofLink) + " requests through the link " +
                  share.link + " are held, the most for one link");
  }
  if (held.requests.size() >= kMaxJoinRequests) {
    return refuse(of + ": " + std::string(kJoinRequestsFile) + " holds " +
                  std::to_string(held.requests.size()) + " requests, its most");
  }
  held.requests.push_back(r);
  held.changed = true;
  return {};
}

// There may be several for one address, each with a different key, up to kJoinRequestsPerBoard by
// way of AdmitJoinRequest.
std::vector<JoinRequest> RequestsFor(const HeldJoinRequests& held, const FtnAddress& address) {
  std::vector<JoinRequest> out;
  for (const JoinRequest& r : held.requests) {
    if (r.from == address) out.push_back(r);
  }
  return out;
}

}  // namespace interbbs

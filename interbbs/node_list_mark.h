// The mark of the node lists a board took: the league identifier and the
// highest version it ever took, in LEAGUE.MRK, apart from LEAGUE.NOD and
// synced before a list is used. A board refuses every list not above its
// mark, whatever LEAGUE.NOD holds or lacks (a reinstall that lost it, an
// old copy put in its place), so a list the coordinator once signed can
// never be played back to bring a removed board or an old key back. A board
// with no mark at all (set up anew) takes no list signed more than
// kNewBoardNodeListDays ago; the coordinator signs its list anew at least
// every kNodeListRenewDays, so an honest list is always younger.
//
//   ballgame node list mark 1
//   league-id: 5be0c2f3a4d19e07
//   version: 12
//   coordinator-key: <64 hex digits: the key of INTERBBS.CFG's coordinator line>
//   current-key: <the coordinator's newest key, its chain walked (key_chain.h)>
//   crc32: ...
//
// The mark holds for the coordinator key it was taken under and for the
// newest key it walked to: when the sysop puts the newest key in the
// coordinator line, as the log tells him, the mark holds on; when he puts
// another, a list of another league identifier is taken again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "interbbs/league_key.h"
#include "interbbs/node_list.h"

namespace interbbs {

inline constexpr const char* kNodeListMarkFile = "LEAGUE.MRK";
inline constexpr int64_t kNewBoardNodeListDays = 30;
inline constexpr int64_t kNodeListRenewDays = 7;

struct NodeListMark {
  std::string leagueId;
  int64_t version = 0;
  PublicKey coordinatorKey;
  PublicKey currentKey;  // the key the next list is checked from
};

// LEAGUE.MRK; nullopt when there is none. Throws std::runtime_error when it
// is there but cannot be read.
std::optional<NodeListMark> ReadNodeListMark(const std::filesystem::path& gameDir);
// Writes LEAGUE.MRK whole and syncs its folder.
void WriteNodeListMark(const std::filesystem::path& gameDir, const NodeListMark& mark);

// The mark that holds for the coordinator key `key`: nullopt when there is
// none or it was taken under another key.
std::optional<NodeListMark> MarkFor(const std::optional<NodeListMark>& mark,
                                    const PublicKey& key);

// Why a board holding `mark` (for its coordinator key) may not take
// `offered` at the time `now`; "" when it may. `held` is its LEAGUE.NOD.
std::string NodeListBehindMark(const std::optional<NodeListMark>& mark, const NodeList* held,
                               const NodeList& offered, int64_t now);

// True when LEAGUE.NOD's `held` is behind the mark kept under `key` (an
// older copy put in its place, or another league's): then the board holds
// no node list until a newer one comes. A damaged mark disowns nothing here;
// the receive says what is wrong with it.
bool MarkDisowns(const std::filesystem::path& gameDir, const PublicKey& key,
                 const NodeList& held);

// True when the mark was taken under another coordinator key than `key`:
// the sysop put a new key in the coordinator line (the old one was lost),
// and LEAGUE.NOD, of the league before, is set aside.
bool TakenUnderAnotherKey(const std::filesystem::path& gameDir, const PublicKey& key);

// The mark after `taken`, signed by `newest`: its league and version, never
// below `mark`'s.
NodeListMark MarkAfter(const std::optional<NodeListMark>& mark, const NodeList& taken,
                       const PublicKey& coordinatorKey, const PublicKey& newest);

}  // namespace interbbs

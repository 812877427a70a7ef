// The node list of a league run by a coordinator: which league it is (its
// name and an identifier made when the list was first written), the
// coordinator's address, and every board with the hub it sends through,
// its epoch and its public key; and the boards removed from the league.
// The coordinator signs it and mails it down the hubs; a board keeps the
// newest one it took, signature and all, as LEAGUE.NOD, and checks that
// signature with the coordinator's key from INTERBBS.CFG whenever it reads
// it. The hubs make a tree with the coordinator at its root, and mail
// passes along that tree (see Neighbours and ForwardTo).
//
//   ballgame node list 1
//   league: QZ World League
//   league-id: 5be0c2f3a4d19e07
//   coordinator: 1:234/1
//   version: 3
//   time: 2026-12-24T05:40:00Z
//   boards: 3
//   node: 1:234/1 - 1 <64 hex digits: the public key> League Office
//   node: 1:234/2 - 1 <key> East Hub
//   node: 1:234/5 1:234/2 2 <key> Byte Street BBS
//   removed: 1
//   gone: 1:234/9
//   signature: <Ed25519 over every byte before this line, 88 characters of base64>
//   crc32: ...
//
// A node line: address, hub ("-" for none: the board sends straight to the
// coordinator), epoch, key, board name.
//
// Once the coordinator changed its key, the list is of the second form,
// "ballgame node list 2", with the chain of the key changes after its time
// (see key_chain.h), and is signed by the newest key:
//
//   key-changes: 1
//   key-change: <old key> <new key> <time> <signature by the old key>
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interbbs/ftn_address.h"
#include "interbbs/key_chain.h"
#include "interbbs/league_key.h"

namespace interbbs {

inline constexpr const char* kNodeListFile = "LEAGUE.NOD";
inline constexpr size_t kMaxNodes = 1000;
// The highest version a node list may have: far above what any league
// reaches a version a change, and below where the next one would overflow.
inline constexpr int64_t kMaxNodeListVersion = int64_t{1} << 53;

struct NodeEntry {
  FtnAddress address;
  std::optional<FtnAddress> hub;  // none: straight to the coordinator
  // Raised by the coordinator for a board that starts afresh (reinstalled,
  // its send counter or key lost): its packets of the new epoch are taken
  // whatever their sequence numbers.
  int64_t epoch = 1;
  PublicKey key;
  std::string name;
  bool operator==(const NodeEntry&) const = default;
};

struct NodeList {
  std::string league;
  std::string leagueId;
  FtnAddress coordinator;
  int64_t version = 0;
  int64_t time = 0;
  std::vector<NodeEntry> nodes;
  std::vector<FtnAddress> gone;
  std::vector<KeyChange> keyChanges;  // oldest first; none: the first form

  const NodeEntry* Find(const FtnAddress& address) const;
  NodeEntry* Find(const FtnAddress& address);
  bool Gone(const FtnAddress& address) const;
  // The board `address` sends through: its hub, or the coordinator.
  FtnAddress HubOf(const FtnAddress& address) const;
  // The boards `self` exchanges mail with: its hub (none for the
  // coordinator) and the boards whose hub it is.
  std::vector<FtnAddress> Neighbours(const FtnAddress& self) const;
  // Where `self` passes on what `origin` wrote: every neighbour but the one
  // on the way back to the origin. For an origin the list does not name (a
  // board asking to join), its hub alone.
  std::vector<FtnAddress> ForwardTo(const FtnAddress& self, const FtnAddress& origin) const;
  // The neighbour of `self` on the way to `target`.
  std::optional<FtnAddress> NextHop(const FtnAddress& self, const FtnAddress& target) const;
  // What is wrong with the tree ("" when sound): a hub not listed, a board
  // its own hub, a loop, the coordinator missing or under a hub.
  std::string TreeFault() const;
};

std::string EncodeNodeList(const NodeList& list, const SigningKey& key);

struct NodeListRead {
  std::optional<NodeList> list;
  std::string refusal;
  size_t signedLength = 0;
  Signature signature{};
};
// The list in `bytes`, its signature not yet checked (NodeListSignedBy).
NodeListRead DecodeNodeList(std::string_view bytes);
bool NodeListSignedBy(std::string_view bytes, const NodeListRead& read, const PublicKey& key);
// The list's chain walked from `trusted` (key_chain.h), its newest key unset
// (and why) also when the list is not signed by that key.
ChainWalk NodeListSignedFrom(std::string_view bytes, const NodeListRead& read,
                             const PublicKey& trusted);
// The coordinator's key now: the newest of the chain of `list` from
// `trusted`, or `trusted` when there is none.
PublicKey CurrentCoordinatorKey(const NodeList* list, const PublicKey& trusted);
// True when `bytes` begins as a node list does.
bool LooksLikeNodeList(std::string_view bytes);

// LEAGUE.NOD, checked with the coordinator's key; nullopt when there is
// none yet. Throws std::runtime_error when it is there but damaged or not
// the coordinator's.
std::optional<NodeList> ReadNodeListFile(const std::filesystem::path& gameDir,
                                         const PublicKey& coordinatorKey);
// Writes the signed bytes as LEAGUE.NOD, whole.
void WriteNodeListFile(const std::filesystem::path& gameDir, std::string_view bytes);

}  // namespace interbbs

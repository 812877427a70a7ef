// The chain of the coordinator's key changes. `--league-admin rekey` makes
// the coordinator a new key and signs it with the one before; every node
// list from then on carries every change (at most kMaxKeyChanges, the
// oldest dropped first) and is signed by the newest key. A board walks the
// chain from the key it trusts (its INTERBBS.CFG coordinator line, or the
// newest key its mark took) to the newest, checking each change, so a
// board off line for months takes today's list whatever list reaches it
// first; a list whose chain does not pass through the key it trusts is
// refused, so once a board took a change a list of an older key never
// counts again.
//
// A change, as a node list carries it:
//
//   key-change: <old key> <new key> 2026-12-24T05:40:00Z <88 characters of base64>
//
// the signature by the old key over
//
//   ballgame key change 1
//   league-id: 5be0c2f3a4d19e07
//   from: <old key>
//   to: <new key>
//   time: 2026-12-24T05:40:00Z
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interbbs/league_key.h"

namespace interbbs {

inline constexpr size_t kMaxKeyChanges = 16;

struct KeyChange {
  PublicKey from;
  PublicKey to;
  int64_t time = 0;
  Signature signature{};
  bool operator==(const KeyChange&) const = default;
};

// The change from `key` to `next` in the league `leagueId`, signed by `key`.
KeyChange SignKeyChange(const SigningKey& key, const PublicKey& next, const std::string& leagueId,
                        int64_t time);

// The words of a key-change line and back; nullopt for a malformed line.
std::string KeyChangeText(const KeyChange& change);
std::optional<KeyChange> ParseKeyChange(std::string_view text);

struct ChainWalk {
  std::optional<PublicKey> newest;  // the key the list must be signed with
  std::string refusal;
  bool changed = false;  // the newest key is another than the one trusted
};
// Walks `chain` from `trusted` to its newest key, checking every change
// after `trusted` with the key before it.
ChainWalk WalkKeyChain(const std::vector<KeyChange>& chain, const std::string& leagueId,
                       const PublicKey& trusted);

}  // namespace interbbs

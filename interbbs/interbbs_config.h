// INTERBBS.CFG in the game directory: which league this board plays in,
// under which name and address, where the mailer's outbound and secure
// inbound are and which boards are its peers. The league is on exactly
// when the file exists. Plain text, one "key = value" a line; "#" at the
// start of a line or after a blank begins a comment.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interbbs/config_keys.h"
#include "interbbs/ftn_address.h"
#include "interbbs/league_key.h"
#include "interbbs/node_list.h"

namespace interbbs {

inline constexpr const char* kInterBbsConfigFile = "INTERBBS.CFG";
inline constexpr size_t kMaxConfigBytes = size_t{1} << 20;
// The longest board or league name, in bytes.
inline constexpr size_t kMaxBoardName = ConfigKeyNamed("board").most;
inline constexpr size_t kMaxLeagueName = ConfigKeyNamed("league").most;

struct Peer {
  FtnAddress address;
  std::string board;
  // In a league with a coordinator, from its node list:
  PublicKey key;
  int64_t epoch = 0;
};

// The challenges between boards: how many a caller may start a day, how
// many one club of this board may receive a day, of them how many from any
// one board (so that no board uses up a club's day), and whether this
// board's clubs may be challenged at all.
struct ChallengeLimits {
  int32_t perCaller = DefaultNumber("challenges-per-caller");
  int32_t perClub = DefaultNumber("challenges-per-club");
  int32_t perBoard = DefaultNumber("challenges-per-board");
  bool open = DefaultYes("challenges");
};
inline constexpr int32_t kMostChallengesADay = ConfigKeyNamed("challenges-per-caller").most;

struct InterBbsConfig {
  std::string board;
  FtnAddress address;
  std::string league;
  std::filesystem::path outbound;  // absolute: relative paths are taken
  std::filesystem::path inbound;   // from the game directory
  std::vector<Peer> peers;
  ChallengeLimits challenges;

  // A league run by a coordinator ("coordinator = ADDRESS KEY"): its boards
  // come from the coordinator's node list, not from peer lines.
  std::optional<FtnAddress> coordinator;
  PublicKey coordinatorKey;
  std::optional<FtnAddress> hub;  // "hub = ADDRESS": whom this board asks to join through
  // The node list taken last (LEAGUE.NOD), when there is one; its boards
  // but this one are the peers.
  std::optional<NodeList> nodeList;

  bool HasCoordinator() const { return coordinator.has_value(); }
  bool IsCoordinator() const { return coordinator && *coordinator == address; }
  // This board is in the node list taken last / was removed from it.
  bool Listed() const { return nodeList && nodeList->Find(address); }
  bool Removed() const { return nodeList && nodeList->Gone(address); }

  // The peer line (or node) naming `address`, or nullptr.
  const Peer* FindPeer(const FtnAddress& address) const;
};

struct ConfigRead {
  bool exists = false;
  std::optional<InterBbsConfig> config;  // set when it exists and is sound
  // "INTERBBS.CFG line 7: unknown key 'boards'", one per fault found.
  std::vector<std::string> errors;
};

// Whether the league is on: INTERBBS.CFG exists in the game directory.
bool LeagueIsOn(const std::filesystem::path& gameDir);

// With a coordinator line, LEAGUE.NOD is read too (and checked with the
// coordinator's key): its boards become the peers.
ConfigRead ReadInterBbsConfig(const std::filesystem::path& gameDir);
// Puts the node list's boards (all but this one) in place of the peers.
void UseNodeList(InterBbsConfig& config, NodeList list);
// The same from the file's text (for the tests).
ConfigRead ParseInterBbsConfig(std::string_view text, const std::filesystem::path& gameDir);

// True when every byte of `name` is printable: no control byte, no DEL.
bool PrintableName(std::string_view name);

}  // namespace interbbs

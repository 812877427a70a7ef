// The two halves of the league exchange, each meant for the board's nightly
// event or the end of a mail session: sending this board's standings to
// every peer through the mailer's outbound, and taking the peers' packets
// from its secure inbound into LEAGUE.DAT. Both hold LEAGUE.LCK while they
// work, so that two runs take turns.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "interbbs/interbbs_config.h"
#include "interbbs/league_key.h"
#include "interbbs/league_mail.h"
#include "interbbs/standings_packet.h"

namespace door {
class DoorLog;
}

namespace interbbs {

class ParcelHandler;

// What a send did, in figures.
struct SendCounts {
  bool anyPeer = false;  // false: no peer lines (or links), so no packet was made
  bool coordinated = false;  // a league with a coordinator
  // Why nothing was sent though nothing failed (a board not or no longer
  // in the node list).
  std::string refusal;
  int64_t sequence = 0;
  size_t clubs = 0;
  size_t parts = 1;       // packets for each link
  size_t changedOf = 0;   // a send of changes: the clubs it changes, else 0
  std::string leftOut;    // what the limit left out, "" when nothing
  std::vector<std::string> sentTo;    // the peers a packet went to
  std::vector<std::string> failures;  // why each other peer got none
};

// What a receive did, in figures.
struct ReceiveCounts {
  std::vector<std::string> takenFrom;  // the boards packets were taken from
  size_t packets = 0;                  // the packets taken (a part each)
  int64_t nodeList = 0;                // the version of a node list taken, or 0
  size_t parcels = 0;                  // the parcels taken for this board
  size_t duplicates = 0, held = 0, otherLeagues = 0;
  size_t refused = 0;
  size_t unmoved = 0;  // refused packets that could not leave the inbound
  std::filesystem::path badFolder;  // where the refused packets went
};

struct ExchangeResult {
  bool ok = true;
  std::string line;  // what was done, one line without its end
  // Each packet refused, each peer not sent to, and why: for standard error.
  std::vector<std::string> problems;
  // What stopped the half before it was done; "" when nothing did.
  std::string failure;
  SendCounts sent;          // of a send
  ReceiveCounts received;   // of a receive
};

// A result of no counts: done or not, its line and its problems.
inline ExchangeResult Outcome(bool ok, std::string line, std::vector<std::string> problems = {}) {
  ExchangeResult result;
  result.ok = ok;
  result.line = std::move(line);
  result.problems = std::move(problems);
  return result;
}

// What a half did, as its line says it after the command's name:
// "sequence 7, 3 clubs, for 1:234/6", "1 packet taken (1:234/6)",
// "FAILED: ...". Made from the result's counts, so that one line can tell
// of more than one half.
std::string SendSummary(const ExchangeResult& send);
std::string ReceiveSummary(const ExchangeResult& receive);

// Inbound files with this ending (in any case) are standings packets.
inline constexpr const char* kPacketEnding = ".lgs";
// The folder of the inbound that refused packets are moved into.
inline constexpr const char* kBadFolder = "bad";

// The file name of a first-form packet (see league_mail.h).
std::string PacketFileName(const StandingsPacket& packet);

// What one send carries: every club with a game, in packets of at most
// kMaxPacketClubs; past kMaxSentClubs the least winning are left out.
struct SendPlan {
  std::vector<std::vector<ClubStanding>> parts;  // at least one, maybe empty
  std::vector<ClubStanding> leftOut;
  size_t withoutAGame = 0;  // clubs that never played: not sent
};
SendPlan PlanSend(std::vector<ClubStanding> clubs);

// One packet per peer into the outbound (several when the clubs do not fit
// one), each with its attach entry. The sequence number comes from
// LEAGUE.SEQ (see send_counter.h). A club change a killed node left in the
// journal is finished before the clubs are read, and one under way on a
// node is waited for. The parcels of `parcels` go out with them.
ExchangeResult SendStandings(const std::filesystem::path& gameDir, const InterBbsConfig& config,
                             door::DoorLog& log, int64_t now,
                             std::chrono::milliseconds mailerPatience = std::chrono::seconds(30),
                             ParcelHandler* parcels = nullptr);

// Every packet of the inbound: taken into LEAGUE.DAT and removed; a copy of
// the last one taken removed as a duplicate; one of another league, or a
// part of a send whose other parts have not come yet, left where it is; any
// other refused and moved to the inbound's bad/ folder. Each but the taken
// is logged with its reason. Packets are taken in the order of their
// boards' sequence numbers, whatever order they came in, so one run over
// any set of packets leaves the same table. Parcels (league_parcel.h) are
// passed on and offered to `parcels`; without one they are refused.
// `now` (0: the clock) dates the join requests and node lists taken.
ExchangeResult ReceiveStandings(const std::filesystem::path& gameDir,
                                const InterBbsConfig& config, door::DoorLog& log,
                                ParcelHandler* parcels = nullptr, int64_t now = 0);

// The league key of this board, checked against what the league knows of
// it: the coordinator line (on the coordinator) or its node in the list.
SigningKey OwnKey(const std::filesystem::path& gameDir, const InterBbsConfig& config);
// Why this board cannot send into its league with a coordinator, or "".
std::string CannotSend(const InterBbsConfig& config);

}  // namespace interbbs

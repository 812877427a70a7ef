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
#include "interbbs/league_mail.h"
#include "interbbs/standings_packet.h"

namespace door {
class DoorLog;
}

namespace interbbs {

struct ExchangeResult {
  bool ok = true;
  std::string line;  // what was done, one line without its end
  // Each packet refused, each peer not sent to, and why: for standard error.
  std::vector<std::string> problems;
};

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
// node is waited for.
ExchangeResult SendStandings(const std::filesystem::path& gameDir, const InterBbsConfig& config,
                             door::DoorLog& log, int64_t now,
                             std::chrono::milliseconds mailerPatience = std::chrono::seconds(30));

// Every packet of the inbound: taken into LEAGUE.DAT and removed; a copy of
// the last one taken removed as a duplicate; one of another league, or a
// part of a send whose other parts have not come yet, left where it is; any
// other refused and moved to the inbound's bad/ folder. Each but the taken
// is logged with its reason. Packets are taken in the order of their
// boards' sequence numbers, whatever order they came in, so one run over
// any set of packets leaves the same table.
ExchangeResult ReceiveStandings(const std::filesystem::path& gameDir,
                                const InterBbsConfig& config, door::DoorLog& log);

}  // namespace interbbs

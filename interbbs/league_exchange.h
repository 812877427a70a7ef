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

namespace door {
class DoorLog;
}

namespace interbbs {

// What a send did, in figures.
struct SendCounts {
  bool anyPeer = false;  // false: no peer lines, so no packet was made
  int64_t sequence = 0;
  size_t clubs = 0;
  std::vector<std::string> sentTo;    // the peers a packet went to
  std::vector<std::string> failures;  // why each other peer got none
};

// What a receive did, in figures.
struct ReceiveCounts {
  std::vector<std::string> takenFrom;  // the board of each packet taken
  size_t refused = 0;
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

// One packet per peer into the outbound, each with its attach entry. The
// sequence number is one above the last send's, or the time in seconds if
// that is higher, so a LEAGUE.DAT lost with its count still sends numbers
// the peers take. A club change a killed node left in the journal is
// finished before the clubs are read, and one under way on a node is
// waited for.
ExchangeResult SendStandings(const std::filesystem::path& gameDir, const InterBbsConfig& config,
                             door::DoorLog& log, int64_t now,
                             std::chrono::milliseconds mailerPatience = std::chrono::seconds(30));

// Every packet of the inbound: taken into LEAGUE.DAT and removed, or
// refused, logged and moved to the inbound's bad/ folder. Packets are taken
// in the order of their boards' sequence numbers, whatever order they came
// in, so one run over any set of packets leaves the same table.
ExchangeResult ReceiveStandings(const std::filesystem::path& gameDir,
                                const InterBbsConfig& config, door::DoorLog& log);

}  // namespace interbbs

// Fuzz target: the league across boards' outside text, as any bytes: a
// standings packet from a peer, a text LEAGUE.DAT of older doors and
// INTERBBS.CFG. A packet the
// reader takes keeps to the limits and writes back to the same bytes; the
// same holds for LEAGUE.DAT; the config reader either gives a config or
// names a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "interbbs/interbbs_config.h"
#include "interbbs/league_store_text.h"
#include "interbbs/standings_packet.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  interbbs::PacketRead read = interbbs::DecodePacket(bytes);
  fuzzing::Check(read.packet.has_value() != !read.refusal.empty(), "a packet or a reason");
  if (read.packet) {
    fuzzing::Check(read.packet->clubs.size() <= interbbs::kMaxPacketClubs, "within the limits");
    for (const interbbs::ClubStanding& club : read.packet->clubs) {
      fuzzing::Check(!club.owner.empty() && club.owner.size() <= interbbs::kMaxOwnerName &&
                         interbbs::PrintableName(club.owner),
                     "printable owner names within the limit");
    }
    fuzzing::Check(interbbs::EncodePacket(*read.packet) == bytes, "a packet writes back the same");
  }
  try {
    interbbs::LeagueText table = interbbs::DecodeLeagueText(bytes);
    fuzzing::Check(interbbs::EncodeLeagueText(table) == bytes, "LEAGUE.DAT writes back the same");
  } catch (const interbbs::LeagueFileError&) {
  }
  interbbs::ConfigRead config = interbbs::ParseInterBbsConfig(bytes, "/game");
  fuzzing::Check(config.config.has_value() == config.errors.empty(), "a config or its faults");
  return 0;
}

// Fuzz target: the league across boards' outside text, as any bytes: a
// standings packet from a peer (either form), a text LEAGUE.DAT of older
// doors and INTERBBS.CFG. A packet of the first form the reader takes keeps
// to the limits and writes back to the same bytes, a signed one ends its
// signed part where its signature begins; a text LEAGUE.DAT writes back the
// same; the config reader either gives a config or names a fault.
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
    if (read.packet->version == 1) {
      fuzzing::Check(interbbs::EncodePacket(*read.packet) == bytes, "a packet writes back the same");
    } else {
      // A signed packet's signature is over its lines before the signature's.
      fuzzing::Check(read.signedLength > 0 && read.signedLength < bytes.size() &&
                         bytes.substr(read.signedLength, 11) == "signature: ",
                     "the signed part ends where the signature line begins");
      fuzzing::Check(read.packet->leagueId.size() == 16, "a league identifier");
    }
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

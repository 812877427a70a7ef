// Standings packets on their own: what the writer puts down reads back the
// same, and the reader refuses each kind of bad file with a reason a sysop
// can act on.
#include "interbbs/standings_packet.h"

#include <gtest/gtest.h>

#include <string>

#include "records/crc32.h"

namespace interbbs {
namespace {

// This is the one good packet that the tests encode, damage or compare with. The replacements in
// RefusesBadInput look for literal pieces of its encoded text, such as "club: 12 " and " Ann
// Other", so a value changed here must be changed there and in the expected text too.
StandingsPacket TwoClubs() {
  StandingsPacket p;
  p.league = "QZ World League";
  p.from = {1, 234, 5};
  p.to = {1, 234, 6};
  p.board = "Byte Street BBS";
  p.sequence = 42;
  p.time = 1766554800;  // 2025-12-24T05:40:00Z
  // The owner comes first in the struct but last on the encoded line, after the seven figures,
  // where a name with spaces can simply run to the line's end.
  p.clubs = {{"Joe Caller", 12, 3, 310, 85, 14, 6, 40}, {"Ann Other", 9, 6, 290, 71, 10, 2, 33}};
  return p;
}

// The packet's text with its CRC line written again over the changed body.
std::string Resealed(std::string text) {
  // The last "crc32: " starts the seal, so everything from there on is dropped before WithCrc adds
  // a new one. Without a fresh seal a changed body would be refused for its CRC, and the check a
  // case is aimed at would never be reached.
  text.resize(text.rfind("crc32: "));
  return WithCrc(text);
}

// Only the first match is changed, in a copy, so the caller's text stays whole for the next case.
// `from` must occur: otherwise find gives npos and replace throws std::out_of_range, which stops a
// case that no longer fits the packet from passing unnoticed.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(Crc32, KnownAnswer) {
  // 0xCBF43926 is the published check value of the common CRC-32 for these nine digits, so a wrong
  // polynomial, bit order or final inversion shows here.
  EXPECT_EQ(records::Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(records::Crc32(""), 0u);
}

TEST(StandingsPacket, WritesPlainTextThatReadsBackTheSame) {
  const std::string text = EncodePacket(TwoClubs());
  // The comparison stops before the CRC line, which leaves the expected text free of a checksum
  // that would change with every edit of the fixture.
  EXPECT_EQ(text.substr(0, text.rfind("crc32: ")),
            "ballgame standings 1\n"
            "league: QZ World League\n"
            "from: 1:234/5\n"
            "to: 1:234/6\n"
            "board: Byte Street BBS\n"
            "sequence: 42\n"
            "time: 2025-12-24T05:40:00Z\n"
            "clubs: 2\n"
            "club: 12 3 310 85 14 6 40 Joe Caller\n"
            "club: 9 6 290 71 10 2 33 Ann Other\n");
  PacketRead read = DecodePacket(text);
  // This has to be an ASSERT, since the lines below dereference the packet.
  ASSERT_TRUE(read.packet) << read.refusal;
  EXPECT_EQ(read.packet->league, "QZ World League");
  // The extra parentheses keep the commas inside the braces from being read as further macro
  // arguments.
  EXPECT_EQ(read.packet->from, (FtnAddress{1, 234, 5}));
  EXPECT_EQ(read.packet->to, (FtnAddress{1, 234, 6}));
  EXPECT_EQ(read.packet->sequence, 42);
  EXPECT_EQ(read.packet->time, 1766554800);
  EXPECT_EQ(read.packet->clubs, TwoClubs().clubs);
}

// Cases on the file as a whole (empty, foreign, cut, altered, too large) go in without a new seal;
// those on a single field are resealed so that the CRC holds. Limits are tried one step over: 26
// letters against 25, 41 against 40, and 9223372036854775808, one more than a signed 64-bit number
// can hold.
TEST(StandingsPacket, RefusesBadInput) {
  const std::string good = EncodePacket(TwoClubs());
  std::string tooMany = "clubs: 10001\n";
  // The 10001 lines match the announced count, so the number of clubs is what gets refused. The
  // names C0 to C10000 keep the owners distinct.
  for (int k = 0; k < 10001; ++k) tooMany += "club: 1 0 1 1 0 0 0 C" + std::to_string(k) + "\n";
  struct Case {
    const char* what;
    // In the DEL case the literal is split after \x7f because a hex escape takes every hex digit
    // that follows, and the C and a of "Caller" are both hex digits.
    std::string bytes;
    const char* refusal;  // a part of the reason
  } cases[] = {
      {"empty file", "", "not a standings packet"},
      {"another kind of file", "AREA:NETMAIL\n", "not a standings packet"},
      {"cut short", good.substr(0, good.size() / 2), "cut short"},
      {"cut inside the CRC line", good.substr(0, good.size() - 3), "cut short"},
      {"a figure changed", Replaced(good, "club: 12 ", "club: 99 "), "CRC mismatch"},
      {"too large", good + std::string(kMaxPacketBytes, '#'), "too large"},
      {"too many clubs", Resealed(Replaced(good, "clubs: 2\n", tooMany)), "10001"},
      {"fewer club lines than announced", Resealed(Replaced(good, "clubs: 2", "clubs: 3")),
       "'club' is missing"},
      {"more club lines than announced", Resealed(Replaced(good, "clubs: 2", "clubs: 1")),
       "more lines"},
      {"owner name too long", Resealed(Replaced(good, "Joe Caller", std::string(26, 'J'))),
       "longer than 25"},
      {"escape in an owner name", Resealed(Replaced(good, "Joe Caller", "Joe\x1b[2JCaller")),
       "control byte in the owner"},
      {"DEL in an owner name", Resealed(Replaced(good, "Joe Caller", "Joe\x7f" "Caller")),
       "control byte in the owner"},
      {"carriage return in the board name", Resealed(Replaced(good, "Byte Street", "Byte\rStreet")),
       "control byte in the board"},
      {"board name too long", Resealed(Replaced(good, "Byte Street BBS", std::string(41, 'B'))),
       "longer than 40"},
      {"bad sender address", Resealed(Replaced(good, "from: 1:234/5", "from: 1:234")),
       "no zone:net/node"},
      {"figure out of range", Resealed(Replaced(good, "club: 12 ", "club: 40000 ")),
       "seven figures"},
      {"owner missing", Resealed(Replaced(good, " Ann Other", "")), "seven figures"},
      {"sequence zero", Resealed(Replaced(good, "sequence: 42", "sequence: 0")), "sequence"},
      {"bad time", Resealed(Replaced(good, "T05:40:00Z", " 05:40")), "no time"},
      {"a day that does not exist", Resealed(Replaced(good, "2025-12-24", "2025-02-30")),
       "no time"},
      {"a figure with a leading zero", Resealed(Replaced(good, "club: 12 ", "club: 012 ")),
       "seven figures"},
      {"minus zero", Resealed(Replaced(good, "club: 12 ", "club: -0 ")), "seven figures"},
      {"a minus and a leading zero", Resealed(Replaced(good, "club: 12 ", "club: -012 ")),
       "seven figures"},
      {"a plus sign", Resealed(Replaced(good, "club: 12 ", "club: +12 ")), "seven figures"},
      {"a sequence past 2^63", Resealed(Replaced(good, "sequence: 42", "sequence: 9223372036854775808")),
       "sequence"},
      {"lines out of order", Resealed(Replaced(good, "league: ", "leag: ")), "'league: '"},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after a failure, and `what` tells which
  // one failed.
  for (const Case& c : cases) {
    PacketRead read = DecodePacket(c.bytes);
    EXPECT_FALSE(read.packet) << c.what;
    EXPECT_NE(read.refusal.find(c.refusal), std::string::npos)
        << c.what << ": the reason was '" << read.refusal << "'";
  }
}

TEST(StandingsPacket, NamesMayHoldCodePage437Letters) {
  StandingsPacket p = TwoClubs();
  // The space ends the hex escape, giving the single byte 0x82. Where char is signed that byte is
  // negative, so a control-byte test comparing plain chars with 0x20 would wrongly refuse it.
  p.clubs[0].owner = "Jos\x82 Caller";  // é in code page 437
  PacketRead read = DecodePacket(EncodePacket(p));
  ASSERT_TRUE(read.packet) << read.refusal;
  EXPECT_EQ(read.packet->clubs[0].owner, "Jos\x82 Caller");
}

}  // namespace
}  // namespace interbbs

// The record types against their byte layouts on disk.
#include "records/record_types.h"

#include <gtest/gtest.h>

#include <string>

namespace records {
namespace {

// Takes the byte array of any record type, whatever its length.
template <class Bytes>
std::string AsString(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The little-endian int16 at `offset`.
template <class Bytes>
int Int16At(const Bytes& bytes, size_t offset) {
  // The narrowing cast restores the sign: bytes FF FF combine to 65535 as an int and become -1.
  return static_cast<int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// The 38 bytes are an 18-byte name, a 4-byte average, hitter type and speed at 2 bytes each, and
// 12 bytes for the six counts left at zero.
TEST(BatterRecord, LoopJohnsonIsTheDocumentedThirtyEightBytes) {
  BatterRecord loop;
  loop.name.Set("Loop Johnson");
  loop.hitterType = 3;
  loop.speed = 1;
  std::string expected = "Loop Johnson      ";
  expected += std::string(4, '\0');
  // The length is given because a string built from the bare literal would end at its first zero
  // byte.
  expected += std::string("\x03\x00\x01\x00", 4);
  expected += std::string(12, '\0');
  ASSERT_EQ(expected.size(), 38u);
  EXPECT_EQ(AsString(loop.Encode()), expected);
  EXPECT_EQ(BatterRecord::Decode(loop.Encode()), loop);
}

TEST(BatterRecord, EveryFieldLiesAtItsOffset) {
  // Each field is set to a value made from its own offset, so two exchanged fields cannot cancel
  // out. The average at 18 is a float and is checked apart.
  struct Field {
    int16_t BatterRecord::*member;
    size_t offset;
  } fields[] = {
      {&BatterRecord::hitterType, 22}, {&BatterRecord::speed, 24},
      {&BatterRecord::singles, 26},    {&BatterRecord::doubles, 28},
      {&BatterRecord::triples, 30},    {&BatterRecord::homeRuns, 32},
      {&BatterRecord::atBats, 34},     {&BatterRecord::runsBattedIn, 36},
  };
  BatterRecord batter;
  batter.name.Set("Casey Case");
  // 0.3125 is exact in binary, so its bytes can be compared exactly, lowest first: 00 00 A0 3E.
  batter.battingAverage = 0.3125f;  // 0x3EA00000
  // The offset is unsigned, so the subtraction wraps, and the cast to int16_t brings back the
  // negative value: offset 22 gives -1022.
  for (const Field& f : fields) batter.*f.member = static_cast<int16_t>(-1000 - f.offset);
  BatterRecord::Bytes bytes = batter.Encode();
  for (const Field& f : fields) EXPECT_EQ(Int16At(bytes, f.offset), -1000 - int(f.offset)) << f.offset;
  EXPECT_EQ(AsString(bytes).substr(18, 4), std::string("\x00\x00\xA0\x3E", 4));
  EXPECT_EQ(BatterRecord::Decode(bytes), batter);
}

TEST(PitcherRecord, EveryFieldLiesAtItsOffset) {
  // The jump from 44 to 50 leaves room for the float era at 46 to 49, compared separately below.
  struct Field {
    int16_t PitcherRecord::*member;
    size_t offset;
  } fields[] = {
      {&PitcherRecord::wins, 18},          {&PitcherRecord::losses, 20},
      {&PitcherRecord::roleCode, 22},      {&PitcherRecord::endurance, 24},
      {&PitcherRecord::staffCode, 26},     {&PitcherRecord::av, 28},
      {&PitcherRecord::cnt, 30},           {&PitcherRecord::reserved32, 32},
      {&PitcherRecord::inningsPitched, 34}, {&PitcherRecord::hitsAllowed, 36},
      {&PitcherRecord::walksAllowed, 38},  {&PitcherRecord::runsAllowed, 40},
      {&PitcherRecord::strikeouts, 42},    {&PitcherRecord::homeRunsAllowed, 44},
      {&PitcherRecord::shutouts, 50},      {&PitcherRecord::completeGames, 52},
  };
  PitcherRecord pitcher;
  pitcher.name.Set("Ken Kofax");
  pitcher.era = 2.5f;  // 0x40200000
  // Values above 255 fill both bytes of a field, so swapped bytes would show: offset 18 holds 318,
  // or 0x013E.
  for (const Field& f : fields) pitcher.*f.member = static_cast<int16_t>(300 + f.offset);
  PitcherRecord::Bytes bytes = pitcher.Encode();
  for (const Field& f : fields) EXPECT_EQ(Int16At(bytes, f.offset), 300 + int(f.offset)) << f.offset;
  EXPECT_EQ(AsString(bytes).substr(0, 18), "Ken Kofax         ");
  EXPECT_EQ(AsString(bytes).substr(46, 4), std::string("\x00\x00\x20\x40", 4));
  EXPECT_EQ(PitcherRecord::Decode(bytes), pitcher);
}

TEST(PitcherRecord, EraOfZeroIsFourZeroBytes) {
  PitcherRecord pitcher;
  pitcher.era = 0.0f;
  // The neighbours on both sides are all FF bytes, so the four zero bytes of the era have visible
  // edges.
  pitcher.homeRunsAllowed = -1;
  pitcher.shutouts = -1;
  PitcherRecord::Bytes bytes = pitcher.Encode();
  EXPECT_EQ(AsString(bytes).substr(44, 8), std::string("\xFF\xFF\0\0\0\0\xFF\xFF", 8));
}

// The record is 33 bytes: a 25-byte name padded with blanks, a 4-byte base and two 2-byte counts.
// A loss count of -3 is 0xFFFD, stored as FD FF.
TEST(UserRecord, NameBaseAndWonLostLieAtTheirOffsets) {
  UserRecord user;
  user.userName.Set("Mary Smith");
  user.clubBaseRecord = 0x01020304;
  user.wins = 12;
  user.losses = -3;
  std::string expected = "Mary Smith" + std::string(15, ' ');
  expected += std::string("\x04\x03\x02\x01\x0C\x00\xFD\xFF", 8);
  EXPECT_EQ(AsString(user.Encode()), expected);
  EXPECT_EQ(UserRecord::Decode(user.Encode()), user);
}

// Text returns the full 18 characters with padding and leading blanks, while Trimmed drops the
// blanks at both ends. The 21-character name loses its last three.
TEST(FixedText, CutsPadsTrimsAndKeepsRawBytes) {
  FixedText<18> name;
  name.Set("Francis Floppy Junior");
  EXPECT_EQ(name.Text(), "Francis Floppy Jun");
  name.Set("  Bit Buster");
  EXPECT_EQ(name.Text(), "  Bit Buster      ");
  EXPECT_EQ(name.Trimmed(), "Bit Buster");
  name.Set("");
  EXPECT_EQ(name.Trimmed(), "");

  // A record from past the end of a file: its name is zero bytes, not blanks.
  BatterRecord empty = BatterRecord::Decode(BatterRecord::Bytes{});
  // Decoding keeps the zero bytes as they are, so code that looks for an unused record cannot rely
  // on blanks.
  EXPECT_EQ(empty.name.Text(), std::string(18, '\0'));
  EXPECT_EQ(empty.atBats, 0);
  EXPECT_EQ(empty.battingAverage, 0.0f);
}

}  // namespace
}  // namespace records

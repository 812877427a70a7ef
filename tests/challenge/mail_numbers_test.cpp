// Every number read from another board's mail goes through one of three
// readers: a "key: value" line of the league's files, a figure of a roster
// or result line, or a part of an FTN address. Each is held at and just
// past its bounds, at the ends of 64 bits, and to the one way a number is
// written.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "challenge/line_fields.h"
#include "interbbs/ftn_address.h"
#include "interbbs/standings_text.h"

namespace challenge {
namespace {

constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
constexpr int64_t kLeast = std::numeric_limits<int64_t>::min();

// Both number readers take exactly these.
const struct NumberCase {
  const char* text;
  int64_t low, high;
  bool taken;
} kNumbers[] = {
    {"0", 0, 10, true},
    {"10", 0, 10, true},
    {"11", 0, 10, false},
    {"-1", 0, 10, false},
    {"1", 1, 1, true},
    {"0", 1, 1, false},
    {"2", 1, 1, false},
    {"-32768", -32768, 32767, true},
    {"-32769", -32768, 32767, false},
    {"32768", -32768, 32767, false},
    {"9223372036854775807", 0, kMost, true},
    {"9223372036854775806", 0, kMost - 1, true},
    {"9223372036854775807", 0, kMost - 1, false},
    {"9223372036854775808", 0, kMost, false},  // past 64 bits
    {"9223372036854775808", kLeast, kMost, false},  // and never wrapped to the least
    {"99999999999999999999999", 0, kMost, false},
    {"-9223372036854775808", kLeast, 0, true},
    {"-9223372036854775809", kLeast, 0, false},
    // One way to write each number.
    {"01", 0, 10, false},
    {"00", 0, 10, false},
    {"-0", -10, 10, false},
    {"+1", 0, 10, false},
    {" 1", 0, 10, false},
    {"1 ", 0, 10, false},
    {"", 0, 10, false},
    {"1e3", 0, 5000, false},
    {"0x10", 0, 5000, false},
};

TEST(MailNumbers, AResultOrRosterFigureIsTakenAtItsBoundsAndNotPast) {
  for (const NumberCase& c : kNumbers) {
    SCOPED_TRACE(std::string("'") + c.text + "' in [" + std::to_string(c.low) + ", " +
                 std::to_string(c.high) + "]");
    const std::optional<int64_t> n = CanonicalNumber(c.text, c.low, c.high);
    EXPECT_EQ(n.has_value(), c.taken);
    if (n && c.taken) {
      EXPECT_EQ(std::to_string(*n), c.text);
    }
  }
}

TEST(MailNumbers, ALineOfTheLeaguesFilesIsTakenAtItsBoundsAndRefusedPast) {
  for (const NumberCase& c : kNumbers) {
    SCOPED_TRACE(std::string("'") + c.text + "' in [" + std::to_string(c.low) + ", " +
                 std::to_string(c.high) + "]");
    const std::string text = interbbs::WithCrc(std::string("count: ") + c.text + "\n");
    interbbs::LineReader reader(text);
    ASSERT_TRUE(reader.ok()) << reader.refusal();
    const std::optional<int64_t> n = reader.TakeNumber("count", c.low, c.high);
    EXPECT_EQ(n.has_value(), c.taken) << reader.refusal();
    if (c.taken) {
      EXPECT_TRUE(reader.AtEnd()) << reader.refusal();
    } else {
      EXPECT_NE(reader.refusal().find("is no count from " + std::to_string(c.low) + " to " +
                                      std::to_string(c.high)),
                std::string::npos)
          << reader.refusal();
    }
  }
}

TEST(MailNumbers, AnAddressIsTakenAtItsBoundsAndNotPast) {
  const struct {
    const char* text;
    bool taken;
  } cases[] = {
      {"1:0/0", true},
      {"32767:65535/65535", true},
      {"0:1/1", false},
      {"32768:1/1", false},
      {"1:65536/1", false},
      {"1:1/65536", false},
      {"1:1/4294967297", false},  // past 32 bits
      {"-1:1/1", false},
      {"1:-1/1", false},
      {"1:01/1", false},
      {"1:1/1.0", false},
      {"1:1/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<interbbs::FtnAddress> address = interbbs::ParseFtnAddress(c.text);
    EXPECT_EQ(address.has_value(), c.taken);
    if (address) {
      EXPECT_EQ(address->Text(), c.text);
    }
  }
}

}  // namespace
}  // namespace challenge

// The door's text routines.
#include "door/text.h"

#include <gtest/gtest.h>

namespace door {
namespace {

// Leading blanks are skipped, reading stops at the first character that does not fit, and text
// with no digits gives 0. 4294967356 is 2^32 + 60, so a wrap would show up as 60. Hex is taken as
// a 32-bit pattern instead, which makes &HFFFFFFFF -1.
TEST(ParseInt, ReadsTheNumberAtTheStart) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"", 0},       {"  42 and more", 42}, {"-7", -7},     {"&H1F", 31},
      {"&hff", 255}, {"abc", 0},            {"  ", 0},      {"180", 180},
      {"12x3", 12},  {"-", 0},              {"007", 7},
      // Too large for 32 bits: the nearest number there is, not a wrap.
      {"3000000000", INT32_MAX},   {"4294967356", INT32_MAX},
      {"99999999999999999999", INT32_MAX}, {"-3000000000", INT32_MIN},
      {"2147483647", INT32_MAX},   {"-2147483648", INT32_MIN},
      {"&HFFFFFFFF", -1},
  };
  for (const Case& c : cases) {
    // The quotes tell the empty case from the blank one in a failure message.
    EXPECT_EQ(ParseInt(c.text), c.value) << "'" << c.text << "'";
  }
}

// A digit does not start a new word: "r2d2" becomes "R2d2".
TEST(ProperName, CapitalisesAfterBlankApostropheHyphenAndStop) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"JOHN o'BRIEN", "John O'Brien"},
      {"mary-jane st.clair", "Mary-Jane St.Clair"},
      {"ALL CAPS", "All Caps"},
      {"r2d2 unit", "R2d2 Unit"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ProperName(c.in), c.out) << c.in;
}

// Positions count from 1, so 0 is already outside.
TEST(CharCodeAt, IsMinusOneOutsideTheText) {
  EXPECT_EQ(CharCodeAt("AB", 1), 'A');
  EXPECT_EQ(CharCodeAt("AB", 2), 'B');
  EXPECT_EQ(CharCodeAt("AB", 3), -1);
  EXPECT_EQ(CharCodeAt("AB", 0), -1);
}

}  // namespace
}  // namespace door

// Stored and received names as the caller's line, the door log and
// standard error are given them.
#include "door/shown_name.h"

#include <gtest/gtest.h>

namespace door {
namespace {

TEST(ShownName, EveryControlByteBecomesAStandInOnTheLineAndTheRestStays) {
  struct Case {
    std::string text;
    ShownOn on;
    std::string shown;
  } cases[] = {
      {"Ann Lee", ShownOn::kCp437Line, "Ann Lee"},
      {std::string("Ann\0\0", 5), ShownOn::kCp437Line, "Ann  "},  // an empty field
      {"\x1b" "c", ShownOn::kCp437Line, "?c"},
      {"\x1b]0;title\x07", ShownOn::kCp437Line, "?]0;title?"},
      {"\x1b[?1049l\x1b[8m\x1b[6n", ShownOn::kCp437Line, "?[?1049l?[8m?[6n"},
      {"tab\there\r\nDEL\x7f", ShownOn::kUtf8Line, "tab?here??DEL?"},
      // Bytes 128 to 159 are letters of code page 437 on either line: a
      // UTF-8 line sends them as their UTF-8 characters.
      {"M\x81ller \x9b" "2J", ShownOn::kCp437Line, "M\x81ller \x9b" "2J"},
      {"M\x81ller \x9b" "2J", ShownOn::kUtf8Line, "M\x81ller \x9b" "2J"},
      {"\x80\x9f\xa0\xff", ShownOn::kUtf8Line, "\x80\x9f\xa0\xff"},  // the C1 range's edges
      {"\x80\x9f", ShownOn::kCp437Line, "\x80\x9f"},
      // A UTF-8 name from a Linux board: its letters as code page 437 has
      // them, '?' for one it has not, a C1 character included.
      {"J\xc3\xbcrgen M\xc3\xb6ller", ShownOn::kCp437Line, "J\x81rgen M\x94ller"},
      {"J\xc3\xbcrgen", ShownOn::kUtf8Line, "J\x81rgen"},
      {"\xc5\x81ukasz \xe2\x82\xac", ShownOn::kCp437Line, "?ukasz ?"},
      {"x\xc2\x9b" "2J", ShownOn::kCp437Line, "x?2J"},
      // Cut by its field in the middle of a character: the half goes.
      {"Ren\xc3\xa9 Fran\xc3", ShownOn::kCp437Line, "Ren\x82 Fran"},
      // Not UTF-8 throughout: code page 437 bytes, as they are.
      {"\x82t\xc3\xa9", ShownOn::kCp437Line, "\x82t\xc3\xa9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShownName(c.text, c.on), c.shown) << static_cast<int>(c.on);
  }
}

TEST(ShownName, LogTextIsUtf8WithEveryControlByteEscaped) {
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"Ann Lee", "Ann Lee"},
      {"\x1b]0;owned\x07\x1b[2J", "\\x1B]0;owned\\x07\\x1B[2J"},
      {"a\r\nb\x7f", "a\\x0D\\x0Ab\\x7F"},
      {std::string("a\0b", 3), "a\\x00b"},
      // Raw C1 bytes, and C1 characters in their UTF-8 form.
      {"x\x9b" "2J\x9d" "0;t\x9c", "x\\x9B2J\\x9D0;t\\x9C"},
      {"x\xc2\x9b" "2J\xc2\x85", "x\\xC2\\x9B2J\\xC2\\x85"},
      {"\x80\x9f\xc2\x80\xc2\x9f", "\\x80\\x9F\\xC2\\x80\\xC2\\x9F"},  // the range's edges
      // Code page 437 letters from 160 up become their Unicode characters.
      {"Se\xa4or \xe0\xfd", "Se\xc3\xb1or \xce\xb1\xc2\xb2"},
      {"\xc2" "A", "\xe2\x94\xac" "A"},  // C2 not before a C1 byte is a letter
      {"Bob \"the\" \\", "Bob \\\"the\\\" \\\\"},
      // A UTF-8 name stays UTF-8, cut short or not.
      {"J\xc3\xbcrgen", "J\xc3\xbcrgen"},
      {"Ren\xc3\xa9 Fran\xc3", "Ren\xc3\xa9 Fran"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownName(c.text, ShownOn::kLogText), c.shown);
}

TEST(ShownLogText, KeepsUtf8AndEscapesControlsAndStrayBytes) {
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"/srv/in/a b.pkt: refused", "/srv/in/a b.pkt: refused"},
      {"Ren\xc3\xa9 \xe2\x94\xac", "Ren\xc3\xa9 \xe2\x94\xac"},
      {"a\x1b]0;t\x07" "b\n", "a\\x1B]0;t\\x07b\\x0A"},
      {"x\xc2\x9b" "2J", "x\\xC2\\x9B2J"},
      {"x\x9b" "2J\xff\xc3", "x\\x9B2J\\xFF\\xC3"},
      {"\xe0\x80\xaf\xed\xa0\x80", "\\xE0\\x80\\xAF\\xED\\xA0\\x80"},  // overlong, surrogate
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownLogText(c.text), c.shown);
}

}  // namespace
}  // namespace door

// The UTF-8 decorator over a scripted caller: what goes out, what comes in.
#include "door/platform/utf8_transport.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/fakes.h"

namespace door::platform {
namespace {

using namespace std::string_literals;

TEST(Cp437ToUtf8, ShowsGlyphsAndKeepsTheControlsAnsiNeeds) {
  struct Case {
    const char* what;
    // Held as std::string and not as const char*, so that the NUL row, written with the s suffix,
    // keeps all three of its bytes instead of ending at "a".
    std::string door;
    std::string caller;
  } cases[] = {
      {"ASCII", "Play Ball!", "Play Ball!"},
      {"shades and blocks", "\xB0\xB1\xB2\xDB\xDC\xDF", "░▒▓█▄▀"},
      {"frames", "\xC9\xCD\xBB\xB3", "╔═╗│"},
      {"the menu's square", "\xFE", "■"},
      {"accents", "\x82\x81\xA4", "éüñ"},
      {"ANSI sequences pass", "\x1b[1;33;44mX\x1b[0m", "\x1b[1;33;44mX\x1b[0m"},
      {"kept controls", "\r\n\b\a\t\x1b", "\r\n\b\a\t\x1b"},
      // The door clears an ANSI caller's screen with ESC[2J ESC[H itself; a
      // form feed reaches the line only for a caller without ANSI.
      {"FF stays the plain caller's clear", "a\fb", "a\fb"},
      {"other controls are glyphs", "\x01\x03\x10\x7F", "☺♥►⌂"},
      {"NUL is a blank", "a\0b"s, "a b"},
      {"the last byte", "\xFF", "\u00A0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUtf8(c.door), c.caller) << c.what;
}

class Utf8Caller : public ::testing::Test {
 protected:
  // Declared ahead of line_, so it is destroyed after the caller that was built on it.
  testing_support::VirtualClock clock_;
  // Not owned: SetUp hands the caller itself to line_, and this pointer is good only while line_
  // lives.
  testing_support::ScriptedCaller* caller_ = nullptr;
  std::unique_ptr<Utf8Transport> line_;

  void SetUp() override {
    auto caller = std::make_unique<testing_support::ScriptedCaller>(clock_);
    caller_ = caller.get();
    line_ = std::make_unique<Utf8Transport>(std::move(caller));
    line_->Open(1, 0, 0);
  }
  // Reads until nothing is waiting, so ReadByte is never called on an empty line. A character
  // still short of its tail does not count as waiting and ends the loop.
  std::string Keys() {
    std::string keys;
    while (line_->DataWaiting()) keys += static_cast<char>(line_->ReadByte());
    return keys;
  }
};

TEST_F(Utf8Caller, SendsUtf8ThatShowsTheDoorsScreen) {
  line_->SendText("\x1b[2J\x1b[H\x1b[1;1H\xC9\xCD\xBB Score: 3\r\n");
  EXPECT_EQ(caller_->received(), "\x1b[2J\x1b[H\x1b[1;1H╔═╗ Score: 3\r\n");
  EXPECT_TRUE(line_->Remote());
}

// The cases share one line, so each must leave nothing pending that the next would read. "é"
// arrives as two bytes and "€" as three, yet each gives a single key.
TEST_F(Utf8Caller, TypedCharactersComeBackAsCodePage437) {
  struct Case {
    const char* what;
    std::string typed;
    std::string keys;
  } cases[] = {
      {"ASCII and CR", "q\r", "q\r"},
      {"an accented letter", "é", "\x82"},
      {"a block", "█", "\xDB"},
      {"no code page 437 glyph", "€", "?"},
      {"bytes that are not UTF-8", "\x82\xFF", "\x82\xFF"},
      {"a lead byte without its tail", "\xC3Q", "\xC3Q"},
      {"an arrow key's sequence", "\x1b[A", "\x1b[A"},
  };
  for (const Case& c : cases) {
    caller_->TypeNow(c.typed);
    EXPECT_EQ(Keys(), c.keys) << c.what;
  }
}

// C3 opens a two-byte character. If it counted as waiting at once, the door would read it raw;
// joined with A9 it is "é", 82 in code page 437.
TEST_F(Utf8Caller, ACharacterSplitBetweenArrivalsWaitsForItsTail) {
  caller_->TypeNow("\xC3");
  EXPECT_FALSE(line_->DataWaiting());
  caller_->TypeNow("\xA9");
  EXPECT_EQ(Keys(), "\x82");
}

// E2 96 91 is "░". Had Flush dropped only the finished "ab", the late 91 would complete that
// character and the keys would be "\xB0z".
TEST_F(Utf8Caller, FlushDropsAHalfCharacterToo) {
  caller_->TypeNow("ab\xE2\x96");
  line_->Flush();
  caller_->TypeNow("\x91z");
  // The tail alone is not UTF-8 and passes as it is.
  EXPECT_EQ(Keys(), "\x91z");
}

// The fixed seed gives the same bytes on every run. The bound is "at most", since a whole
// character shrinks to one key and an unfinished one may still be held at the end.
TEST_F(Utf8Caller, RandomBytesNeverMakeMoreKeysThanBytes) {
  std::mt19937 random(437);
  std::string typed(65536, '\0');
  for (char& c : typed) c = static_cast<char>(random());
  caller_->TypeNow(typed);
  EXPECT_LE(Keys().size(), typed.size());
}

}  // namespace
}  // namespace door::platform

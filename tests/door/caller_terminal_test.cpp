// The caller's terminal over a scripted caller: what goes out for each
// kind of terminal, what comes in, and the probe's answers taken out of
// the keys.
#include "door/caller_terminal.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/fakes.h"

namespace door {
namespace {

using namespace std::string_literals;

TEST(Cp437ToUtf8, ShowsGlyphsAndKeepsTheControlsAnsiNeeds) {
  struct Case {
    const char* what;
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
  testing_support::VirtualClock clock_;
  std::unique_ptr<testing_support::ScriptedCaller> caller_ =
      std::make_unique<testing_support::ScriptedCaller>(clock_);
  std::unique_ptr<CallerTerminal> line_ = std::make_unique<CallerTerminal>(*caller_);

  void SetUp() override {
    line_->SetUtf8(true);
    line_->Open(1, 0, 0);
  }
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

TEST_F(Utf8Caller, ACharacterSplitBetweenArrivalsWaitsForItsTail) {
  caller_->TypeNow("\xC3");
  EXPECT_FALSE(line_->DataWaiting());
  caller_->TypeNow("\xA9");
  EXPECT_EQ(Keys(), "\x82");
}

TEST_F(Utf8Caller, FlushDropsAHalfCharacterToo) {
  caller_->TypeNow("ab\xE2\x96");
  line_->Flush();
  caller_->TypeNow("\x91z");
  // The tail alone is not UTF-8 and passes as it is.
  EXPECT_EQ(Keys(), "\x91z");
}

TEST_F(Utf8Caller, RandomBytesNeverMakeMoreKeysThanBytes) {
  std::mt19937 random(437);
  std::string typed(65536, '\0');
  for (char& c : typed) c = static_cast<char>(random());
  caller_->TypeNow(typed);
  EXPECT_LE(Keys().size(), typed.size());
}

}  // namespace
}  // namespace door

namespace door {
namespace {

class Reports : public ::testing::Test {
 protected:
  testing_support::VirtualClock clock_;
  testing_support::ScriptedCaller caller_{clock_};
  CallerTerminal line_{caller_};

  std::string Keys() {
    std::string keys;
    while (line_.DataWaiting()) keys += static_cast<char>(line_.ReadByte());
    return keys;
  }
};

TEST_F(Reports, AreTakenOutOfTheKeysWhileAwaitedAndOnlyThen) {
  caller_.TypeNow("\x1b[10;1R");
  EXPECT_EQ(Keys(), "\x1b[10;1R") << "nothing awaited: a key like any other";
  line_.ExpectReports(2);
  caller_.TypeNow("8\x1b[10;2R2\x1b[12;40R\x1b[1;2R");
  EXPECT_EQ(Keys(), "82\x1b[1;2R") << "the third report was not asked for";
  std::vector<CursorReport> reports = line_.TakeReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].row, 10);
  EXPECT_EQ(reports[0].col, 2);
  EXPECT_EQ(reports[1].row, 12);
  EXPECT_EQ(reports[1].col, 40);
  EXPECT_EQ(line_.reportsAwaited(), 0);
}

TEST_F(Reports, WhatIsNoReportStaysKeys) {
  line_.ExpectReports(1);
  struct Case {
    const char* what;
    std::string typed;
  } cases[] = {
      {"a lone ESC", "\x1b"},
      {"a cursor key", "\x1b[A"},
      {"a function key", "\x1b[13~"},
      {"no column", "\x1b[12R"},
      {"an ESC inside", "\x1b[1\x1bq"},
      {"too long", "\x1b[123456789;1R"},
  };
  for (const Case& c : cases) {
    caller_.TypeNow(c.typed);
    EXPECT_EQ(Keys(), c.typed) << c.what;
  }
  EXPECT_EQ(line_.reportsAwaited(), 1);
}

TEST_F(Reports, ALateOrSplitReportIsStillNoKey) {
  line_.ExpectReports(1);
  caller_.TypeNow("\x1b[12;");
  EXPECT_EQ(Keys(), "");
  caller_.TypeNow("4");
  line_.Flush();  // a flush drops keys, never the report
  caller_.TypeNow("0Rq");
  EXPECT_EQ(Keys(), "q");
  EXPECT_EQ(line_.TakeReports().size(), 1u);
  // An ESC key is a key: a flush drops it like any other.
  line_.ExpectReports(1);
  caller_.TypeNow("\x1b");
  line_.Flush();
  caller_.TypeNow("z");
  EXPECT_EQ(Keys(), "z");
}

TEST(FigureStandIn, OnlyWhereByteTwoIsNotDrawn) {
  testing_support::VirtualClock clock;
  testing_support::ScriptedCaller caller(clock);
  CallerTerminal line(caller);
  line.SendText("a\x02" "b");
  line.SetDrawsControlGlyphs(false);
  line.SendText("a\x02" "b");
  line.SetUtf8(true);
  line.SendText("\x02");
  EXPECT_EQ(caller.received(), "a\x02" "b" "a\xFE" "b" "☻");
}

}  // namespace
}  // namespace door

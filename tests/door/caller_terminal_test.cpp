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
    while (line_->DataWaiting()) keys += line_->ReadKey();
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
      {"an arrow key", "\x1b[A", "\0H"s},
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
    while (line_.DataWaiting()) keys += line_.ReadKey();
    return keys;
  }
  void Later(int64_t ns) {
    clock_.Advance(ns);
    line_.Advance(clock_.NowNs());
  }
  // Keys once every sequence begun has had its time: its window starts at
  // the first time told after its bytes were read, and ends a window later.
  std::string KeysLater() {
    std::string keys = Keys();
    Later(0);
    Later(CallerTerminal::kEscapeWindowNs);
    return keys + Keys();
  }
};

TEST_F(Reports, AreTakenOutOfTheKeysWhileAwaitedAndDroppedOtherwise) {
  caller_.TypeNow("a\x1b[10;1Rb");
  EXPECT_EQ(Keys(), "ab") << "nothing awaited: an answer, and still no key";
  line_.ExpectReports(2);
  caller_.TypeNow("8\x1b[10;2R2\x1b[12;40R\x1b[1;2R");
  EXPECT_EQ(Keys(), "82") << "the third report was not asked for";
  std::vector<CursorReport> reports = line_.TakeReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].row, 10);
  EXPECT_EQ(reports[0].col, 2);
  EXPECT_EQ(reports[1].row, 12);
  EXPECT_EQ(reports[1].col, 40);
  EXPECT_EQ(line_.reportsAwaited(), 0);
}

TEST_F(Reports, CursorKeysAreKeysAndOtherSequencesNothing) {
  line_.ExpectReports(1);
  struct Case {
    const char* what;
    std::string typed;
    std::string keys;
  } cases[] = {
      {"ANSI cursor keys", "\x1b[A\x1b[B\x1b[C\x1b[D", "\0H\0P\0M\0K"s},
      {"application mode", "\x1bOA\x1bOB\x1bOC\x1bOD", "\0H\0P\0M\0K"s},
      {"with a modifier", "\x1b[1;5A\x1bO5B", "\0H\0P"s},
      {"a VT52 terminal's", "\x1b" "A\x1b" "D", "\0H\0K"s},
      {"the number pad in application mode", "\x1bOx\x1bOr\x1bOt\x1bOv\x1bOM", "8246\r"},
      {"the number pad's 0 and 9, and no key past them", "\x1bOp\x1bOy\x1bOo\x1bOz", "09"},
      {"a function key", "x\x1b[13~\x1bOPy", "xy"},
      {"the Linux console's F1", "x\x1b[[Ay", "xy"},
      {"a mouse report", "x\x1b[<0;3;4My", "xy"},
      {"ESC and a letter", "\x1b" "q", "\x1bq"},
      {"two ESC keys", "\x1b\x1b", "\x1b\x1b"},
      {"a control ends a sequence and stays a key", "\x1b[1\r", "\r"},
      // Answers to the probe that make no sense are never keys, however
      // long: the trailing R would open the pitching staff.
      {"no column", "\x1b[12R", ""},
      {"twenty digits", "\x1b[12345678901234567890;1R", ""},
      {"too many digits for a row", "\x1b[12345;1R", ""},
      {"negative numbers", "\x1b[-5;-3R", ""},
      {"a flood inside one", "\x1b[" + std::string(100000, '9') + ";1R", ""},
      {"a flood of separators", "\x1b[" + std::string(5000, ';') + "R", ""},
  };
  for (const Case& c : cases) {
    caller_.TypeNow(c.typed);
    EXPECT_EQ(KeysLater(), c.keys) << c.what;
  }
  EXPECT_EQ(line_.reportsAwaited(), 1);
}

// A report's numbers run from 1 to four digits; a sequence holds up to
// sixteen bytes between its opening and its last.
TEST_F(Reports, NumbersAndLengthsAtTheirBounds) {
  line_.ExpectReports(1);
  for (const char* zero : {"\x1b[0;5R", "\x1b[5;0R", "\x1b[0;0R"}) {
    caller_.TypeNow(zero);
    EXPECT_EQ(KeysLater(), "") << zero + 1;
    EXPECT_TRUE(line_.TakeReports().empty()) << zero + 1;
  }
  caller_.TypeNow("\x1b[9999;9999R");
  EXPECT_EQ(KeysLater(), "");
  std::vector<CursorReport> reports = line_.TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].row, 9999);
  EXPECT_EQ(reports[0].col, 9999);

  const std::string longest = std::string(CallerTerminal::kLongestSequence - 2, '0') + ";5";
  caller_.TypeNow("\x1b[" + longest + "Ax\x1b[0" + longest + "Ay");
  EXPECT_EQ(KeysLater(), "\0Hxy"s) << "one byte more and it is no key";
}

TEST_F(Reports, ASequenceSplitBetweenReadsIsStillOne) {
  // Each part comes within the window of the one before.
  const int64_t gap = CallerTerminal::kEscapeWindowNs - 1;
  struct Case {
    std::vector<std::string> parts;
    std::string key;
  } cases[] = {
      {{"\x1b", "[", "B"}, "\0P"s},
      {{"\x1b", "O", "A"}, "\0H"s},
      {{"\x1b[", "1;", "5", "C"}, "\0M"s},
  };
  for (const Case& c : cases) {
    std::string keys;
    for (const std::string& part : c.parts) {
      EXPECT_EQ(keys, "") << part;
      caller_.TypeNow(part);
      keys += Keys();
      Later(0);
      Later(gap);
    }
    EXPECT_EQ(keys + KeysLater(), c.key);
  }
  // A lone ESC is the ESC key once its window closes, and not before. The
  // window starts when the terminal is next told the time, however late:
  // the byte may have been read in a flush.
  caller_.TypeNow("\x1b");
  EXPECT_EQ(Keys(), "");
  EXPECT_LE(line_.DeadlineNs(), clock_.NowNs()) << "the door must tell the time at once";
  Later(CallerTerminal::kEscapeWindowNs);
  EXPECT_EQ(Keys(), "");
  EXPECT_EQ(line_.DeadlineNs(), clock_.NowNs() + CallerTerminal::kEscapeWindowNs);
  Later(gap);
  EXPECT_EQ(Keys(), "");
  EXPECT_EQ(line_.DeadlineNs(), clock_.NowNs() + 1);
  Later(1);
  EXPECT_EQ(Keys(), "\x1b");
  EXPECT_EQ(line_.DeadlineNs(), kNoDeadline);
  // A sequence cut off is dropped, and what comes after it is keys.
  caller_.TypeNow("\x1b[1;");
  EXPECT_EQ(Keys(), "");
  Later(0);
  Later(CallerTerminal::kEscapeWindowNs);
  caller_.TypeNow("5C");
  EXPECT_EQ(Keys(), "5C");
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
  EXPECT_EQ(KeysLater(), "z");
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

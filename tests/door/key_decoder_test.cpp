// The sysop terminal's key decoder: tables of bytes arriving at moments of
// time, and the keys that come out, written as text ("a", "ESC", "alt45",
// "up", "#13") so a failure reads like what the sysop typed.
#include "door/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace door {
namespace {

constexpr int64_t kMs = 1'000'000;

// The order of the tests matters. Alt keys usually have code 0 too, so they must be named before
// code 0 is taken to mean an extended key.
std::string Name(const LocalKey& key) {
  static const std::pair<int, const char*> kExtended[] = {
      {72, "up"},   {80, "down"}, {75, "left"}, {77, "right"},
      {71, "home"}, {79, "end"},  {73, "pgup"}, {81, "pgdn"},
      {82, "ins"},  {83, "del"}};
  if (key.alt) {
    std::string name = "alt" + std::to_string(key.scan);
    // An Alt key with no scan code is told apart by its character, as in "alt0:/".
    if (key.code != 0) name += ":" + std::string(1, static_cast<char>(key.code));
    return name;
  }
  if (key.code == 0) {
    for (auto [scan, name] : kExtended) {
      if (key.scan == scan) return name;
    }
    // Scan codes 59 to 68 are F1 to F10, so 59 gives "f1" and 68 gives "f10".
    if (key.scan >= 59 && key.scan <= 68) return "f" + std::to_string(key.scan - 58);
    return "ext" + std::to_string(key.scan);
  }
  if (key.code == 27) return "ESC";
  // The blank is left out here and becomes "#32", so a space in the drained text can only be the
  // separator between two keys.
  if (key.code > 32 && key.code < 127) return std::string(1, static_cast<char>(key.code));
  return "#" + std::to_string(key.code);
}

// Peek gives null once the queue is empty. The key is named before Pop, because the pointer refers
// to the decoder's own entry.
std::string Drain(KeyDecoder& decoder) {
  std::string out;
  while (const LocalKey* key = decoder.Peek()) {
    if (!out.empty()) out += ' ';
    out += Name(*key);
    decoder.Pop();
  }
  return out;
}

struct Arrival {
  std::string bytes;
  // Counted from the start of the case. Arrivals are listed in order of time, since RunCases takes
  // the last one as the latest.
  int64_t atMs = 0;
};

struct Case {
  const char* what;
  std::vector<Arrival> input;
  const char* keys;  // after the last arrival and a second of quiet
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    KeyDecoder decoder;
    int64_t last = 0;
    for (const Arrival& a : c.input) {
      decoder.Feed(a.bytes, a.atMs * kMs);
      last = a.atMs;
    }
    // A lone escape becomes a key only when time passes, so the decoder gets a second of quiet,
    // far longer than its escape window, before the keys are read.
    decoder.Advance((last + 1000) * kMs);
    EXPECT_EQ(Drain(decoder), c.keys) << c.what;
  }
}

TEST(KeyDecoder, OrdinaryBytesAreKeys) {
  RunCases({
      {"letters", {{"ab", 0}}, "a b"},
      {"DEL is backspace", {{"\x7f", 0}}, "#8"},
      {"CR stays CR, LF becomes CR", {{"\r\n", 0}}, "#13 #13"},
      {"tab and Ctrl-A", {{"\t\x01", 0}}, "#9 #1"},
      {"NUL gives no key", {{std::string("x\0y", 3), 0}}, "x y"},
      {"blank", {{" ", 0}}, "#32"},
  });
}

TEST(KeyDecoder, EscapeAndAKeyIsThatKeyWithAlt) {
  // Literals are split after \x1b where the next character is a hex digit, as C++ would otherwise
  // read it as part of the escape. The 29 and 31 ms cases lie on either side of the 30 ms window.
  // ESC [ and ESC O could begin a longer sequence, so they turn into Alt keys only after the
  // window has passed.
  RunCases({
      {"Alt-X", {{"\x1bx", 0}}, "alt45"},
      {"Alt-R in capitals", {{"\x1bR", 0}}, "alt19"},
      {"the sysop keys", {{"\x1bh\x1bj\x1b" "c", 0}}, "alt35 alt36 alt46"},
      {"Alt-minus, Alt-equals", {{"\x1b-\x1b=", 0}}, "alt130 alt131"},
      {"top row ends", {{"\x1bq\x1bp", 0}}, "alt16 alt25"},
      {"middle row ends", {{"\x1b" "a\x1bl", 0}}, "alt30 alt38"},
      {"bottom row ends", {{"\x1bz\x1bm", 0}}, "alt44 alt50"},
      {"digits", {{"\x1b" "1\x1b" "9\x1b" "0", 0}}, "alt120 alt128 alt129"},
      {"a key without a scan code keeps its character", {{"\x1b/", 0}}, "alt0:/"},
      {"second byte just inside the window", {{"\x1b", 0}, {"x", 29}}, "alt45"},
      {"second byte after the window", {{"\x1b", 0}, {"x", 31}}, "ESC x"},
      {"ESC ESC x", {{"\x1b\x1bx", 0}}, "ESC alt45"},
      {"ESC and a control are two keys", {{"\x1b\r", 0}}, "ESC #13"},
      {"ESC and DEL", {{"\x1b\x7f", 0}}, "ESC #8"},
      {"ESC [ alone is Alt-[", {{"\x1b[", 0}}, "alt0:["},
      {"ESC O alone is Alt-O", {{"\x1bO", 0}}, "alt24"},
  });
}

TEST(KeyDecoder, CursorAndFunctionKeysAreExtended) {
  // The window runs from the latest byte, not from the escape. In the last case the bytes come 20
  // ms apart and take 60 ms in all, twice the window, and still make one Home key.
  RunCases({
      {"CSI arrows", {{"\x1b[A\x1b[B\x1b[C\x1b[D", 0}}, "up down right left"},
      {"SS3 arrows", {{"\x1bOA\x1bOB\x1bOC\x1bOD", 0}}, "up down right left"},
      {"Home and End", {{"\x1b[H\x1b[F\x1bOH\x1bOF", 0}}, "home end home end"},
      {"editing keys",
       {{"\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~\x1b[7~\x1b[8~", 0}},
       "home ins del end pgup pgdn home end"},
      {"modifiers do not change the key",
       {{"\x1b[1;5A\x1b[3;2~\x1b[1;3H\x1bO5D", 0}}, "up del home left"},
      {"F1-F4 SS3", {{"\x1bOP\x1bOQ\x1bOR\x1bOS", 0}}, "f1 f2 f3 f4"},
      {"F1-F4 CSI with modifier", {{"\x1b[1;2P\x1b[1;2S", 0}}, "f1 f4"},
      {"F1-F10 tilde",
       {{"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~"
         "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", 0}},
       "f1 f2 f3 f4 f5 f6 f7 f8 f9 f10"},
      {"Linux console F1 and F5", {{"\x1b[[A\x1b[[E", 0}}, "f1 f5"},
      {"a sequence split over two reads", {{"\x1b[", 0}, {"A", 10}}, "up"},
      {"each byte within the window of the last",
       {{"\x1b", 0}, {"[", 20}, {"1", 40}, {"~", 60}}, "home"},
  });
}

TEST(KeyDecoder, UnknownAndBrokenSequencesAreDroppedWhole) {
  // The k after a sequence shows where dropping stops: the final byte goes with the sequence, the
  // next one is a key again. If the window cuts a sequence off, its beginning is lost and a late
  // "~" counts as typed. A control or a new escape also ends the broken sequence but is itself
  // kept.
  RunCases({
      {"F11 and F12", {{"\x1b[23~\x1b[24~k", 0}}, "k"},
      {"mouse report", {{"\x1b[<0;12;5Mk", 0}}, "k"},
      {"focus and paste marks", {{"\x1b[I\x1b[O\x1b[200~k", 0}}, "k"},
      {"device attributes", {{"\x1b[?1;2ck", 0}}, "k"},
      {"keypad SS3", {{"\x1bOMk", 0}}, "k"},
      {"Linux console F6 form", {{"\x1b[[Zk", 0}}, "k"},
      {"overlong sequence",
       {{"\x1b[" + std::string(40, '1') + "~k", 0}}, "k"},
      {"cut off by the window", {{"\x1b[1", 0}, {"~", 100}}, "~"},
      {"cut off by a control", {{"\x1b[1\r", 0}}, "#13"},
      {"cut off by a new escape", {{"\x1b[1\x1b[B", 0}}, "down"},
  });
}

TEST(KeyDecoder, Utf8BecomesCodePage437) {
  // A half-received character has no time limit, unlike an escape: its second byte may come 900 ms
  // later. Characters without a usable code give no key, and the "a" behind them must survive. The
  // smiley has code 1 in the page, so passing it on would look like Ctrl-A.
  RunCases({
      {"e acute", {{"\xc3\xa9", 0}}, "#130"},
      {"box line", {{"\xe2\x94\x82", 0}}, "#179"},
      {"light shade and block", {{"\xe2\x96\x91\xe2\x96\xa0", 0}}, "#176 #254"},
      {"split over reads far apart", {{"\xc3", 0}, {"\xa9", 900}}, "#130"},
      {"euro sign is not in the page", {{"\xe2\x82\xac" "a", 0}}, "a"},
      {"smiley is the glyph of a control", {{"\xe2\x98\xba" "a", 0}}, "a"},
      {"four-byte character", {{"\xf0\x9f\x98\x80" "a", 0}}, "a"},
      {"lead byte then ASCII", {{"\xc3" "a", 0}}, "a"},
      {"stray continuation", {{"\x80\xbf" "a", 0}}, "a"},
      {"overlong forms", {{"\xc0\x80\xe0\x80\x80" "a", 0}}, "a"},
      {"surrogate", {{"\xed\xa0\x80" "a", 0}}, "a"},
      {"Latin-1 byte", {{"\xe9" "a", 0}}, "a"},
  });
}

TEST(KeyDecoder, DeadlineStandsWhileAnEscapeIsPending) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.DeadlineNs(), kNoDeadline);
  decoder.Feed("\x1b", 1000 * kMs);
  EXPECT_EQ(decoder.DeadlineNs(), 1000 * kMs + KeyDecoder::kEscapeWindowNs);
  // The window is 30 ms, so at 1029 the escape is still undecided and at 1030 it is a key.
  decoder.Advance(1029 * kMs);
  EXPECT_EQ(decoder.Peek(), nullptr) << "ESC reported before its window closed";
  decoder.Advance(1030 * kMs);
  EXPECT_EQ(Drain(decoder), "ESC");
  EXPECT_EQ(decoder.DeadlineNs(), kNoDeadline);

  decoder.Feed("\x1b[", 2000 * kMs);
  decoder.Feed("1", 2020 * kMs);
  // The byte at 2020 moves the deadline from 2030 to 2050, so the rest of the sequence at 2030 is
  // still in time. Completing it clears the deadline.
  EXPECT_EQ(decoder.DeadlineNs(), 2020 * kMs + KeyDecoder::kEscapeWindowNs);
  decoder.Feed(";5A", 2030 * kMs);
  EXPECT_EQ(decoder.DeadlineNs(), kNoDeadline);
  EXPECT_EQ(Drain(decoder), "up");
}

TEST(KeyDecoder, KeepsAtMostABufferOfKeys) {
  KeyDecoder decoder;
  // Keys beyond the limit are dropped, not stored. Once the queue has been emptied, a new key must
  // be accepted again.
  decoder.Feed(std::string(1000, 'a'), 0);
  size_t held = 0;
  for (; decoder.Peek() != nullptr; decoder.Pop()) ++held;
  EXPECT_EQ(held, KeyDecoder::kMaxKeys);
  decoder.Feed("b", kMs);
  EXPECT_EQ(Drain(decoder), "b");
}

TEST(KeyDecoder, SurvivesGarbageAndRecovers) {
  // The fixed seed gives the same bytes on each run, so a failing round can be repeated.
  std::mt19937 random(1234);
  KeyDecoder decoder;
  int64_t now = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(random() % 8 + 1, '\0');
    for (char& c : bytes) {
      // Lean towards the bytes that start and fill sequences.
      static const char kHot[] = "\x1b[O;1~\xc3\xe2\x80\xa9";
      // About a third of the bytes come from the hot list, because purely random ones would seldom
      // form a sequence. The size is reduced by one to leave out the string's closing NUL.
      c = random() % 3 == 0 ? kHot[random() % (sizeof kHot - 1)]
                            : static_cast<char>(random() % 256);
    }
    // Steps of 0 to 39 ms fall on both sides of the 30 ms window, so some pending sequences go on
    // and others expire. Time never runs backwards.
    now += static_cast<int64_t>(random() % 40) * kMs;
    decoder.Feed(bytes, now);
    // Draining in only about one round in four lets keys pile up, which puts the limit on the
    // queue to the test.
    if (random() % 4 == 0) {
      size_t held = 0;
      for (; decoder.Peek() != nullptr; decoder.Pop()) ++held;
      ASSERT_LE(held, KeyDecoder::kMaxKeys);
    }
  }
  now += 1000 * kMs;
  // The quiet second settles a pending escape, and draining discards what is left. An unfinished
  // UTF-8 character may remain, but the "o" ends it and still counts as a key.
  decoder.Advance(now);
  Drain(decoder);
  decoder.Feed("ok", now);
  EXPECT_EQ(Drain(decoder), "o k");
}

}  // namespace
}  // namespace door

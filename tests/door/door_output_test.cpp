// The door's output path: both screens, the layout operations and the
// ends of a call.
#include <gtest/gtest.h>

#include "tests/support/test_call.h"

namespace testing_support {
namespace {

// DoorLocate and DoorPrint each feed two screens, so one call is checked on both. Byte 0xFE is a
// code page 437 character and has to come out as one block cell on either side, which makes the
// text seven cells wide.
TEST(DoorOutput, BothSidesGetTheSameBytes) {
  TestCall call;
  call.Start(RemoteCaller());
  call.door.DoorLocate(5, 10);
  call.door.DoorPrint("\x1b[1;33mHello \xFE");
  EXPECT_EQ(call.screen().Describe(5, 10, 7), "row 5 col 10: 'Hello ■' bright yellow on black");
  EXPECT_EQ(call.local().Text(5, 10, 7), "Hello ■");
}

TEST(DoorOutput, BackspaceErasesLocallyButReachesTheCallerPlain) {
  TestCall call;
  call.Start(RemoteCaller());
  call.door.DoorPrint("AB\b");
  // Only the last three bytes are compared, because the screen clear sent at the start of the call
  // is already in the received bytes.
  EXPECT_EQ(call.caller.received().substr(call.caller.received().size() - 3),
            "AB\b");
  EXPECT_EQ(call.local().Text(1, 1, 2), "A ");
  EXPECT_EQ(call.screen().Text(1, 1, 2), "AB");
}

TEST(DoorOutput, FormFeedClearsBothScreensAndRedrawsTheStatusLine) {
  TestCall call;
  call.Start(RemoteCaller());
  call.door.DoorPrint("junk");
  // The marker overwrites the status row without the door knowing. The caller's name can only be
  // back on it if the form feed made the door draw the row again.
  call.console.WriteStatus(25, 1, "XXXX", -1);
  call.door.DoorPrint("\f");
  EXPECT_EQ(call.screen().Row(1), "");
  EXPECT_EQ(call.local().Row(1), "");
  EXPECT_EQ(call.console.StatusText(25).substr(0, 11), " Joe Caller");
}

TEST(DoorOutput, BeepGoesToTheCallerOnly) {
  TestCall call;
  call.Start(RemoteCaller());
  call.door.DoorBeep();
  EXPECT_EQ(call.caller.received().back(), '\a');
  EXPECT_EQ(call.console.written().find('\a'), std::string::npos);

  // A local call has no caller to beep to, and the console must still stay silent.
  TestCall local(/*remote=*/false);
  local.Start(app::LocalDefaults());
  local.door.DoorBeep();
  EXPECT_EQ(local.console.written().find('\a'), std::string::npos);
}

// The left margin is half of what is left of 80 columns, rounded down: 13 characters leave 67, so
// 33. Lengths 80 and 79 give a margin of 0, and then no cursor sequence is sent at all.
TEST(DoorOutput, CenterTextMovesTheCursorForAnsiAndPadsForPlain) {
  struct Case {
    size_t length;
    std::string ansiPrefix;
    size_t plainBlanks;
  } cases[] = {
      {80, "", 0}, {79, "", 0}, {78, "\x1b[1C", 1}, {13, "\x1b[33C", 33},
      {0, "\x1b[40C", 40},
  };
  TestCall ansi;
  ansi.Start(RemoteCaller());
  app::CallTexts plainTexts = RemoteCaller();
  plainTexts.ansiFlag = "0";
  TestCall plain;
  plain.Start(plainTexts);
  for (const Case& c : cases) {
    std::string text(c.length, 'x');
    EXPECT_EQ(ansi.door.CenterText(text), c.ansiPrefix + text) << c.length;
    EXPECT_EQ(plain.door.CenterText(text), std::string(c.plainBlanks, ' ') + text)
        << c.length;
  }
}

TEST(DoorExit, ResetsColoursClosesTheLineAndLeaves) {
  TestCall call;
  call.Start(RemoteCaller());
  int status = call.Run([](door::Door& door) { door.DoorExit(); });
  EXPECT_EQ(status, 0);
  const std::string& got = call.caller.received();
  // The nine bytes are CR LF, a blank, the four-byte colour reset and CR LF, and nothing may
  // follow them.
  EXPECT_EQ(got.substr(got.size() - 9), "\r\n \x1b[0m\r\n");
  EXPECT_NE(call.caller.log().find("close"), std::string::npos);
  // A normal exit closes the port but leaves DTR alone, since dropping it would hang up on a
  // caller who is going back to the BBS.
  EXPECT_EQ(call.caller.log().find("dtr"), std::string::npos);
  EXPECT_NE(call.console.StatusText(25).find("  Returning to BBS..."),
            std::string::npos);
}

TEST(DoorInit, OpensTheLineWithCarrierWatchAndClearsTheScreen) {
  TestCall call;
  call.Start(RemoteCaller());
  EXPECT_EQ(call.caller.log(), "open 1 irq 0 flow 0\ncarrier watch 1\n");
  EXPECT_EQ(call.caller.received(), "\x1b[2J\x1b[H") << "xterm takes a bare FF as a line feed";
}

TEST(StopRequest, ASignalEndsTheCallAtTheNextOutput) {
  TestCall call;
  call.Start(RemoteCaller());
  bool stop = false;
  // The lambda reads the flag by reference, so setting it after the first print takes effect at
  // the next one, which leaves before sending its text.
  call.door.SetStopRequest(-1, [&] { return stop; });
  call.door.DoorPrint("one");
  stop = true;
  int status = call.Run([](door::Door& door) { door.DoorPrint("two"); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(call.caller.received().find("two"), std::string::npos);
}

}  // namespace
}  // namespace testing_support

// The status line and the call clock on the virtual clock.
#include <gtest/gtest.h>

#include "tests/support/test_call.h"

namespace testing_support {
namespace {

TEST(StatusLine, LocalCallShowsNameModeAndMinutesInCyanOnBlue) {
  TestCall call(/*remote=*/false);
  call.Start(app::LocalDefaults());
  call.door.DoorPrint("hello");
  std::string row = call.console.StatusText(25);
  EXPECT_EQ(row.substr(1, 7), "Unknown");
  EXPECT_EQ(row.substr(41, 10), "Local Mode");
  EXPECT_EQ(row.substr(71, 9), " 180 min.");
  for (int col = 1; col <= 80; ++col) {
    EXPECT_EQ(call.console.StatusAttr(25, col), 27) << "col " << col;
  }
  // Nothing of the status line reaches the caller's window.
  EXPECT_FALSE(call.local().Contains("Local Mode"));
}

TEST(StatusLine, RemoteCallShowsTheSpeedAndCountsDown) {
  TestCall call;
  call.Start(RemoteCaller("Joe Caller", "120"));
  EXPECT_EQ(call.console.StatusText(25).substr(41, 9), "9600 Baud");
  call.door.DoorPrint("x");
  EXPECT_EQ(call.console.StatusText(25).substr(71, 9), " 120 min.");
  call.clock.Advance(DoorSecondsNs(60));
  call.door.DoorPrint("x");
  EXPECT_EQ(call.console.StatusText(25).substr(71, 9), " 119 min.");
}

// The time field ends at column 80 whatever the figure: a call of 10,000
// minutes or more shows the largest figure there is room for.
TEST(StatusLine, TimeFieldNeverPassesColumn80) {
  struct Case {
    const char* minutes;
    const char* shown;  // columns 72 to 80
  } cases[] = {
      {"5", " 5 min.  "},
      {"999", " 999 min."},
      {"9999", " 9999 min"},
      {"10000", " 9999 min"},
      {"99999999", " 9999 min"},
  };
  for (const Case& c : cases) {
    TestCall call;
    call.Start(RemoteCaller("Joe Caller", c.minutes));
    call.door.DoorPrint("x");
    EXPECT_EQ(call.console.StatusText(25).substr(71), c.shown) << c.minutes;
    const std::string& log = call.console.statusLog();
    size_t at = log.rfind("25,72:");
    ASSERT_NE(at, std::string::npos);
    EXPECT_LE(log.find('\n', at) - (at + 6), 9u) << "the field spills: " << log;
  }
}

TEST(StatusLine, TwoMinuteWarningComesOnceUntilTimeIsAdded) {
  TestCall call;
  call.Start(RemoteCaller("Joe Caller", "3"));
  const std::string warning = "Less than 2 minutes remain";
  auto warnings = [&] {
    size_t n = 0;
    for (size_t at = 0; (at = call.caller.received().find(warning, at)) !=
                        std::string::npos;
         ++at) {
      ++n;
    }
    return n;
  };
  // The call began one door second before DoorInit's clock reading.
  call.clock.Advance(DoorSecondsNs(59));
  call.door.DoorPrint("a");
  EXPECT_EQ(warnings(), 0u) << "120 door seconds left is not yet below 120";
  call.clock.Advance(DoorSecondsNs(1));
  call.door.DoorPrint("b");
  call.door.DoorPrint("c");
  EXPECT_EQ(warnings(), 1u);
  // Alt-equals gives a minute more and lets the warning come again.
  call.console.PressNow({0, door::scan::kAltEquals, true});
  call.door.DoorIdleCheck();
  call.door.DoorPrint("d");
  EXPECT_EQ(warnings(), 1u) << "180 left again";
  call.clock.Advance(DoorSecondsNs(61));
  call.door.DoorPrint("e");
  EXPECT_EQ(warnings(), 2u);
}

TEST(StatusLine, TimeLimitEndsTheCallBeforeTheTextGoesOut) {
  TestCall call;
  call.Start(RemoteCaller("Joe Caller", "1"));
  int status = call.Run([&](door::Door& door) {
    call.clock.Advance(DoorSecondsNs(61));
    door.DoorPrint("NOT SENT");
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(call.caller.received().find("NOT SENT"), std::string::npos);
  EXPECT_TRUE(call.screen().Contains(
      "Your time for this call is up. Call back tomorrow!"));
  EXPECT_NE(call.caller.log().find("dtr off"), std::string::npos);
  EXPECT_NE(call.caller.log().find("close"), std::string::npos);
  EXPECT_NE(call.console.statusLog().find("25,70:Exceeded  \n"),
            std::string::npos);
}

TEST(StatusLine, TimeLimitEndsAWaitForAKey) {
  TestCall call;
  call.Start(RemoteCaller("Joe Caller", "1"));
  call.caller.Type("x", Seconds(100));
  int status = call.Run([](door::Door& door) { door.DoorGetKey(); });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(call.screen().Contains("Your time for this call is up"));
  EXPECT_LE(call.doorSeconds(), 65);
}

TEST(StatusLine, SysopMovesTheClockByAMinute) {
  TestCall call;
  call.Start(RemoteCaller("Joe Caller", "30"));
  EXPECT_EQ(call.door.DoorMinutesLeft(), 30);
  call.console.PressNow({0, door::scan::kAltMinus, true});
  call.door.DoorIdleCheck();
  EXPECT_EQ(call.door.DoorMinutesLeft(), 29);
  call.console.PressNow({0, door::scan::kAltEquals, true});
  call.console.PressNow({0, door::scan::kAltEquals, true});
  call.door.DoorIdleCheck();
  call.door.DoorIdleCheck();
  EXPECT_EQ(call.door.DoorMinutesLeft(), 31);
}

TEST(StatusLine, MinutesLeftCountsPartMinutesAsWhole) {
  TestCall call;
  call.Start(RemoteCaller("Joe Caller", "2"));
  // The call starts one door second in: 120 - 1 seconds left count as 2.
  EXPECT_EQ(call.door.DoorMinutesLeft(), 2);
  call.clock.Advance(DoorSecondsNs(59));
  EXPECT_EQ(call.door.DoorMinutesLeft(), 2);
  call.clock.Advance(DoorSecondsNs(1));
  EXPECT_EQ(call.door.DoorMinutesLeft(), 1);
}

// A drop file may name more minutes than fit in seconds of 32 bits: the
// call is granted the longest call there is instead of a wrapped limit.
TEST(StatusLine, MinutesBeyondAnyCallAreTheLongestCall) {
  struct Case {
    const char* minutes;
    int32_t left;  // 0: the call has ended at once
  } cases[] = {
      {"99999999", 1 << 24},
      // Numbers past 32 bits saturate before the cap; a wrap would have
      // hung the caller up at once or granted him 60 minutes.
      {"3000000000", 1 << 24},
      {"4294967295", 1 << 24},
      {"4294967356", 1 << 24},
      {"-99999999", 0},
  };
  for (const Case& c : cases) {
    TestCall call;
    int32_t left = 0;
    int status = call.Run([&](door::Door& door) {
      call.Start(RemoteCaller("Joe Caller", c.minutes));
      left = door.DoorMinutesLeft();
    });
    EXPECT_EQ(left, c.left) << c.minutes;
    EXPECT_EQ(status, c.left == 0 ? 0 : -1) << c.minutes;
  }
}

}  // namespace
}  // namespace testing_support

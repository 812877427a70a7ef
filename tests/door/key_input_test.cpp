// Key input, the inactivity rule and the sysop's Alt keys.
#include <gtest/gtest.h>

#include "tests/support/test_call.h"

namespace testing_support {
namespace {

using door::scan::kAltH;
using door::scan::kAltJ;
using door::scan::kAltR;
using door::scan::kAltX;

TEST(KeyInput, TakesKeysFromEitherSideWithoutEcho) {
  TestCall call;
  call.Start(RemoteCaller());
  call.caller.Type("a");
  call.console.Press('b', Seconds(5));
  call.console.PressExtended(door::scan::kUp, Seconds(5));
  EXPECT_EQ(call.door.DoorGetKey(), "a");
  EXPECT_EQ(call.door.DoorGetKey(), "b");
  EXPECT_EQ(call.door.DoorGetKey(), std::string("\0H", 2));
  EXPECT_EQ(call.caller.received().find('a'), std::string::npos);
}

TEST(KeyInput, WaitingSleepsAboutOncePerDoorSecond) {
  TestCall call;
  call.Start(RemoteCaller());
  call.caller.Type("k", Seconds(30));
  int64_t before = call.clock.waits();
  EXPECT_EQ(call.door.DoorGetKey(), "k");
  int64_t waits = call.clock.waits() - before;
  EXPECT_GE(waits, 28);
  EXPECT_LE(waits, 33);
}

// A real line holds small writes until the door pushes them, so whatever
// the door has written is pushed before it sleeps or leaves to the shell.
TEST(KeyInput, OutputIsPushedBeforeEveryDelayWaitAndShell) {
  TestCall call;
  call.Start(RemoteCaller());
  call.door.AllowShell(true);
  call.console.PressAlt(kAltJ, Seconds(2));
  size_t heldAtShell = 1;
  call.console.onShell = [&] { heldAtShell = call.caller.held(); };
  call.caller.Type("k", Seconds(5));
  call.Run([&](door::Door& door) {
    door.DoorPrint("before a delay");
    door.DelayTicks(18);
    door.DoorPrint("before a wait");
    door.DoorGetKey();
  });
  EXPECT_EQ(call.console.shellRuns(), 1);
  EXPECT_EQ(heldAtShell, 0u);
  EXPECT_EQ(call.caller.sleepsWithOutputHeld(), 0);
}

// The idle caller is warned after 91 door seconds and hung up after 121.
TEST(Inactivity, WarnsAt91AndHangsUpAt121DoorSeconds) {
  struct Case {
    double keyAfter;  // door seconds until the caller types
    bool warned;
    bool hungUp;
  } cases[] = {
      {90.5, false, false},
      {91.5, true, false},
      {120.5, true, false},
      {125, true, true},
  };
  for (const Case& c : cases) {
    TestCall call;
    call.Start(RemoteCaller("Joe Caller", "60"));
    int64_t start = call.clock.NowNs();
    call.caller.Type("k", static_cast<int64_t>(c.keyAfter * 18 / 18.2 *
                                               door::kNsPerSecond));
    std::string key;
    int status = call.Run([&](door::Door& door) { key = door.DoorGetKey(); });
    const std::string& got = call.caller.received();
    SCOPED_TRACE("key after " + std::to_string(c.keyAfter));
    EXPECT_EQ(got.find("User inactivity timeout in 30 seconds.") !=
                  std::string::npos,
              c.warned);
    EXPECT_EQ(got.find("User inactivity timeout, Hanging Up...") !=
                  std::string::npos,
              c.hungUp);
    EXPECT_EQ(status == 0, c.hungUp);
    if (c.hungUp) {
      EXPECT_NE(call.caller.log().find("dtr off"), std::string::npos);
      int64_t idle =
          door::DoorSecondsAt(call.clock.NowNs()) - door::DoorSecondsAt(start);
      EXPECT_GE(idle, 121);
      EXPECT_LE(idle, 128);  // 54 ticks of notice and the 55-tick hang-up
    } else {
      EXPECT_EQ(key, "k");
    }
  }
}

TEST(SysopKeys, AltRAndAltXLeaveWithTheCallerOnLine) {
  for (int scanCode : {kAltR, kAltX}) {
    TestCall call;
    call.Start(RemoteCaller());
    call.console.PressAlt(scanCode, Seconds(2));
    int status = call.Run([](door::Door& door) { door.DoorGetKey(); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(call.caller.log().find("dtr off"), std::string::npos);
    EXPECT_NE(call.caller.log().find("close"), std::string::npos);
    EXPECT_NE(call.console.StatusText(25).find("Returning to BBS..."),
              std::string::npos);
  }
}

TEST(SysopKeys, AltHDropsDtrForFiftyFiveTicksThenLeaves) {
  TestCall call;
  call.Start(RemoteCaller());
  call.console.PressAlt(kAltH, Seconds(2));
  int status = call.Run([](door::Door& door) { door.DoorGetKey(); });
  EXPECT_EQ(status, 0);
  const std::string& log = call.caller.log();
  size_t off = log.find("dtr off at tick ");
  size_t on = log.find("dtr on at tick ");
  ASSERT_NE(off, std::string::npos);
  ASSERT_NE(on, std::string::npos);
  int offTick = std::stoi(log.substr(off + 16));
  int onTick = std::stoi(log.substr(on + 15));
  EXPECT_EQ(onTick - offTick, 55);
}

TEST(SysopKeys, AltJRunsNoShellUnlessTheSysopTurnedItOn) {
  TestCall call;
  call.Start(RemoteCaller());
  call.console.PressAlt(kAltJ, Seconds(2));
  call.caller.Type("k", Seconds(5));
  std::string key;
  call.Run([&](door::Door& door) { key = door.DoorGetKey(); });
  EXPECT_EQ(key, "k");
  EXPECT_EQ(call.console.shellRuns(), 0);
  EXPECT_NE(call.console.StatusText(25).find(
                "The sysop shell is off (start the door with --sysop-shell)"),
            std::string::npos)
      << call.console.StatusText(25);
  EXPECT_EQ(call.caller.received().find("shelled"), std::string::npos);
}

TEST(SysopKeys, AltJRunsTheShellAndGivesAFreshIdleTimer) {
  TestCall call;
  call.Start(RemoteCaller());
  call.door.AllowShell(true);
  call.console.PressAlt(kAltJ, Seconds(80));
  call.console.onShell = [&] {
    EXPECT_TRUE(call.local().Contains("Type <EXIT> to Return to DOOR"));
    call.clock.Advance(Seconds(40));
  };
  call.caller.Type("k", Seconds(100));
  std::string key;
  int status = call.Run([&](door::Door& door) { key = door.DoorGetKey(); });
  EXPECT_EQ(status, -1);
  EXPECT_EQ(key, "k");
  EXPECT_EQ(call.console.shellRuns(), 1);
  EXPECT_TRUE(call.screen().Contains(
      "The Sysop has Returned from DOS, Thanks for Waiting!"));
  EXPECT_EQ(call.caller.received().find("inactivity"), std::string::npos);
  // The shell's screen is gone and the status line is back.
  EXPECT_EQ(call.console.StatusText(25).substr(1, 10), "Joe Caller");
}

TEST(SysopKeys, OtherAltKeysAreDropped) {
  TestCall call;
  call.Start(RemoteCaller());
  call.console.PressAlt(30);  // Alt-A
  call.caller.Type("k", Seconds(1));
  EXPECT_EQ(call.door.DoorGetKey(), "k");
}

TEST(Carrier, LostCarrierEndsTheCallAfterEighteenTicks) {
  TestCall call;
  call.Start(RemoteCaller());
  call.caller.HangUp(Seconds(3));
  int status = call.Run([](door::Door& door) { door.DoorGetKey(); });
  EXPECT_EQ(status, 0);
  // The status message was replaced by the exit message at the end.
  EXPECT_NE(call.caller.log().find("close"), std::string::npos);
  EXPECT_EQ(call.caller.log().find("dtr off"), std::string::npos);
}

TEST(Carrier, LocalModeNeverLooksAtTheCarrier) {
  TestCall call(/*remote=*/false);
  call.Start(app::LocalDefaults());
  call.caller.HangUp();
  call.console.Press('x', Seconds(2));
  EXPECT_EQ(call.door.DoorGetKey(), "x");
}

}  // namespace
}  // namespace testing_support

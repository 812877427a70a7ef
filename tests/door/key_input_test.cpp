// Key input, the inactivity rule and the sysop's Alt keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/text.h"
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

// Notes, each time the door goes to sleep, the door second and what the
// caller and the status row show then.
class SleepSampler final : public ScriptedSource {
 public:
  struct Sample {
    int64_t second;
    std::string received;
    std::string minutes;  // the status row's time field
  };
  explicit SleepSampler(TestCall& call) : call_(call) { call.clock.AddSource(*this); }
  int64_t NextArrivalNs(int64_t) override { return door::kNoDeadline; }
  void Deliver(int64_t) override {}
  void DoorSleeps() override {
    samples.push_back({call_.doorSeconds(), call_.caller.received(),
                       call_.console.StatusText(25).substr(71, 9)});
  }
  // The door second of the first sleep after `text` reached the caller,
  // or -1.
  int64_t SecondOf(const std::string& text) const {
    for (const Sample& s : samples) {
      if (s.received.find(text) != std::string::npos) return s.second;
    }
    return -1;
  }
  std::vector<Sample> samples;

 private:
  TestCall& call_;
};

// A wait at a menu sleeps until the next moment something changes by
// itself, so an idle caller costs a wake-up a minute; the warnings, the
// hang-up and the time limit still come at the door second they always did.
TEST(KeyInput, AnIdleWaitWakesOnlyWhenSomethingChanges) {
  TestCall call;
  call.Start(RemoteCaller("Joe Caller", "60"));
  SleepSampler sampler(call);
  const int64_t start = call.doorSeconds();
  const int64_t wakesBefore = call.clock.waits();
  int status = call.Run([](door::Door& door) { door.DoorGetKey(); });
  EXPECT_EQ(status, 0);
  // idle > 90 warns, idle > 120 hangs up.
  EXPECT_EQ(sampler.SecondOf("the call ends in 30 seconds."), start + 91);
  EXPECT_EQ(sampler.SecondOf("No key came in time: the call ends here."), start + 121);
  // Two minute boundaries of the time field, the warning, the hang-up.
  EXPECT_LE(call.clock.waits() - wakesBefore, 5);
}

// The status row's minutes and the call's time warning and limit, over a
// call whose caller types a key each 50 door seconds: at every sleep the
// field shows what it should, no change of it falls between two wakes,
// and the warning and the end come at their door seconds.
TEST(KeyInput, TimeFieldWarningAndLimitKeepTheirDoorSeconds) {
  TestCall call;
  // A modem's line: its hang-up pause is the sleep that shows the limit's
  // message on the status row.
  call.caller.ActAsSerialLine();
  call.Start(RemoteCaller("Joe Caller", "3"));
  SleepSampler sampler(call);
  // The call began one door second before DoorInit's clock reading.
  const int64_t callStart = call.doorSeconds() - 1;
  const int64_t limit = 3 * 60;
  auto shown = [&](int64_t second) {
    int64_t remaining = limit - (second - callStart);
    return door::IntToText(remaining / 60 + 1);
  };
  int keys = 0;
  int status = call.Run([&](door::Door& door) {
    for (;;) {
      call.caller.Type("k", DoorSecondsNs(50));
      door.DoorGetKey();
      ++keys;
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_GE(keys, 3);
  EXPECT_EQ(sampler.SecondOf("Less than 2 minutes remain"), callStart + limit - 120 + 1);
  EXPECT_EQ(sampler.SecondOf("Your time for this call is up"), callStart + limit);
  ASSERT_GE(sampler.samples.size(), 2u);
  for (size_t i = 0; i + 1 < sampler.samples.size(); ++i) {
    const auto& s = sampler.samples[i];
    const auto& next = sampler.samples[i + 1];
    if (s.second >= callStart + limit) break;
    SCOPED_TRACE("sleep at door second " + std::to_string(s.second));
    EXPECT_EQ(door::ParseInt(s.minutes), door::ParseInt(shown(s.second)));
    for (int64_t t = s.second; t < next.second && t < callStart + limit; ++t) {
      EXPECT_EQ(shown(t), shown(s.second)) << "a change at " << t << " was slept through";
    }
  }
}

// A pause on a line whose hang-up wakes it (a socket, standard I/O) sleeps
// through in one piece rather than waking at every tick.
TEST(Pause, SleepsOnceOnALineWhoseHangUpWakesIt) {
  TestCall call;
  call.Start(RemoteCaller());
  SleepSampler sampler(call);
  const int64_t before = call.door.TickCount();
  call.Run([](door::Door& door) { door.DelayTicks(54); });
  EXPECT_EQ(call.door.TickCount() - before, 54);
  EXPECT_EQ(sampler.samples.size(), 1u);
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
    EXPECT_EQ(got.find("the call ends in 30 seconds.") !=
                  std::string::npos,
              c.warned);
    EXPECT_EQ(got.find("No key came in time: the call ends here.") !=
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

// The sysop sees the minute he took or gave on the status row at once,
// not when the door next wakes by itself.
TEST(SysopKeys, AltMinusAndAltEqualsShowOnTheStatusRowAtOnce) {
  TestCall call;
  call.Start(RemoteCaller("Joe Caller", "30"));
  SleepSampler sampler(call);
  call.console.PressAlt(door::scan::kAltMinus, Seconds(2));
  call.console.PressAlt(door::scan::kAltEquals, Seconds(2));
  call.caller.Type("k", Seconds(20));
  call.Run([](door::Door& door) { door.DoorGetKey(); });
  std::vector<int> shown;
  for (const auto& s : sampler.samples) {
    int minutes = door::ParseInt(s.minutes);
    if (shown.empty() || shown.back() != minutes) shown.push_back(minutes);
  }
  EXPECT_EQ(shown, (std::vector<int>{30, 29, 30}));
}

// On a modem's line Alt-H holds DTR low for 55 ticks, so the modem drops
// the call; a socket is closed at once and the board has its node back.
TEST(SysopKeys, AltHDropsDtrForFiftyFiveTicksOnASerialLineThenLeaves) {
  for (bool serial : {true, false}) {
    SCOPED_TRACE(serial ? "serial line" : "socket");
    TestCall call;
    if (serial) call.caller.ActAsSerialLine();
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
    EXPECT_EQ(onTick - offTick, serial ? 55 : 0);
  }
}

// Alt keys that came together (a sysop holding Alt-equals) are all served
// at once, and the status row shows the new minutes before the door sleeps.
TEST(SysopKeys, MinuteKeysInABurstShowOnTheStatusRowAtOnce) {
  TestCall call;
  call.Start(RemoteCaller("Joe Caller", "60"));
  SleepSampler sampler(call);
  for (int scanCode : {door::scan::kAltEquals, door::scan::kAltEquals, door::scan::kAltEquals,
                       door::scan::kAltMinus}) {
    call.console.PressNow(door::LocalKey{0, scanCode, true});
  }
  call.caller.Type("k", Seconds(30));
  call.Run([](door::Door& door) { door.DoorGetKey(); });
  ASSERT_FALSE(sampler.samples.empty());
  EXPECT_EQ(sampler.samples.front().minutes, " 62 min. ");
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
  int status = call.Run([&](door::Door& door) {
    door.DoorLocate(5, 5);
    door.DoorPrint("\x1b[1;33mTHE MENU\x1b[0m");
    key = door.DoorGetKey();
  });
  EXPECT_EQ(status, -1);
  EXPECT_EQ(key, "k");
  EXPECT_EQ(call.console.shellRuns(), 1);
  EXPECT_NE(call.caller.received().find(
                "The Sysop has Returned from DOS, Thanks for Waiting!"),
            std::string::npos);
  // Then the screen the shell interrupted is back, on both sides.
  EXPECT_EQ(call.screen().Describe(5, 5, 8), "row 5 col 5: 'THE MENU' bright yellow on black");
  EXPECT_FALSE(call.screen().Contains("Thanks for Waiting!"));
  EXPECT_EQ(call.local().Text(5, 5, 8), "THE MENU");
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

TEST(Carrier, LostCarrierEndsTheCallAtOnceOrOnASerialLineAfterEighteenTicks) {
  int64_t ended[2] = {};
  for (bool serial : {false, true}) {
    SCOPED_TRACE(serial ? "serial line" : "socket");
    TestCall call;
    if (serial) call.caller.ActAsSerialLine();
    call.Start(RemoteCaller());
    call.caller.HangUp(Seconds(3));
    const int64_t started = call.clock.NowNs();
    int status = call.Run([](door::Door& door) { door.DoorGetKey(); });
    EXPECT_EQ(status, 0);
    // The status message was replaced by the exit message at the end.
    EXPECT_NE(call.caller.log().find("close"), std::string::npos);
    EXPECT_EQ(call.caller.log().find("dtr off"), std::string::npos);
    ended[serial] = call.clock.NowNs() - started;
  }
  EXPECT_LE(ended[false], Seconds(3)) << "no pause once a socket is gone";
  EXPECT_GE(ended[true] - ended[false], door::NsOfTick(17));
  EXPECT_LE(ended[true] - ended[false], door::NsOfTick(19));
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

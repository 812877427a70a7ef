// Calls of the real ballgame from a remote caller: a telnet client on an
// inherited loopback socket, and a serial line made of a socat pty pair.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

#include "tests/e2e/driven_call.h"
#include "tests/e2e/game_dir.h"
#include "tests/e2e/remote_caller.h"

namespace testing_support {
namespace {

using std::chrono::milliseconds;

TEST(TelnetCall, TitleMenuAndQuitOverTheSocket) {
  GameDir dir;
  dir.Write("DORINFO1.DEF", RemoteDorinfo("COM1"));
  auto [doorFd, callerFd] = TcpPair();
  pid_t pid = StartDoor(dir, {"--socket", "3", "DORINFO1.DEF"}, doorFd);
  close(doorFd);
  CallerEnd caller(callerFd, /*telnet=*/true);
  ASSERT_TRUE(caller.WaitFor("press any key")) << caller.screen().Dump();
  EXPECT_TRUE(caller.screen().Contains("the ball game for one caller"));
  // The door asked for character mode: WILL ECHO, WILL SGA.
  EXPECT_NE(caller.commands().find("\xFB\x01"), std::string::npos);
  EXPECT_NE(caller.commands().find("\xFB\x03"), std::string::npos);
  caller.Type("\r\n");
  ASSERT_TRUE(caller.WaitFor("MAIN MENU")) << caller.screen().Dump();
  caller.Type("q");
  ASSERT_TRUE(caller.WaitFor("Thank you for playing")) << caller.screen().Dump();
  EXPECT_EQ(WaitDoor(pid), 0);
}

TEST(TelnetCall, CallerHangingUpMidDisplayEndsTheDoorPromptly) {
  GameDir dir;
  dir.Write("DORINFO1.DEF", RemoteDorinfo("COM1"));
  auto [doorFd, callerFd] = TcpPair();
  pid_t pid = StartDoor(dir, {"--socket", "3", "DORINFO1.DEF"}, doorFd);
  close(doorFd);
  {
    CallerEnd caller(callerFd, /*telnet=*/true);
    ASSERT_TRUE(caller.WaitFor("press any key")) << caller.screen().Dump();
  }
  // At the title the caller is gone: its wait for a key notices it.
  EXPECT_EQ(WaitDoor(pid, milliseconds(5000)), 0);
}

// A hang-up of the door's own takes the caller's line away, yet the call
// ends for the reason the door hung up, in the log as on the status row.
TEST(TelnetCall, TheDoorsOwnHangUpEndsTheCallForItsReason) {
  struct Case {
    const char* sysopKey;  // pressed at the main menu
    int times;
    const char* logLine;
  } cases[] = {
      {"", 0, "call end: idle for 120 seconds: hung up"},
      {"\x1bh", 1, "call end: the sysop hung up"},
      {"\x1b-", 61, "call end: the call's time ran out"},  // Alt-minus
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logLine);
    GameDir dir;
    WatchedRemoteCall call(dir);
    ASSERT_EQ(call.ReachAll({{"", "press any key"}, {"x", "Your call, skipper"}}), "")
        << call.caller().screen().Dump();
    for (int i = 0; i < c.times; ++i) call.sysop().Type(c.sysopKey);
    ASSERT_EQ(call.sysop().WaitExit(), 0);
    const std::string log = dir.File("BALLGAME.LOG");
    EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
    EXPECT_EQ(log.find("carrier lost"), std::string::npos) << log;
    EXPECT_EQ(call.sysop().output().find("No Carrier"), std::string::npos);
  }
}

TEST(SerialCall, TitleMenuAndQuitOverAPtyPair) {
  GameDir dir;
  dir.Write("DORINFO1.DEF", RemoteDorinfo("COM1"));
  SerialLine line(dir.path());
  ASSERT_TRUE(line.ok()) << "socat did not make the pty pair";
  pid_t pid = StartDoor(dir, {"--device", line.doorDevice(), "DORINFO1.DEF"});
  CallerEnd caller(line.callerFd(), /*telnet=*/false);
  ASSERT_TRUE(caller.WaitFor("press any key")) << caller.screen().Dump();
  caller.Type("x");
  ASSERT_TRUE(caller.WaitFor("MAIN MENU")) << caller.screen().Dump();
  caller.Type("Q");
  ASSERT_TRUE(caller.WaitFor("Thank you for playing")) << caller.screen().Dump();
  EXPECT_EQ(WaitDoor(pid), 0);
}

}  // namespace
}  // namespace testing_support

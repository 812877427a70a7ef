// The title as the caller sees it.
#include "app/title_and_bulletin.h"

#include <gtest/gtest.h>

#include "tests/support/test_call.h"

namespace testing_support {
namespace {

TEST(Title, LightsUpEachCharacterAndEndsTwoLinesBelow) {
  TestCall call;
  call.Start(RemoteCaller());
  int64_t before = call.door.TickCount();
  app::ShowTitle(call.door);
  EXPECT_EQ(call.door.TickCount() - before, 156);
  EXPECT_EQ(call.screen().Describe(2, 1, 26),
            "row 2 col 1: ''QZ' Baseball version 1.15' bright white on black");
  EXPECT_EQ(call.screen().CursorRow(), 4);
  EXPECT_EQ(call.screen().CursorCol(), 1);
}

// A key typed while the title types out ends the type-out: the whole title
// stands at once, and the key is dropped, not taken for the next screen.
TEST(Title, AKeySkipsTheTypeOut) {
  TestCall call;
  call.Start(RemoteCaller());
  call.caller.TypeNow("p");
  int64_t before = call.door.TickCount();
  app::ShowTitle(call.door);
  EXPECT_LT(call.door.TickCount() - before, 6);
  EXPECT_EQ(call.screen().Describe(2, 1, 26),
            "row 2 col 1: ''QZ' Baseball version 1.15' bright white on black");
  EXPECT_EQ(call.screen().CursorRow(), 4);
  EXPECT_EQ(call.door.DoorKeyWaiting(), 0);
}

// A caller who hangs up while the title lights up is noticed in the pause
// he hangs up in: the call ends after the usual 18-tick no-carrier pause,
// not at the next key wait.
TEST(Title, CallerWhoHangsUpDuringItIsGoneAfterTheNoCarrierPause) {
  TestCall call;
  call.caller.ActAsSerialLine();  // the pause is a modem's
  call.Start(RemoteCaller());
  const int64_t hangUp = Seconds(1.5);
  call.caller.HangUp(hangUp);
  const int64_t start = call.clock.NowNs();
  int status = call.Run([](door::Door& door) { app::ShowTitle(door); });
  EXPECT_EQ(status, 0);
  EXPECT_NE(call.console.statusLog().find("No Carrier, Communication Lost."),
            std::string::npos);
  const int64_t gone = call.clock.NowNs() - start;
  EXPECT_GE(gone, hangUp + door::NsOfTick(17));
  EXPECT_LE(gone, hangUp + door::NsOfTick(19));
  EXPECT_FALSE(call.screen().Contains("'QZ' Baseball version 1.15"));
}

}  // namespace
}  // namespace testing_support

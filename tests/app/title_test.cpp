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

}  // namespace
}  // namespace testing_support

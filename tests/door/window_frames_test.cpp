// Window frames as the caller sees them.
#include "door/window_frames.h"

#include <gtest/gtest.h>

#include "tests/support/test_call.h"

namespace testing_support {
namespace {

TEST(Wind, SingleLineBoxWithShadow) {
  TestCall call;
  call.Start(RemoteCaller());
  door::Wind(call.door, 3, 5, 10, 4, door::frame::kSingle, "\x1b[34m",
               "\x1b[47m", 1);
  Screen& s = call.screen();
  EXPECT_EQ(s.Text(3, 10, 6), "┌────┐");
  EXPECT_EQ(s.Text(4, 10, 6), "│    │");
  EXPECT_EQ(s.Text(5, 10, 6), "│    │");
  EXPECT_EQ(s.Text(6, 10, 6), "└────┘");
  EXPECT_EQ(ColourName(s.At(3, 10)), "blue on white");
  EXPECT_EQ(ColourName(s.At(4, 12)), "blue on white");
  // The shadow: two columns down the right from the second row, and the
  // row below the box from two columns in.
  EXPECT_EQ(s.At(3, 16).bg, 0);
  EXPECT_EQ(s.At(4, 16).bg, 0);
  EXPECT_EQ(s.At(7, 12).bg, 0);
  EXPECT_EQ(s.Text(7, 12, 4), "    ");
}

TEST(Wind, EdgeCases) {
  struct Case {
    int top, bottom, width, style;
    std::vector<std::string> rows;  // from the top row, at leftCol
  } cases[] = {
      {2, 3, 0, door::frame::kSingle, {"┌┐", "││", "└┘"}},
      {2, 2, 2, door::frame::kDouble, {"╔══╗", "╚══╝"}},
      {2, 1, 2, door::frame::kSingle, {"    "}},
      {2, 3, 2, door::frame::kBlank, {"    ", "    ", "    "}},
  };
  for (const Case& c : cases) {
    TestCall call;
    call.Start(RemoteCaller());
    door::Wind(call.door, c.top, c.bottom, 5, c.width, c.style, "\x1b[32m",
                 "\x1b[47m", 0);
    for (size_t i = 0; i < c.rows.size(); ++i) {
      int row = c.top + static_cast<int>(i);
      EXPECT_EQ(call.screen().Text(row, 5, static_cast<int>(c.width) + 2),
                c.rows[i])
          << "top " << c.top << " bottom " << c.bottom << " row " << row;
    }
  }
}

TEST(Wind, UnknownStyleDrawsNothing) {
  TestCall call;
  call.Start(RemoteCaller());
  size_t before = call.caller.received().size();
  door::Wind(call.door, 2, 4, 5, 3, 7, "\x1b[32m", "\x1b[47m", 1);
  EXPECT_EQ(call.caller.received().size(), before);
}

}  // namespace
}  // namespace testing_support

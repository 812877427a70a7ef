// A figure of any width takes an addition within its floor and its limit,
// and stays as it is past either.
#include "records/figure_limits.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace records {
namespace {

TEST(FigureLimits, AFigureOfAnyWidthStopsWholeAtItsFloorAndItsLimit) {
  const struct {
    int32_t figure;
    int64_t added, limit, floor;
    int32_t after;
  } cases[] = {
      {10, -10, 100, 0, 0},       {10, -11, 100, 0, 10},     {10, -5, 100, 6, 10},
      {10, -4, 100, 6, 6},        {95, 5, 100, 0, 100},      {95, 6, 100, 0, 95},
      {-3, 1, 100, 0, -2},  // a damaged figure below its floor may still move up
      {2147483647, 1, 2147483647, 0, 2147483647},
  };
  for (const auto& c : cases) {
    int32_t figure = c.figure;
    const bool added = AddWhole(figure, c.added, c.limit, c.floor);
    EXPECT_EQ(added, c.after != c.figure) << c.figure << " + " << c.added;
    EXPECT_EQ(figure, c.after) << c.figure << " + " << c.added;
  }
}

}  // namespace
}  // namespace records

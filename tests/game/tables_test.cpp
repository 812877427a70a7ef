// The game's tables as LoadGameTables fills them: values read back at the
// places the designers' tables give, so a row or column slipped in the fill
// order shows up.
#include "game/rules/tables.h"

#include <gtest/gtest.h>

namespace game {
namespace {

static_assert(LoadGameTables().StrikeZone(9, 2) == 3);

TEST(LoadGameTables, PutsEveryValueAtItsLocationKindAndType) {
  constexpr GameTables tables = LoadGameTables();
  struct HitCase {
    int location, kind, type, value;
  } hits[] = {
      {1, 1, 1, 260}, {1, 1, 7, 120}, {1, 2, 1, 180}, {1, 3, 7, 140},
      {2, 2, 3, 380}, {5, 3, 3, 400}, {6, 1, 4, 300}, {7, 2, 7, 160},
      {8, 3, 6, 200}, {9, 1, 2, 200}, {9, 2, 3, 320}, {9, 3, 7, 210},
  };
  for (const HitCase& c : hits) {
    EXPECT_EQ(tables.HitChance(c.location, c.kind, c.type), c.value)
        << "location " << c.location << " kind " << c.kind << " type " << c.type;
  }
  struct ZoneCase {
    int location, kind, value;
  } zones[] = {
      {1, 1, 5}, {1, 2, 4}, {2, 1, 7}, {5, 3, 8}, {7, 1, 4}, {9, 2, 3}, {9, 3, 4},
  };
  for (const ZoneCase& c : zones) {
    EXPECT_EQ(tables.StrikeZone(c.location, c.kind), c.value)
        << "location " << c.location << " kind " << c.kind;
  }
}

}  // namespace
}  // namespace game

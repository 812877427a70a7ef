// The ball game's built-in tables: the strike zone, the base hit chances,
// the contact limits, the hit-kind bands and the steal thresholds. Rows are
// laid out as the game's designers wrote them, so a value can be checked
// against its table at a glance. Lookups take the game's 1-based codes.
#pragma once

#include <array>
#include <cstdint>

namespace game {

inline constexpr int kLocations = 9;    // pitchLocation 1..9
inline constexpr int kPitchKinds = 3;   // pitchKind 1..3
inline constexpr int kHitterTypes = 7;  // hitterType 1..7

constexpr bool IsHitterType(int hitterType) {
  return hitterType >= 1 && hitterType <= kHitterTypes;
}

// A pitch is in the zone when d9 is at most the entry.
//                                  fast  curve  change-up
inline constexpr std::array<std::array<int16_t, kPitchKinds>, kLocations>
    strikeZoneTable = {{
        /* 1 */ {5, 4, 4},
        /* 2 */ {7, 6, 6},
        /* 3 */ {5, 4, 4},
        /* 4 */ {7, 6, 6},
        /* 5 */ {8, 8, 8},
        /* 6 */ {7, 6, 6},
        /* 7 */ {4, 4, 4},
        /* 8 */ {7, 6, 6},
        /* 9 */ {4, 3, 4},
    }};

// Base chance out of 999 that a ball put in play is a hit. Each row is one
// location: fast ball F1..F7, curve ball C1..C7, change-up U1..U7, where the
// digit is the hitterType.
inline constexpr std::array<std::array<int16_t, kPitchKinds * kHitterTypes>, kLocations>
    hitChanceTable = {{
        //   F1   F2   F3   F4   F5   F6   F7    C1   C2   C3   C4   C5   C6   C7    U1   U2   U3   U4   U5   U6   U7
        {260, 220, 280, 260, 200, 160, 120,  180, 260, 320, 240, 220, 160, 180,  280, 240, 300, 240, 220, 160, 140},  // 1
        {360, 330, 360, 310, 240, 200, 210,  380, 350, 380, 280, 270, 220, 260,  330, 330, 380, 260, 260, 220, 210},  // 2
        {330, 280, 330, 280, 200, 220, 180,  360, 290, 370, 240, 220, 220, 260,  330, 280, 350, 230, 220, 220, 200},  // 3
        {330, 260, 330, 280, 220, 210, 200,  320, 240, 360, 260, 240, 210, 200,  310, 240, 340, 260, 240, 210, 190},  // 4
        {380, 300, 380, 300, 280, 280, 280,  360, 330, 400, 280, 280, 280, 300,  380, 290, 400, 300, 300, 280, 300},  // 5
        {330, 280, 300, 300, 260, 250, 260,  320, 300, 340, 280, 260, 250, 260,  310, 270, 330, 280, 260, 250, 280},  // 6
        {300, 250, 260, 260, 180, 140, 140,  280, 290, 300, 260, 220, 180, 160,  290, 260, 280, 260, 220, 160, 140},  // 7
        {310, 260, 300, 280, 230, 180, 200,  280, 270, 310, 280, 260, 200, 250,  280, 240, 310, 280, 260, 200, 230},  // 8
        {290, 200, 280, 260, 210, 150, 200,  280, 230, 320, 220, 240, 150, 230,  240, 200, 290, 240, 240, 150, 210},  // 9
    }};

// Contact when d9 is at most the limit of the batter's hitterType.
//                                                        1  2  3  4  5  6  7
inline constexpr std::array<int16_t, kHitterTypes> contactLimit = {8, 6, 8, 6, 5, 5, 4};

// Hit kind from a d99 draw m: m < single -> single; single <= m <=
// single + double -> double; above that a home run.
struct HitKindBand {
  int16_t single;     // g
  int16_t doubleBand; // h
};
inline constexpr std::array<HitKindBand, kHitterTypes> hitKindBands = {{
    /* 1 */ {58, 21},
    /* 2 */ {63, 18},
    /* 3 */ {76, 17},
    /* 4 */ {70, 16},
    /* 5 */ {77, 14},
    /* 6 */ {85, 11},
    /* 7 */ {95, 3},
}};

// A steal is safe when floor(r x 1000) is at most the threshold.
struct StealThreshold {
  int16_t speedTwo;    // the runner's speed value is 2
  int16_t otherSpeed;  // any other speed value
};
inline constexpr std::array<StealThreshold, 3> stealThresholds = {{
    /* second (stealBase 1) */ {720, 380},
    /* third  (stealBase 2) */ {560, 150},
    /* home   (stealBase 3) */ {60, 10},
}};

// The two tables the outcome model reads, filled once at program start.
class GameTables {
 public:
  // Entry for pitchLocation 1..9 and pitchKind 1..3.
  constexpr int16_t StrikeZone(int location, int kind) const {
    return strikeZone_[location - 1][kind - 1];
  }
  // Entry for pitchLocation 1..9, pitchKind 1..3 and hitterType 1..7.
  constexpr int16_t HitChance(int location, int kind, int hitterType) const {
    return hitChance_[location - 1][kind - 1][hitterType - 1];
  }

 private:
  friend constexpr GameTables LoadGameTables();

  std::array<std::array<int16_t, kPitchKinds>, kLocations> strikeZone_{};
  std::array<std::array<std::array<int16_t, kHitterTypes>, kPitchKinds>, kLocations>
      hitChance_{};
};

// Reads the built-in values in their order: for each location, each pitch
// kind, each hitter type one hit chance; then for each location and each
// pitch kind one strike-zone entry.
constexpr GameTables LoadGameTables() {
  GameTables tables;
  for (int location = 0; location < kLocations; ++location) {
    int next = 0;
    for (int kind = 0; kind < kPitchKinds; ++kind) {
      for (int type = 0; type < kHitterTypes; ++type) {
        tables.hitChance_[location][kind][type] = hitChanceTable[location][next++];
      }
    }
  }
  for (int location = 0; location < kLocations; ++location) {
    for (int kind = 0; kind < kPitchKinds; ++kind) {
      tables.strikeZone_[location][kind] = strikeZoneTable[location][kind];
    }
  }
  return tables;
}

}  // namespace game

// What a pitch does: a ball, a strike, a hit or a batted out, decided by
// draws weighted by the built-in tables and the batter's hitterType. Each
// step names the draw it makes and whether it reseeds first; the order of
// draws is part of the game, so a seeded game replays exactly.
#pragma once

#include <cstdint>

#include "game/rules/choices.h"
#include "game/rules/random.h"
#include "game/rules/tables.h"

namespace game {

enum class HitKind : int16_t { kSingle = 1, kDouble = 2, kHomeRun = 4 };

// Out kinds 1..7 come from d7; a caught steal is out kind 8.
inline constexpr int16_t kOutStealing = 8;

enum class PitchResult {
  kBall,
  kStrike,         // in the zone, swung at and missed
  kHit,            // in play and a hit; the kind is drawn next
  kOut,            // in play and a batted out; the out kind is drawn next
  kBadHitterType,  // the batter's hitterType is outside 1..7
};

// Is the pitch in the strike zone: d9, no reseed. The swing plays no part.
bool InStrikeZone(const GameTables& tables, const Pitch& pitch, RandomSource& random);

// Does the batter make contact: d9, no reseed; contact when it is at most the type's limit.
// The hitterType must be 1..7.
bool ContactCheck(int hitterType, RandomSource& random);

// The hit chance W out of 999, not clamped. The hitterType must be
// 1..7.
int HitChance(const GameTables& tables, const Pitch& pitch, const Swing& swing,
              int hitterType, bool eoOption);

// Hit or out: reseeds, then a hit when d999 is at most W.
bool HitOrOut(int hitChance, RandomSource& random);

// The kind of a batted out: d7, no reseed.
int16_t DrawOutKind(RandomSource& random);

// The kind of hit: reseeds, then d99 against the type's bands; a contact
// swing moves five points of the double band to the home runs. The
// hitterType must be 1..7.
HitKind DrawHitKind(int hitterType, int swingKind, RandomSource& random);

// The zone, contact, hit chance and hit-or-out tests in order. A bad
// hitterType is found at the contact test, so a pitch outside the zone is a
// ball whatever the batter's record holds.
PitchResult ThrowPitch(const GameTables& tables, const Pitch& pitch, const Swing& swing,
                       int hitterType, bool eoOption, RandomSource& random);

}  // namespace game

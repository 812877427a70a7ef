// The pitch outcome model: zone, contact, hit chance, hit or out, hit kind.
#include "game/rules/pitch_outcome.h"

#include <cstdlib>

namespace game {

bool InStrikeZone(const GameTables& tables, const Pitch& pitch, RandomSource& random) {
  return random.D(9) <= tables.StrikeZone(pitch.location, pitch.kind);
}

// The type indexes contactLimit unchecked, so ThrowPitch tests IsHitterType first. Type 1 makes
// contact on 8 draws of 9, type 7 on 4.
bool ContactCheck(int hitterType, RandomSource& random) {
  return random.D(9) <= contactLimit[hitterType - 1];
}

int HitChance(const GameTables& tables, const Pitch& pitch, const Swing& swing,
              int hitterType, bool eoOption) {
  // Table entries run from 120 to 400, so the adjustments below keep w between 20 and 530, inside
  // the d999 range without a clamp.
  int w = tables.HitChance(pitch.location, pitch.kind, hitterType);
  if (swing.kind == kContactSwing) w += 30;
  if (swing.kind == kHardSwing) w -= 50;
  // A steal height of 0 sits one step above the high row.
  int apart = std::abs(swing.height - RowOfLocation(pitch.location));
  // Exactly one row apart changes nothing.
  if (apart == 0) w += 50;
  if (apart > 1) w -= 50;
  if (eoOption) w += 50;
  return w;
}

bool HitOrOut(int hitChance, RandomSource& random) {
  random.Reseed();
  return random.D(999) <= hitChance;
}

int16_t DrawOutKind(RandomSource& random) { return static_cast<int16_t>(random.D(7)); }

HitKind DrawHitKind(int hitterType, int swingKind, RandomSource& random) {
  const HitKindBand& band = hitKindBands[hitterType - 1];
  int single = band.single;
  // For type 1 (58, 21), draws 1 to 57 are singles, 58 to 79 doubles and 80 to 99 home runs; a
  // contact swing narrows the band to 16, so home runs start at 75.
  int doubles = band.doubleBand - (swingKind == kContactSwing ? 5 : 0);
  random.Reseed();
  int m = random.D(99);
  if (m < single) return HitKind::kSingle;
  if (m <= single + doubles) return HitKind::kDouble;
  return HitKind::kHomeRun;
}

// Each test returns early: a ball uses one draw, a strike two, and only a ball in play reaches the
// reseed in HitOrOut.
PitchResult ThrowPitch(const GameTables& tables, const Pitch& pitch, const Swing& swing,
                       int hitterType, bool eoOption, RandomSource& random) {
  if (!InStrikeZone(tables, pitch, random)) return PitchResult::kBall;
  if (!IsHitterType(hitterType)) return PitchResult::kBadHitterType;
  if (!ContactCheck(hitterType, random)) return PitchResult::kStrike;
  int w = HitChance(tables, pitch, swing, hitterType, eoOption);
  return HitOrOut(w, random) ? PitchResult::kHit : PitchResult::kOut;
}

}  // namespace game

// A GameView with no screen: the computer makes the caller's choices too,
// never steals, and the call never runs short of time. Tests and benchmarks
// play whole games through it.
#pragma once

#include "game/rules/game_view.h"
#include "game/rules/random.h"

namespace game {

class HeadlessView final : public GameView {
 public:
  // The caller's choices are drawn from `random` the way the computer club
  // draws its own; `minutesLeft` is what every plate appearance is told.
  explicit HeadlessView(RandomSource& random, int32_t minutesLeft = 60)
      : random_(random), minutesLeft_(minutesLeft) {}

  void ShowField() override {}
  void ShowClubNames() override {}
  void DrawFielders(bool) override {}
  int32_t MinutesLeft() override { return minutesLeft_; }
  void ShowCount(int16_t, int16_t, int16_t) override {}
  void ShowBatter(const Batter&, int, bool) override {}
  void FlushInput() override {}
  Pitch ChoosePitch() override { return ComputerPitch(random_); }
  Swing ChooseSwing(bool) override { return ComputerSwing(random_); }
  bool OfferSteal(StealBase) override { return false; }
  void ShowSafe() override {}
  void DrawRunners(const Bases&) override {}
  void EraseBaseMarkers() override {}
  void ShowPlayMessage(Play) override {}
  void UpdateScoreboard(const ScoreboardUpdate&) override {}
  void ClearField(bool) override {}
  void ShowGameOver(bool) override {}
  void ShowRainOut(RainOutVerdict) override {}
  void ShowHitterTypeError() override {}

 private:
  RandomSource& random_;
  int32_t minutesLeft_;
};

}  // namespace game

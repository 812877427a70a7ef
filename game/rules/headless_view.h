// A GameView with no screen: the computer makes the caller's choices too,
// never steals, and the call never runs short of time. Tests and benchmarks
// play whole games through it.
#pragma once

#include <cstdint>
#include <vector>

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

// A GameView that draws nothing and notes the runs of every finished
// half-inning as the field screen notes them (the scoreboard update after a
// change of sides holds them), for views whose choices come from elsewhere:
// a record played again, a test's own stream.
class QuietView : public GameView {
 public:
  explicit QuietView(std::vector<int16_t>& halves) : halves_(halves) {}

  void ShowField() override {}
  void ShowClubNames() override {}
  void DrawFielders(bool) override {}
  int32_t MinutesLeft() override { return 60; }
  void ShowCount(int16_t, int16_t, int16_t) override {}
  void ShowBatter(const Batter&, int, bool) override {}
  void FlushInput() override {}
  void ShowSafe() override {}
  void DrawRunners(const Bases&) override {}
  void EraseBaseMarkers() override {}
  void ShowPlayMessage(Play) override {}
  void UpdateScoreboard(const ScoreboardUpdate& update) override {
    if (sidesChanged_) halves_.push_back(update.inningRuns);
    sidesChanged_ = false;
  }
  void ClearField(bool) override { sidesChanged_ = true; }
  void ShowGameOver(bool) override {}
  void ShowRainOut(RainOutVerdict) override {}
  void ShowHitterTypeError() override {}

 private:
  std::vector<int16_t>& halves_;
  bool sidesChanged_ = false;
};

}  // namespace game

// The caller's pitchers in a game, kept by watching it: a GameView that
// passes every call on to the screen it wraps and notes, on the way, who
// pitched which half-inning and what the other club did against him. It
// changes no pitch and no swing, so a game plays the same with it and
// without it.
//
// The staff's order is the rotation: slots 1 to 4 start in turn (the
// pitcher who started the last game carries the starter's mark), slots 5
// to 9 relieve in order. A pitcher leaves at the start of a half-inning of
// the other club's once he has pitched the innings his endurance allows
// or allowed kRunsThatEndAnOuting runs; the pitcher of slot 9 stays as
// long as he must.
#pragma once

#include <array>

#include "club/club_data.h"
#include "club/pitching_change.h"
#include "game/rules/game_view.h"

namespace game {

// Runs allowed in one game after which a pitcher leaves.
inline constexpr int kRunsThatEndAnOuting = 5;
// The most innings any endurance allows.
inline constexpr int kMostInnings = 9;

// The innings a pitcher of this endurance may pitch: the endurance itself,
// kept to 1 to 9.
int InningsOfEndurance(int16_t endurance);

class PitchingWatch final : public GameView {
 public:
  // `staff` is the caller's staff as the game begins.
  PitchingWatch(GameView& inner, const club::Staff& staff);

  // The staff the game began with, each pitcher's line of the game added,
  // the decisions of a finished game given and the starter marked (once he
  // has faced a batter). `forfeited`: the caller gives the game up now;
  // the pitcher in the game takes the loss. The staff's slots must be as
  // they were when the game began.
  void Store(club::Staff& staff, bool forfeited = false) const;

  // What each slot's pitcher did in the game so far, without decisions.
  const std::array<club::PitchingFigures, club::kClubSize>& lines() const { return lines_; }
  int starter() const { return starter_; }
  // Who faced a batter in the game, slot index by slot index.
  const std::array<bool, club::kClubSize>& appeared() const { return appeared_; }

  void ShowField() override { inner_.ShowField(); }
  void ShowClubNames() override { inner_.ShowClubNames(); }
  void DrawFielders(bool computerAtBat) override { inner_.DrawFielders(computerAtBat); }
  int32_t MinutesLeft() override { return inner_.MinutesLeft(); }
  void ShowCount(int16_t balls, int16_t strikes, int16_t outs) override {
    inner_.ShowCount(balls, strikes, outs);
  }
  void ShowBatter(const Batter& batter, int orderPosition, bool computerAtBat) override;
  void FlushInput() override { inner_.FlushInput(); }
  Pitch ChoosePitch() override { return inner_.ChoosePitch(); }
  Swing ChooseSwing(bool anyBaseOccupied) override { return inner_.ChooseSwing(anyBaseOccupied); }
  bool OfferSteal(StealBase steal) override { return inner_.OfferSteal(steal); }
  void ShowSafe() override { inner_.ShowSafe(); }
  void DrawRunners(const Bases& bases) override { inner_.DrawRunners(bases); }
  void EraseBaseMarkers() override { inner_.EraseBaseMarkers(); }
  void ShowPlayMessage(Play play) override;
  void UpdateScoreboard(const ScoreboardUpdate& update) override;
  void ClearField(bool computerAtBatNext) override;
  void ShowGameOver(bool callerWon) override;
  void ShowRainOut(RainOutVerdict verdict) override;
  void ShowHitterTypeError() override { inner_.ShowHitterTypeError(); }

 private:
  enum class Result { kNone, kWon, kLost };
  void HalfInningEnded(const ScoreboardUpdate& update);

  GameView& inner_;
  club::Staff start_;
  int starter_ = 0;
  int current_ = 0;
  int nextReliever_ = club::kStartingPitchers;
  std::array<club::PitchingFigures, club::kClubSize> lines_{};
  std::array<bool, club::kClubSize> appeared_{};
  // The other club bats: the caller's pitcher is in the field.
  bool computerAtBat_ = true;
  // The half-inning that ClearField ended, until its final scoreboard.
  bool halfEnded_ = false;
  bool endedHalfWasComputers_ = false;
  // A half-inning of the other club's is to begin: a change may come.
  bool changeDue_ = true;
  int computerRuns_ = 0;
  int callerRuns_ = 0;
  // The caller's pitcher when the caller's club last took the lead, and
  // when the other club last did.
  int leadTakenFor_ = -1;
  int leadTakenAgainst_ = -1;
  Result result_ = Result::kNone;
};

}  // namespace game

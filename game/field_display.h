// The ball game on the caller's screen: the DIAMOND field screen and every
// figure, number and message the game writes on it, in the places and
// colours the field screen leaves for them. FieldDisplay is the GameView the
// game loop draws through; the caller's choices come from the marker menus
// of choice_menus.h.
#pragma once

#include <string>
#include <string_view>

#include "door/door.h"
#include "game/forfeit_hook.h"
#include "game/rules/game_view.h"

namespace game {

class FieldDisplay final : public GameView {
 public:
  // `callerName` is the caller's name as the board gave it; the scoreboard
  // shows its first 15 characters. `forfeit` runs on q or Q in the menus.
  FieldDisplay(door::Door& door, std::string_view callerName, ForfeitHook& forfeit);

  void ShowField() override;
  void ShowClubNames() override;
  void DrawFielders(bool computerAtBat) override;
  int32_t MinutesLeft() override;
  void ShowCount(int16_t balls, int16_t strikes, int16_t outs) override;
  void ShowBatter(const Batter& batter, int orderPosition, bool computerAtBat) override;
  void FlushInput() override;
  Pitch ChoosePitch() override;
  Swing ChooseSwing(bool anyBaseOccupied) override;
  bool OfferSteal(StealBase steal) override;
  void ShowSafe() override;
  void DrawRunners(const Bases& bases) override;
  void EraseBaseMarkers() override;
  void ShowPlayMessage(Play play) override;
  void UpdateScoreboard(const ScoreboardUpdate& update) override;
  void ClearField(bool computerAtBatNext) override;
  void ShowGameOver(bool callerWon) override;
  void ShowRainOut(RainOutVerdict verdict) override;
  // Ends the call through DoorExit.
  void ShowHitterTypeError() override;

 private:
  // A text on row 19 for 18 ticks, then as many blanks.
  void ShowForAMoment(int col, std::string_view text);

  door::Door& door_;
  std::string callerName_;
  ForfeitHook& forfeit_;
};

}  // namespace game

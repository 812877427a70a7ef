// The ball game on the caller's screen: the DIAMOND field screen and every
// figure, number and message the game writes on it, in the places and
// colours the field screen leaves for them. FieldDisplay is the GameView the
// game loop draws through; the caller's choices come from the marker menus
// of choice_menus.h.
#pragma once

#include <string>
#include <string_view>

#include "door/door.h"
#include "game_screens/forfeit_hook.h"
#include "game/rules/game_view.h"

namespace game {

// The computer's own club, the visitors of every game but a challenge.
inline constexpr std::string_view kComputerClubName = "Byte Bombers";

// What the field's top bar says in a game against the Byte Bombers.
inline constexpr std::string_view kBombersTopBar = "Byte Bombers at your ballpark";

// The most characters of the top bar's text the field shows.
inline constexpr size_t kTopBarLength = 30;

// The longest club or caller name the scoreboard shows.
inline constexpr size_t kScoreboardNameLength = 15;

// A name cut to what the scoreboard shows: its first 15 characters,
// without blanks at either end.
std::string ScoreboardName(std::string_view name);

class FieldDisplay final : public GameView {
 public:
  // `callerName` is the caller's name as the board gave it; the scoreboard
  // shows its first 15 characters. `forfeit` runs on q or Q in the menus.
  // `visitorsName` is the visiting club's name as the scoreboard shows it,
  // already fit to show and at most 15 characters; `topBar` says who plays
  // in the field's top bar, fit to show, cut to kTopBarLength.
  FieldDisplay(door::Door& door, std::string_view callerName, ForfeitHook& forfeit,
               std::string_view visitorsName = kComputerClubName,
               std::string_view topBar = kBombersTopBar);

  // In a challenge a rain-out is rescheduled whatever the innings: the
  // rain-out box says so.
  void SetChallenge(bool on) { challenge_ = on; }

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
  bool challenge_ = false;
  // A text on row 19 for 18 ticks, then as many blanks.
  void ShowForAMoment(int col, std::string_view text);

  door::Door& door_;
  std::string callerName_;
  ForfeitHook& forfeit_;
  std::string visitorsName_;
  std::string topBar_;
};

}  // namespace game

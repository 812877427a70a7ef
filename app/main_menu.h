// The main menu: the BASEBALL screen as a hot-key menu, one key letter for
// each of the game's activities, and the farewell box on Q. While the
// league across boards is on, the menu is BASEBALW (BASEBALL with the W
// line; BASEBALL itself when a board has no BASEBALW) and takes W and C
// (Challenge) too.
#pragma once

#include "app/call_texts.h"

namespace door {
class Door;
}

namespace app {

// What the menu's keys start; the call supplies them.
class MenuActions {
 public:
  virtual ~MenuActions() = default;
  virtual void PlayGame() = 0;
  // The game just played was called off without a result.
  virtual bool gameRescheduled() const = 0;
  virtual void SaveClub() = 0;
  virtual void BattingOrder() = 0;
  virtual void LeagueLeaders() = 0;
  virtual void PitchingStaff() = 0;
  // The league across boards is on: the menu takes W for World league.
  virtual bool worldLeagueOn() const { return false; }
  virtual void WorldLeague() {}
  // While the league is on: a game against another board's club. It saves
  // the club itself.
  virtual void Challenge() {}
};

// Runs menu passes until the caller quits; never returns (the quit screen
// ends the call through DoorExit).
[[noreturn]] void MainMenu(door::Door& door, const Colours& colours,
                           MenuActions& actions);

// The farewell box, then DoorExit.
[[noreturn]] void QuitScreen(door::Door& door, const Colours& colours);

// The farewell box on a cleared screen, left a moment for the caller to
// read: every call the caller ends himself ends with it.
void ShowFarewell(door::Door& door, const Colours& colours);

}  // namespace app

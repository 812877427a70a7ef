// The main menu and the quit screen. Each pass clears the screen, shows the
// menu file and acts on its hot key; every activity returns to a new pass.
#include "app/main_menu.h"

#include <string>

#include "app/title_and_bulletin.h"
#include "door/door.h"
#include "door/file_exists.h"
#include "door/text.h"

namespace app {

namespace {
// A game needs at least 12 minutes left.
constexpr int kMinutesForAGame = 11;

// True when a game may start; otherwise the caller is told so.
bool TimeForAGame(door::Door& door, const Colours& c) {
  int32_t minutes = door.DoorMinutesLeft();
  if (minutes > kMinutesForAGame) {
    door.DoorPrint(c.reset);
    return true;
  }
  door.DoorPrint(c.reset + c.bold + c.yellow);
  door.DoorLocate(23, 1);
  door.DoorPrint(door.CenterText("Sorry, not enough time left to start a game."));
  door.DoorGetKey();
  return false;
}

void PlayIfTimeAllows(door::Door& door, const Colours& c,
                      MenuActions& actions) {
  if (TimeForAGame(door, c)) actions.PlayGame();
  if (!actions.gameRescheduled()) actions.SaveClub();
}
}  // namespace

void MainMenu(door::Door& door, const Colours& c, MenuActions& actions) {
  for (;;) {
    door.DoorPrint(c.reset);
    door.DoorClearScreen();
    std::string key;
    const bool world = actions.worldLeagueOn();
    // The menu that lists W, in whichever of its two forms the board has.
    const bool worldMenu =
        world && (door::FileExists("BASEBALW.ANS") || door::FileExists("BASEBALW.ASC"));
    door.DoorShowFile(worldMenu ? "BASEBALW" : "BASEBALL", world ? "PBLIQRWC" : "PBLIQR", key,
                      0);
    if (key.empty()) {
      // Without a menu file there is no hot-key wait; the caller still
      // picks by key, and the idle and carrier watch keep running.
      key = door.DoorGetKey();
      door::UpperInPlace(key);
    }
    if (key == "P") {
      PlayIfTimeAllows(door, c, actions);
    } else if (key == "B") {
      door.DoorPrint(c.reset);
      actions.BattingOrder();
    } else if (key == "L") {
      actions.LeagueLeaders();
    } else if (key == "I") {
      app::ShowBulletin(door);
    } else if (key == "R") {
      door.DoorPrint(c.reset);
      actions.PitchingStaff();
    } else if (key == "W" && world) {
      actions.WorldLeague();
    } else if (key == "C" && world) {
      if (TimeForAGame(door, c)) actions.Challenge();
    } else if (key == "Q") {
      QuitScreen(door, c);
    }
  }
}

void QuitScreen(door::Door& door, const Colours& c) {
  ShowFarewell(door, c);
  door.DoorExit("the caller quit");
}

void ShowFarewell(door::Door& door, const Colours& c) {
  door.DoorPrint(c.reset);
  door.DoorClearScreen();
  // The box on blue, raised in a light from the top left: top and left
  // edges bright green, bottom and right edges black. Every piece sets its
  // colours from the reset, and the colours are reset after the texts, so
  // the lines that follow the box as the call ends are on black.
  const std::string lit = c.reset + c.bold + c.green + c.onBlue;
  const std::string edge = c.reset + c.black + c.onBlue;
  const std::string line(23, '\xC4');
  const std::string blanks(23, ' ');
  door.DoorLocate(9, 28);
  door.DoorPrint(lit + "\xDA" + line + edge + "\xBF");
  for (int row = 10; row <= 14; ++row) {
    door.DoorLocate(row, 28);
    door.DoorPrint(lit + "\xB3" + blanks + edge + "\xB3");
  }
  door.DoorLocate(15, 28);
  door.DoorPrint(lit + "\xC0" + edge + line + "\xD9");
  door.DoorPrint(c.reset + c.bold + c.yellow + c.onBlue);
  // The two texts centred in the box, a row apart.
  door.DoorLocate(11, 30);
  door.DoorPrint("Thank you for playing");
  door.DoorLocate(13, 34);
  door.DoorPrint("'QZ' BASEBALL");
  door.DoorPrint(c.reset);
  door.DelayTicks(36);
}

}  // namespace app

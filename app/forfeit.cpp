// The forfeit prompt.
#include "app/forfeit.h"

#include <string>

#include "app/call_texts.h"
#include "app/main_menu.h"
#include "door/door.h"
#include "door/text.h"

namespace app {

namespace {

constexpr int kPromptRow = 23;
constexpr const char* kReset = "\x1b[0m";
constexpr const char* kBold = "\x1b[1m";
constexpr const char* kRed = "\x1b[31m";
constexpr const char* kYellow = "\x1b[33m";
constexpr const char* kBlue = "\x1b[34m";
constexpr const char* kWhite = "\x1b[37m";
constexpr const char* kOnBlue = "\x1b[44m";

void BlankPromptRow(door::Door& door) {
  door.DoorLocate(kPromptRow, 2);
  door.DoorPrint(std::string(78, ' '));
}

// "Y" or "N", whichever the caller presses first in either case.
std::string YesOrNo(door::Door& door) {
  for (;;) {
    std::string key = door.DoorGetKey();
    door::UpperInPlace(key);
    if (key == "Y" || key == "N") return key;
  }
}

}  // namespace

void ConfirmForfeit(door::Door& door, club::ClubData& data,
                    const std::function<bool()>& save) {
  const std::string yellow = kYellow;
  const std::string blue = kBlue;
  door.DoorPrint(std::string(kReset) + kBold + kYellow);
  door.DoorLocate(kPromptRow, 14);
  door.DoorPrint("Are you sure (" + blue + "Y" + yellow + "/" + blue + "N" +
                 yellow + ") - forfeiture will result in a loss");
  if (YesOrNo(door) == "Y") {
    ++data.currentUser.losses;
    door.Log().Write("forfeit: the game counts as a loss");
    bool saved = save();
    BlankPromptRow(door);
    door.DoorLocate(kPromptRow, 2);
    if (!saved) {
      door.Log().Write("forfeit: the loss could not be recorded");
      door.DoorPrint(std::string(kReset) + kBold + kRed +
                     "Your loss could not be recorded. " + kYellow);
    }
    door.DoorPrint("press a key to exit to the board");
    door.DoorGetKey();
    // The game asks for ANSI: the farewell is drawn in colour.
    ShowFarewell(door, AnsiColours());
    door.DoorExit("the caller forfeited the game");
  }
  BlankPromptRow(door);
  door.DoorPrint(std::string(kReset) + kBold + kWhite + kOnBlue);
}

}  // namespace app

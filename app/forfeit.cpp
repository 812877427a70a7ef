// The forfeit prompt.
#include "app/forfeit.h"

#include <string>

#include "app/call_texts.h"
#include "app/main_menu.h"
#include "door/clock.h"
#include "door/door.h"
#include "door/exit_status.h"
#include "door/text.h"
#include "records/figure_limits.h"

namespace app {

namespace {

// The question and both outcomes share one screen row. A confirmed forfeit leaves through
// DoorExit, which does not return, so the clean-up at the bottom runs for N alone.
constexpr int kPromptRow = 23;
constexpr const char* kReset = "\x1b[0m";
constexpr const char* kBold = "\x1b[1m";
constexpr const char* kRed = "\x1b[31m";
constexpr const char* kYellow = "\x1b[33m";
constexpr const char* kBlue = "\x1b[34m";
constexpr const char* kWhite = "\x1b[37m";
constexpr const char* kOnBlue = "\x1b[44m";

// Covers columns 2 to 79 in the current colours and leaves the cursor after them, so text that
// follows needs its own DoorLocate.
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

// The save, tried again once a door second until it succeeds or the time
// is up; "" when it succeeded, else why the last try failed. The door's
// clock is slept on directly: the pauses of the door would end the call at
// a lost carrier or a stop signal and drop the loss unsaid. The caller is
// asked to wait; should that end the call (its time, a stop signal), the
// tries go on and `callOver` is set.
std::string SaveWithRetries(door::Door& door, const std::function<std::string()>& save,
                            bool& callOver) {
  std::string failure = save();
  if (failure.empty()) return failure;
  door.Log().Write("forfeit: the loss could not be saved (" + failure + "): trying again for " +
                   std::to_string(kForfeitSaveSeconds) + " seconds");
  try {
    BlankPromptRow(door);
    door.DoorLocate(kPromptRow, 2);
    door.DoorPrint(std::string(kReset) + kBold + kYellow + "Saving your loss, please wait...");
  } catch (const door::CallEnded&) {
    callOver = true;
  }
  door::Clock& clock = door.clock();
  const int64_t start = clock.NowNs();
  for (int second = 1; second <= kForfeitSaveSeconds; ++second) {
    const int64_t next = start + door::NsOfTick(door::kTicksPerDoorSecond * int64_t{second});
    while (clock.NowNs() < next) clock.SleepUntilNs(next);
    failure = save();
    if (failure.empty()) {
      door.Log().Write("forfeit: the loss saved on trying again");
      return failure;
    }
  }
  return failure;
}

}  // namespace

LossNotSaved::LossNotSaved(std::string why)
    : door::CallEnded(door::exit_status::kLossNotSaved), why_(std::move(why)) {}

void ConfirmForfeit(door::Door& door, club::ClubData& data,
                    const std::function<std::string()>& save) {
  const std::string yellow = kYellow;
  const std::string blue = kBlue;
  door.DoorPrint(std::string(kReset) + kBold + kYellow);
  door.DoorLocate(kPromptRow, 14);
  door.DoorPrint("Are you sure (" + blue + "Y" + yellow + "/" + blue + "N" +
                 yellow + ") - forfeiture will result in a loss");
  if (YesOrNo(door) == "Y") {
    records::AddWhole({{data.currentUser.losses, 1}});
    door.Log().Write("forfeit: the game counts as a loss");
    bool callOver = false;
    const std::string failure = SaveWithRetries(door, save, callOver);
    if (failure.empty()) {
      if (callOver) throw door::CallEnded(door::exit_status::kCallEnded);
      BlankPromptRow(door);
      door.DoorLocate(kPromptRow, 2);
      door.DoorPrint("press a key to exit to the board");
      door.DoorGetKey();
      // The game asks for ANSI: the farewell is drawn in colour.
      ShowFarewell(door, AnsiColours());
      door.DoorExit("the caller forfeited the game");
    }
    // Kept until the log can be written: a later line of the call, such as
    // its end, writes it first.
    door.Log().WriteOrKeep("forfeit: the loss could not be recorded (" + failure + ")");
    if (callOver) throw LossNotSaved(failure);
    try {
      BlankPromptRow(door);
      door.DoorLocate(kPromptRow, 2);
      door.DoorPrint(std::string(kReset) + kBold + kRed +
                     "Your loss could not be recorded. " + kYellow +
                     "press a key to exit to the board");
      door.DoorGetKey();
      door.DoorExit("the caller forfeited the game, but the loss could not be saved",
                    door::exit_status::kLossNotSaved);
    } catch (const door::CallEnded&) {
      // The call ends here whatever ended it meanwhile (a hang-up, the
      // time, a stop signal).
    }
    throw LossNotSaved(failure);
  }
  BlankPromptRow(door);
  door.DoorPrint(std::string(kReset) + kBold + kWhite + kOnBlue);
}

}  // namespace app

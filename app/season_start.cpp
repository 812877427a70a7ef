// The season start of every call, as the caller sees it. The computer club
// is reset by the botnine program when one of its batters has passed 622 at
// bats; whatever botnine does, the club is read again from BOTNINE.DAT
// afterwards. The clubs themselves are club/'s: this file only tells the
// caller what happens to them.
#include "app/season_start.h"

#include <string>

#include "club/new_club.h"
#include "club/run_botnine.h"
#include "door/door.h"
#include "game/rules/random.h"

namespace app {

using club::ClubData;

namespace {
void ResetComputerSeason(door::Door& door, const std::filesystem::path& gameDir,
                         ClubData& data) {
  door.DoorPrint("\x1b[1m\x1b[33m");
  door.DoorPrintLine(door.CenterText("Wait... computer's season has ended!"));
  door.DoorPrintLine(door.CenterText("Resetting computer team stats."));
  // The call goes on whatever botnine did; the sysop learns of a failure.
  if (!club::RunBotnine(club::BotninePath(), gameDir)) {
    door.Log().Write("error: botnine (beside ballgame) could not reset the computer club; "
                     "the next call tries again");
  }
  club::LoadComputerClub(gameDir, data);
  door.DoorNewLines(2);
  door.DoorPrint(door.CenterText("Maintenence complete!"));
  door.DelayTicks(18);
  door.DoorClearScreen();
}
}  // namespace

void StartSeasonAndClub(door::Door& door, const std::filesystem::path& gameDir,
                        std::string_view callerName, game::RandomSource& random,
                        ClubData& data) {
  // The computer club, reset when its season is over.
  club::MakeComputerClubIfMissing(gameDir);
  club::LoadComputerClub(gameDir, data);
  if (club::SeasonOver(data.computerClub)) ResetComputerSeason(door, gameDir, data);

  // The caller's club, found or created.
  if (club::LoadCallerClub(gameDir, callerName, data)) {
    door.DoorLocate(16, 1);
    door.DoorPrint(door.CenterText(" Welcome back " + door.Shown(callerName) + " "));
  } else {
    random.Reseed();
    door.DoorLocate(15, 1);
    door.DoorPrint("\x1b[5m\x1b[31mWait... Creating new team!");
    door.DoorPrint("\x1b[0m");
    club::CreateNewClub(gameDir, callerName, [&] { return random.Uniform(); },
                       data);
    door.Log().Write("new club: from record " +
                     std::to_string(data.currentUser.clubBaseRecord));
    door.DoorLocate(16, 1);
    door.DoorPrint(
        "\x1b[1m\x1b[34mYour new club has been created - you might want to "
        "change the batting order");
  }

  // The greeting waits for a key.
  door.DoorPrint("\x1b[1m\x1b[37m");
  door.DoorLocate(18, 1);
  door.DoorPrint(door.CenterText("press any key"));
  door.DoorGetKey();
  door.DoorPrint("\x1b[0m");
}

}  // namespace app

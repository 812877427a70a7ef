// The start-up step of every call. The computer club is reset by the
// botnine program when one of its batters has passed 622 at bats; whatever
// botnine does, the club is read again from BOTNINE.DAT afterwards.
#include "league/season_start.h"

#include <string>

#include "app/club/new_club.h"
#include "app/club/run_botnine.h"
#include "app/records/record_file.h"
#include "door/door.h"
#include "game/rules/random.h"
#include "league/title_and_bulletin.h"

namespace league {

namespace {
void ResetComputerSeason(door::Door& door, const std::filesystem::path& gameDir,
                         app::ClubData& data) {
  door.DoorPrint("\x1b[1m\x1b[33m");
  door.DoorPrintLine(door.CenterText("Wait... computer's season has ended!"));
  door.DoorPrintLine(door.CenterText("Resetting computer team stats."));
  app::RunBotnine(app::BotninePath(), gameDir);
  app::LoadComputerClub(gameDir, data);
  door.DoorNewLines(2);
  door.DoorPrint(door.CenterText("Maintenence complete!"));
  door.DelayTicks(18);
  door.DoorClearScreen();
}
bool ComputerClubMissing(const std::filesystem::path& gameDir) {
  app::RecordFile<app::BatterRecord> botnine(gameDir / app::kBotnineFile);
  bool missing = botnine.RecordCount() < app::kClubSize;
  botnine.Close();
  return missing;
}

// A game directory without a whole computer club (a fresh install, a lost
// file) would give nine nameless batters of no hitter type, and the first
// pitch would end the call with an error: botnine writes the club first.
// Without botnine (or when it fails) the call cannot be played.
void MakeComputerClubIfMissing(const std::filesystem::path& gameDir) {
  if (!ComputerClubMissing(gameDir)) return;
  app::RunBotnine(app::BotninePath(), gameDir);
  if (ComputerClubMissing(gameDir)) {
    throw app::DataFileError(
        std::string(app::kBotnineFile) +
        ": the computer club is missing or short, and botnine (beside ballgame) could not "
        "write it");
  }
}

}  // namespace

void StartSeasonAndClub(door::Door& door, const std::filesystem::path& gameDir,
                        std::string_view callerName, game::RandomSource& random,
                        app::ClubData& data) {
  // Steps 1-3: title, computer club, season reset.
  door.DoorClearScreen();
  ShowTitle(door);
  door.DoorPrint("\x1b[0m");
  MakeComputerClubIfMissing(gameDir);
  app::LoadComputerClub(gameDir, data);
  if (app::SeasonOver(data.computerClub)) ResetComputerSeason(door, gameDir, data);

  // Steps 4-6: the caller's club, found or created.
  if (app::LoadCallerClub(gameDir, callerName, data)) {
    door.DoorLocate(16, 1);
    door.DoorPrint(door.CenterText(" Welcome back " + door.Shown(callerName) + " "));
  } else {
    random.Reseed();
    door.DoorLocate(15, 1);
    door.DoorPrint("\x1b[5m\x1b[31mWait... Creating new team!");
    door.DoorPrint("\x1b[0m");
    app::CreateNewClub(gameDir, callerName, [&] { return random.Uniform(); },
                       data);
    door.DoorLocate(16, 1);
    door.DoorPrint(
        "\x1b[1m\x1b[34mYour new club has been created - you might want to "
        "change the batting order");
  }

  // Step 7: the greeting waits for a key.
  door.DoorPrint("\x1b[1m\x1b[37m");
  door.DoorLocate(18, 1);
  door.DoorPrint(door.CenterText("press any key"));
  door.DoorGetKey();
  door.DoorPrint("\x1b[0m");
}

}  // namespace league

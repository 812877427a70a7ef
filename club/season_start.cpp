// The season start of every call. The computer club is reset by the
// botnine program when one of its batters has passed 622 at bats; whatever
// botnine does, the club is read again from BOTNINE.DAT afterwards.
#include "club/season_start.h"

#include <string>

#include "club/new_club.h"
#include "club/run_botnine.h"
#include "door/door.h"
#include "game/rules/random.h"
#include "records/record_file.h"

namespace club {

namespace {
void ResetComputerSeason(door::Door& door, const std::filesystem::path& gameDir,
                         ClubData& data) {
  door.DoorPrint("\x1b[1m\x1b[33m");
  door.DoorPrintLine(door.CenterText("Wait... computer's season has ended!"));
  door.DoorPrintLine(door.CenterText("Resetting computer team stats."));
  // The call goes on whatever botnine did; the sysop learns of a failure.
  if (!RunBotnine(BotninePath(), gameDir)) {
    door.Log().Write("error: botnine (beside ballgame) could not reset the computer club; "
                     "the next call tries again");
  }
  LoadComputerClub(gameDir, data);
  door.DoorNewLines(2);
  door.DoorPrint(door.CenterText("Maintenence complete!"));
  door.DelayTicks(18);
  door.DoorClearScreen();
}
bool ComputerClubMissing(const std::filesystem::path& gameDir) {
  records::RecordFile<records::BatterRecord> botnine(gameDir / records::kBotnineFile);
  bool missing = botnine.RecordCount() < kClubSize;
  botnine.Close();
  return missing;
}

// A game directory without a whole computer club (a fresh install, a lost
// file) would give nine nameless batters of no hitter type, and the first
// pitch would end the call with an error: botnine writes the club first.
// Without botnine (or when it fails) the call cannot be played.
void MakeComputerClubIfMissing(const std::filesystem::path& gameDir) {
  if (!ComputerClubMissing(gameDir)) return;
  RunBotnine(BotninePath(), gameDir);
  if (ComputerClubMissing(gameDir)) {
    throw records::DataFileError(
        std::string(records::kBotnineFile) +
        ": the computer club is missing or short, and botnine (beside ballgame) could not "
        "write it");
  }
}

}  // namespace

void StartSeasonAndClub(door::Door& door, const std::filesystem::path& gameDir,
                        std::string_view callerName, game::RandomSource& random,
                        ClubData& data) {
  // The computer club, reset when its season is over.
  MakeComputerClubIfMissing(gameDir);
  LoadComputerClub(gameDir, data);
  if (SeasonOver(data.computerClub)) ResetComputerSeason(door, gameDir, data);

  // The caller's club, found or created.
  if (LoadCallerClub(gameDir, callerName, data)) {
    door.DoorLocate(16, 1);
    door.DoorPrint(door.CenterText(" Welcome back " + door.Shown(callerName) + " "));
  } else {
    random.Reseed();
    door.DoorLocate(15, 1);
    door.DoorPrint("\x1b[5m\x1b[31mWait... Creating new team!");
    door.DoorPrint("\x1b[0m");
    CreateNewClub(gameDir, callerName, [&] { return random.Uniform(); },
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

}  // namespace club

// The season start of every call, as the caller sees it. The computer club
// is reset by the botnine program when one of its batters has passed 622 at
// bats; whatever botnine does, the club is read again from BOTNINE.DAT
// afterwards. The clubs themselves are club/'s: this file only tells the
// caller what happens to them.
#include "app/season_start.h"

#include <string>
#include <string_view>

#include "club/new_club.h"
#include "club/run_botnine.h"
#include "door/clock.h"
#include "door/door.h"
#include "door/window_frames.h"
#include "game/rules/random.h"

namespace app {

using club::ClubData;

namespace {
// The box the new club is made in, in the middle of a screen of its own.
void MakingClubScreen(door::Door& door) {
  constexpr std::string_view kWait = "Wait... Creating new team!";
  constexpr std::string_view kWhat = "nine batters and nine pitchers";
  constexpr int kInner = 40;
  constexpr int kLeft = (80 - kInner - 2) / 2 + 1;
  door.DoorClearScreen();
  door::Wind(door, 10, 14, kLeft, kInner, door::frame::kDouble, "\x1b[1;36m", "\x1b[44m", 0);
  door.DoorPrint("\x1b[0;1;33;44m");
  door.DoorLocate(12, kLeft + 1 + (kInner - static_cast<int>(kWait.size())) / 2);
  door.DoorPrint(kWait);
  door.DoorPrint("\x1b[0;36;44m");
  door.DoorLocate(13, kLeft + 1 + (kInner - static_cast<int>(kWhat.size())) / 2);
  door.DoorPrint(kWhat);
}

void ResetComputerSeason(door::Door& door, const std::filesystem::path& gameDir,
                         ClubData& data) {
  door.DoorClearScreen();
  door.DoorLocate(11, 1);
  door.DoorPrint("\x1b[0m\x1b[1m\x1b[33m");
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
  door.DelayTicks(door::kTicksPerDoorSecond);
  door.DoorClearScreen();
}
}  // namespace

bool StartSeasonAndClub(door::Door& door, const std::filesystem::path& gameDir,
                        std::string_view callerName, game::RandomSource& random,
                        ClubData& data) {
  // The computer club, reset when its season is over.
  club::MakeComputerClubIfMissing(gameDir);
  club::LoadComputerClub(gameDir, data);
  if (club::SeasonOver(data.computerClub)) ResetComputerSeason(door, gameDir, data);

  // The caller's club, found or created.
  if (club::LoadCallerClub(gameDir, callerName, data)) return false;
  random.Reseed();
  MakingClubScreen(door);
  club::CreateNewClub(gameDir, callerName, [&] { return random.Uniform(); }, data);
  door.Log().Write("new club: from record " + std::to_string(data.currentUser.clubBaseRecord));
  door.DoorPrint("\x1b[0m");
  door.DoorClearScreen();
  return true;
}

}  // namespace app

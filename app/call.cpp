// The call after its texts are known: start-up from DoorInit on, and the
// actions the main menu starts, over the call's club data.
#include "app/call.h"

#include <optional>
#include <string>
#include <string_view>

#include "app/club/club_files.h"
#include "app/door_tables.h"
#include "app/forfeit.h"
#include "app/main_menu.h"
#include "app/pitching_staff.h"
#include "app/records/record_file.h"
#include "door/door.h"
#include "game/forfeit_hook.h"
#include "game/play_game_screen.h"
#include "game/rules/random.h"
#include "league/batting_order.h"
#include "league/league_leaders.h"
#include "league/season_start.h"

namespace app {

namespace {

// A data file that cannot be used is reported on the caller's screen and
// the sysop's status line, and the caller goes back to the menu.
void ReportFileFailure(door::Door& door, const DataFileError& error,
                       std::string_view sorry) {
  door.StatusMessage(error.what());
  door.DoorPrint("\x1b[0m\x1b[1m\x1b[31m");
  door.DoorLocate(23, 1);
  door.DoorPrint(door.CenterText(sorry));
  door.DoorPrint("\x1b[0m");
  door.DelayTicks(54);
}

// The club stays in memory for a later save.
void ReportSaveFailure(door::Door& door, const DataFileError& error) {
  ReportFileFailure(door, error, "Sorry, your club could not be saved right now.");
}

class CallActions final : public MenuActions, public game::ForfeitHook {
 public:
  CallActions(door::Door& door, const PreparedCall& prepared,
              game::RandomSource& random, std::filesystem::path gameDir,
              ClubData& data)
      : door_(door),
        prepared_(prepared),
        random_(random),
        gameDir_(std::move(gameDir)),
        data_(data) {}

  void PlayGame() override {
    gameRescheduled_ =
        game::PlayBallGame(door_, data_, prepared_.texts.callerName,
                           prepared_.eoOption, random_, *this);
  }
  bool gameRescheduled() const override { return gameRescheduled_; }
  void SaveClub() override { Save(); }
  // False when the club could not be saved (the caller and sysop are told).
  bool Save() {
    try {
      app::SaveClub(gameDir_, data_, prepared_.texts.callerName);
      return true;
    } catch (const DataFileError& error) {
      door_.Log().Write(std::string("save failed: ") + error.what());
      ReportSaveFailure(door_, error);
      return false;
    }
  }
  void BattingOrder() override {
    league::BattingOrderEditor(door_, data_.userClub, [this] { SaveClub(); });
  }
  void LeagueLeaders() override {
    try {
      league::LeagueLeaders(door_, gameDir_);
    } catch (const DataFileError& error) {
      ReportFileFailure(door_, error, "Sorry, the league leaders cannot be shown right now.");
    }
  }
  void PitchingStaff() override {
    PitchingStaffScreen(door_, data_.userStaff, [this] { SaveClub(); });
  }
  // q or Q in one of the game's menus.
  void ConfirmForfeit() override {
    app::ConfirmForfeit(door_, data_, [this] { return Save(); });
  }

 private:
  door::Door& door_;
  const PreparedCall& prepared_;
  game::RandomSource& random_;
  std::filesystem::path gameDir_;
  ClubData& data_;
  bool gameRescheduled_ = false;
};

}  // namespace

void RunCall(door::Door& door, const PreparedCall& prepared,
             const CommSettings& comm, game::RandomSource& random,
             const std::filesystem::path& gameDir, std::vector<std::string>* sysopLines) {
  // Steps 8-11: the door's tables, then the door itself.
  // A save or new club that a killed node left half written is finished
  // (or, never begun, dropped) first of all, before the line is even used
  // and before anything reads the clubs; a failure is told once the door
  // can tell it.
  std::optional<DataFileError> recoveryFailure;
  try {
    switch (RecoverClubFiles(gameDir)) {
      case JournalState::kWhole:
        door.Log().Write("finished the club change a stopped node left in BALLGAME.JNL");
        break;
      case JournalState::kTorn:
        door.Log().Write("dropped the torn BALLGAME.JNL of a stopped node; no record was written");
        break;
      case JournalState::kNone:
        break;
    }
  } catch (const DataFileError& error) {
    recoveryFailure = error;
  }

  // The name and city in the door's messages and status row are shown,
  // never obeyed; the caller is still found by the name as given.
  CallTexts shownTexts = prepared.texts;
  shownTexts.callerName = door.Shown(prepared.texts.callerName);
  shownTexts.callerCity = door.Shown(prepared.texts.callerCity);
  door.DoorInit(BuildMessageTable(shownTexts, prepared.colours),
                BuildSettingsTable(), comm.flowControl, comm.irq);

  // Step 12: a caller without ANSI is sent back.
  if (prepared.texts.ansiFlag != "1") {
    door.DoorClearScreen();
    door.DoorPrintLine("Sorry, but you need ANSI to play this game.");
    door.DoorPrintLine("");
    door.DelayTicks(36);
    door.DoorExit();
  }

  // Steps 13-16: the clubs, then the main menu.
  ClubData data;
  try {
    if (recoveryFailure) throw *recoveryFailure;
    league::StartSeasonAndClub(door, gameDir, prepared.texts.callerName,
                               random, data);
  } catch (const DataFileError& error) {
    door.Log().Write(std::string("the game's files cannot be used: ") + error.what());
    if (sysopLines != nullptr) sysopLines->push_back(error.what());
    door.StatusMessage(error.what());
    door.DoorPrint("\x1b[0m\x1b[1m\x1b[31m\r\n");
    door.DoorPrintLine(door.CenterText(
        "Sorry, the game's files cannot be used right now. Please call again."));
    door.DoorPrint("\x1b[0m");
    door.DelayTicks(72);
    door.DoorExit();
  }
  CallActions actions(door, prepared, random, gameDir, data);
  MainMenu(door, prepared.colours, actions);
}

}  // namespace app

// The call after its texts are known: start-up from DoorInit on, and the
// actions the main menu starts, over the call's club data.
#include "app/call.h"

#include <time.h>

#include <cstdio>

#include <optional>
#include <string>
#include <string_view>

#include "challenge/challenge_answer.h"
#include "challenge/challenge_news.h"
#include "challenge/challenge_visit.h"
#include "challenge/challenge_mail.h"
#include "challenge/pending_result.h"
#include "club/club_files.h"
#include "app/door_tables.h"
#include "app/forfeit.h"
#include "app/game_settings.h"
#include "app/main_menu.h"
#include "app/season_start.h"
#include "app/title_and_bulletin.h"
#include "door/door.h"
#include "door/exit_status.h"
#include "door/shown_name.h"
#include "game_screens/forfeit_hook.h"
#include "game_screens/play_game_screen.h"
#include "game/rules/random.h"
#include "interbbs/interbbs_config.h"
#include "world/world_league.h"
#include "league/league_leaders.h"
#include "records/record_file.h"
#include "roster/batting_order.h"
#include "roster/pitching_staff.h"

namespace app {

namespace {

// A data file that cannot be used is reported on the caller's screen and
// the sysop's status line, and the caller goes back to the menu.
void ReportFileFailure(door::Door& door, const records::DataFileError& error,
                       std::string_view sorry) {
  door.StatusMessage(error.what());
  door.DoorPrint("\x1b[0m\x1b[1m\x1b[31m");
  door.DoorLocate(23, 1);
  door.DoorPrint(door.CenterText(sorry));
  door.DoorPrint("\x1b[0m");
  door.DelayTicks(54);
}

// The won-lost record a save leaves in USER.LST.
std::string RecordText(const records::UserRecord& user) {
  return std::to_string(user.wins) + " won, " + std::to_string(user.losses) + " lost";
}

// The club stays in memory for a later save.
void ReportSaveFailure(door::Door& door, const std::string& failure) {
  ReportFileFailure(door, records::DataFileError(failure),
                    "Sorry, your club could not be saved right now.");
}

class CallActions final : public MenuActions, public game::ForfeitHook {
 public:
  CallActions(door::Door& door, const PreparedCall& prepared,
              game::RandomSource& random, std::filesystem::path gameDir,
              club::ClubData& data, challenge::RosterSource& rosters,
              const GameSettings& settings)
      : door_(door),
        prepared_(prepared),
        random_(random),
        gameDir_(std::move(gameDir)),
        data_(data),
        saved_(data),
        rosters_(rosters),
        settings_(settings),
        resultMail_(gameDir_) {}

  void PlayGame() override {
    try {
      gameRescheduled_ =
          game::PlayBallGame(door_, data_, prepared_.texts.callerName,
                             prepared_.eoOption, random_, *this, settings_.pitching);
    } catch (const door::CallEnded&) {
      // The call ended inside the game for a reason the log just gave; a
      // forfeit told its own.
      if (!forfeited_) {
        door_.Log().Write("game against the Byte Bombers dropped with the call: nothing of it "
                          "counts (no figure, win or loss saved)");
      }
      throw;
    }
  }
  bool gameRescheduled() const override { return gameRescheduled_; }
  void SaveClub() override { Save(); }
  // False when the club could not be saved (the caller and sysop are told).
  bool Save() {
    const std::string failure = TrySave();
    if (failure.empty()) return true;
    door_.Log().Write("club not saved: " + failure);
    ReportSaveFailure(door_, failure);
    return false;
  }
  // The save, telling the log what it saved: "" when it did, else why not.
  std::string TrySave() {
    try {
      const club::SavedClub saved =
          club::SaveClub(gameDir_, data_, saved_, prepared_.texts.callerName);
      if (saved.recordKept) {
        door_.Log().Write("club saved: " + RecordText(data_.currentUser));
      } else {
        door_.Log().Write("club saved, but no USER.LST record carries the caller's name: "
                          "the won-lost record (" + RecordText(data_.currentUser) +
                          ") is not kept");
      }
      if (saved.computerSeasonBegun) {
        door_.Log().Write("botnine began a new season of the computer club during the call: "
                          "the call's figures for the old season's computer club are dropped");
      }
      return {};
    } catch (const records::DataFileError& error) {
      return error.what();
    }
  }
  void BattingOrder() override {
    roster::BattingOrderEditor(door_, data_.userClub, [this] { SaveClub(); });
  }
  void LeagueLeaders() override {
    try {
      league::LeagueLeaders(door_, gameDir_, prepared_.texts.callerName, settings_.pitching);
    } catch (const records::DataFileError& error) {
      door_.Log().Write(std::string("error: ") + error.what());
      ReportFileFailure(door_, error, "Sorry, the league leaders cannot be shown right now.");
    }
  }
  bool worldLeagueOn() const override { return interbbs::LeagueIsOn(gameDir_); }
  void WorldLeague() override {
    world::WorldLeague(door_, gameDir_, ::time(nullptr), challenge::ChallengeRecords(gameDir_),
                       prepared_.texts.callerName);
  }
  void Challenge() override {
    challenge::VisitSetup setup;
    setup.gameDir = gameDir_;
    setup.callerName = prepared_.texts.callerName;
    setup.eoOption = prepared_.eoOption;
    setup.keepPitching = settings_.pitching;
    setup.rosters = &rosters_;
    setup.mail = &resultMail_;
    setup.save = [this] { return Save(); };
    setup.saveAfterCall = [this] {
      const std::string failure = TrySave();
      if (!failure.empty()) door_.Log().Write("club not saved: " + failure);
      return failure.empty();
    };
    setup.now = [] { return static_cast<int64_t>(::time(nullptr)); };
    challenge::ChallengeVisit visit(std::move(setup), data_);
    challenge_ = &visit;
    visit.Run(door_, *this);
    challenge_ = nullptr;
  }
  void PitchingStaff() override {
    roster::PitchingStaffScreen(door_, data_.userStaff, [this] { SaveClub(); },
                                settings_.pitching);
  }
  // q or Q in one of the game's menus.
  // In a challenge the forfeit's result goes to the defender's board too,
  // written pending before the save and sent once after it; a call that
  // ends before the save is the challenge's to count.
  void ConfirmForfeit() override {
    app::ConfirmForfeit(door_, data_, [this] {
      forfeited_ = true;
      if (challenge_) challenge_->PrepareForfeit(door_);
      std::string failure = TrySave();
      if (failure.empty() && challenge_) challenge_->SendForfeit(door_);
      return failure;
    });
  }

 private:
  door::Door& door_;
  const PreparedCall& prepared_;
  game::RandomSource& random_;
  std::filesystem::path gameDir_;
  club::ClubData& data_;
  // The club data as loaded or as the last save left it: a save writes
  // what the call changed since.
  club::ClubData saved_;
  challenge::RosterSource& rosters_;
  const GameSettings& settings_;
  challenge::LeagueResultMail resultMail_;
  challenge::ChallengeVisit* challenge_ = nullptr;
  bool gameRescheduled_ = false;
  bool forfeited_ = false;
};

}  // namespace

void RunCall(door::Door& door, const PreparedCall& prepared,
             const CommSettings& comm, game::RandomSource& random,
             const std::filesystem::path& gameDir, challenge::RosterSource* rosters) {
  // A save or new club that a killed node left half written is finished
  // (or, never begun, dropped) first of all, before the line is even used
  // and before anything reads the clubs; a failure is told once the door
  // can tell it. Then a challenge result it left pending is kept or
  // dropped as its save landed or not.
  std::optional<records::DataFileError> recoveryFailure;
  try {
    const std::string note = club::RecoveryNote(club::RecoverClubFiles(gameDir));
    if (!note.empty()) door.Log().Write(note);
  } catch (const records::DataFileError& error) {
    recoveryFailure = error;
  }
  if (!recoveryFailure) {
    try {
      for (const std::string& note : challenge::RecoverPendingResults(gameDir)) {
        door.Log().Write(note);
      }
    } catch (const std::runtime_error& error) {
      door.Log().Write(std::string("challenge: ") + error.what());
    }
  }

  // The board's game settings; a line that cannot be used is the sysop's
  // to mend, and the call goes on with that setting at its default.
  const GameSettingsRead settings = ReadGameSettings(gameDir);
  for (const std::string& fault : settings.faults) {
    door.Log().Write("error: " + fault);
    std::fprintf(stderr, "ballgame: %s\n", door::ShownLogText(fault).c_str());
  }

  // The door's tables, then the door itself. The name and city in the
  // door's messages and status row are shown, never obeyed; the caller is
  // still found by the name as given.
  CallTexts shownTexts = prepared.texts;
  shownTexts.callerName = door.Shown(prepared.texts.callerName);
  shownTexts.callerCity = door.Shown(prepared.texts.callerCity);
  door.DoorInit(BuildMessageTable(shownTexts, prepared.colours),
                BuildSettingsTable(), comm.flowControl, comm.irq);

  // A caller without ANSI is sent back.
  if (prepared.texts.ansiFlag != "1") {
    door.DoorClearScreen();
    door.DoorPrintLine("Sorry, but you need ANSI to play this game.");
    door.DoorPrintLine("");
    door.DelayTicks(36);
    door.DoorExit("the caller has no ANSI");
  }

  // The caller's terminal is asked what it wants; its answers are
  // awaited at the first byte that depends on them, the title's art.
  door.ProbeTerminal();

  // The clubs, the title, then the main menu.
  club::ClubData data;
  bool newClub = false;
  try {
    if (recoveryFailure) throw *recoveryFailure;
    newClub = StartSeasonAndClub(door, gameDir, prepared.texts.callerName, random, data);
  } catch (const records::DataFileError& error) {
    door.Log().Write(std::string("error: ") + error.what());
    door.StatusMessage(error.what());
    door.DoorPrint("\x1b[0m\x1b[1m\x1b[31m\r\n");
    door.DoorPrintLine(door.CenterText(
        "Sorry, the game's files cannot be used right now. Please call again."));
    door.DoorPrint("\x1b[0m");
    door.DelayTicks(72);
    door.DoorExit("the game's files cannot be used",
                  door::exit_status::kGameDirectory);
  }
  ShowTitle(door, {prepared.texts.callerName, newClub});
  // What callers of other boards did to the caller's club meanwhile.
  if (interbbs::LeagueIsOn(gameDir)) {
    challenge::ShowChallengeNews(door, gameDir, data.currentUser.userName.Trimmed());
    challenge::ShowChallengeAnswers(door, gameDir, data.currentUser.userName.Trimmed());
  }
  challenge::NoRosters noRosters;
  CallActions actions(door, prepared, random, gameDir, data, rosters ? *rosters : noRosters,
                      settings.settings);
  MainMenu(door, prepared.colours, actions);
}

}  // namespace app

// The field screen's drawing steps: the screen file, club names, fielders
// and runners, the batter panel, the count, the scoreboard, the play
// messages and the notices that end a game.
#include "game_screens/field_display.h"

#include <string>

#include "door/clock.h"
#include "door/exit_status.h"
#include "door/text.h"
#include "door/window_frames.h"
#include "game_screens/choice_menus.h"
#include "game/rules/statistics.h"
#include "game_screens/screen_output.h"
#include "game_screens/wait_any_key.h"

namespace game {
namespace {

using door::IntToText;

constexpr int kMessageRow = 19;
// Under the game-over line; the rain-out box holds its own.
constexpr int kKeyPromptRow = 24;
constexpr std::string_view kPressAnyKey = "Press any key";
constexpr int kMessageTicks = door::kTicksPerDoorSecond;

struct Place {
  int row, col;
};

// Seven fielders stand on the grass, one on the field screen's white patch
// and one on its black patch.
constexpr Place kFieldersOnGrass[] = {{14, 47}, {12, 59}, {14, 70}, {16, 63},
                                      {17, 65}, {17, 52}, {16, 56}};
constexpr Place kFielderOnWhite = {18, 59};
constexpr Place kFielderOnBlack = {21, 59};

// Base 1 first, 2 second, 3 third.
constexpr Place kBasePlaces[] = {{18, 66}, {16, 60}, {18, 53}};
constexpr Place BasePlace(int base) { return kBasePlaces[base - 1]; }
// Left of third base; blanked with the bases at every change of sides.
constexpr Place kBesideThird = {18, 51};

// The top bar's place: 32 cells of row 1, all blank on cyan in the field
// screen we ship.
constexpr int kTopBarRow = 1;
constexpr int kTopBarCol = 20;
constexpr int kTopBarWidth = 32;
static_assert(kTopBarWidth >= static_cast<int>(kTopBarLength) + 2, "a blank either side");

bool HasTopBarPlace(const door::ScreenModel& screen) {
  constexpr uint8_t kCyanBackground = 6 << 4;  // the model counts colours as ANSI does
  for (int col = kTopBarCol - 1; col < kTopBarCol - 1 + kTopBarWidth; ++col) {
    const door::ScreenModel::Cell& cell = screen.At(kTopBarRow - 1, col);
    if (cell.glyph != ' ' || (cell.attr & 0x70) != kCyanBackground) return false;
  }
  return true;
}

constexpr int kComputerScoreRow = 5;
constexpr int kCallerScoreRow = 7;
constexpr int kFirstInningCol = 44;
constexpr int kRunsTotalCol = 72;
// The hits total stands right-aligned in columns 76 and 77, clear of the
// scoreboard's edge at column 79.
constexpr int kHitsTotalCol = 76;
constexpr int16_t kNineInnings = 18;  // half-innings with a cell of their own

// Both clubs' names end in this column of their scoreboard rows.
constexpr int kClubNameEndCol = 40;

void PrintAt(door::Door& door, Place place, std::string_view text) {
  game::PrintAt(door, place.row, place.col, text);
}

// The top bar's text cut to its place, between words where it can be.
std::string TopBarText(std::string_view text) {
  if (text.size() <= kTopBarLength) return std::string(text);
  std::string_view cut = text.substr(0, kTopBarLength);
  if (text[kTopBarLength] != ' ') {
    const size_t blank = cut.rfind(' ');
    if (blank != std::string_view::npos && blank > kTopBarLength / 2) cut = cut.substr(0, blank);
  }
  return std::string(door::TrimBlanks(cut));
}

// A hits total in its two columns, a single figure under the "H".
std::string HitsTotalText(int16_t hits) {
  std::string text = IntToText(hits);
  return text.size() < 2 ? " " + text : text;
}

}  // namespace

std::string ScoreboardName(std::string_view name) {
  return std::string(door::TrimBlanks(name.substr(0, kScoreboardNameLength)));
}

FieldDisplay::FieldDisplay(door::Door& door, std::string_view callerName, ForfeitHook& forfeit,
                           std::string_view visitorsName, std::string_view topBar)
    : door_(door),
      callerName_(callerName),
      forfeit_(forfeit),
      visitorsName_(visitorsName),
      topBar_(TopBarText(topBar)) {}

void FieldDisplay::ShowField() {
  door_.DoorClearScreen();
  std::string key;
  door_.DoorShowFile("DIAMOND", " ", key, 1);
  // Who plays, in the top bar's place when the field screen has one: a
  // sysop's own screen without it is left as he drew it.
  if (HasTopBarPlace(door_.screenModel())) {
    door_.DoorPrint(colour::kTopBar);
    const int col = kTopBarCol + (kTopBarWidth - static_cast<int>(topBar_.size())) / 2;
    PrintAt(door_, kTopBarRow, col, topBar_);
  }
  door_.DoorPrint(colour::kReset);
}

void FieldDisplay::ShowClubNames() {
  door_.DoorPrint(colour::kBrightYellowOnBlue);
  PrintAt(door_, kComputerScoreRow, kClubNameEndCol + 1 - static_cast<int>(visitorsName_.size()),
          visitorsName_);
  // Shown first: the cut then falls between characters of a UTF-8 name.
  std::string name = ScoreboardName(door_.Shown(callerName_));
  PrintAt(door_, kCallerScoreRow, kClubNameEndCol + 1 - static_cast<int>(name.size()), name);
  door_.DoorPrint(colour::kReset);
}

void FieldDisplay::DrawFielders(bool computerAtBat) {
  // The figures take the colour of the club in the field.
  door_.DoorPrint("\x1b[0m\x1b[42m");
  door_.DoorPrint(computerAtBat ? "\x1b[31m" : "\x1b[34m");
  for (Place place : kFieldersOnGrass) PrintAt(door_, place, kFigure);
  door_.DoorPrint("\x1b[47m");
  PrintAt(door_, kFielderOnWhite, kFigure);
  door_.DoorPrint("\x1b[40m");
  PrintAt(door_, kFielderOnBlack, kFigure);
  door_.DoorPrint(colour::kReset);
}

int32_t FieldDisplay::MinutesLeft() { return door_.DoorMinutesLeft(); }

void FieldDisplay::ShowCount(int16_t balls, int16_t strikes, int16_t outs) {
  door_.DoorPrint(colour::kAfterForfeitPrompt);
  const int16_t figures[] = {balls, strikes, outs};
  for (int i = 0; i < 3; ++i) {
    PrintAt(door_, 15 + i, 15, " ");
    PrintAt(door_, 15 + i, 15, IntToText(figures[i]));
  }
  door_.DoorPrint(colour::kReset);
}

void FieldDisplay::ShowBatter(const Batter& batter, int, bool) {
  door_.DoorPrint(colour::kBrightYellowOnBlue);
  PrintAt(door_, 4, 4, door_.Shown(std::string_view(batter.name.data(), batter.name.size())));
  PrintAt(door_, 5, 19, PanelAverageText(batter.battingAverage) + " ");
  PrintAt(door_, 6, 20, IntToText(batter.atBats) + "  ");
  PrintAt(door_, 7, 20, IntToText(batter.hitterType));
  PrintAt(door_, 8, 20, IntToText(batter.speed));
  PrintAt(door_, 9, 20, IntToText(batter.singles) + "  ");
  PrintAt(door_, 10, 20, IntToText(batter.doubles) + "  ");
  PrintAt(door_, 11, 20, IntToText(batter.homeRuns) + "  ");
  PrintAt(door_, 12, 20, IntToText(batter.runsBattedIn) + "  ");
  door_.DoorPrint("\x1b[37m\x1b[40m");
}

void FieldDisplay::FlushInput() { door_.DoorFlushInput(); }

Pitch FieldDisplay::ChoosePitch() { return game::ChoosePitch(door_, forfeit_); }

Swing FieldDisplay::ChooseSwing(bool anyBaseOccupied) {
  return game::ChooseSwing(door_, forfeit_, anyBaseOccupied);
}

bool FieldDisplay::OfferSteal(StealBase steal) { return game::OfferSteal(door_, steal); }

void FieldDisplay::ShowSafe() {
  door_.DoorPrint(colour::kAfterForfeitPrompt);
  ShowForAMoment(8, "SAFE!!");
}

void FieldDisplay::DrawRunners(const Bases& bases) {
  // Bright white, to stand out beside fielders of either club's colour; on
  // a terminal that draws them as squares, bright yellow, or a runner one
  // cell from his bag (a white square) would read as a second bag.
  const door::CallerTerminal& terminal = door_.terminal();
  const bool squares = !terminal.utf8() && !terminal.drawsControlGlyphs();
  door_.DoorPrint(squares ? colour::kRunnersAsSquares : colour::kRunners);
  for (Place place : kBasePlaces) PrintAt(door_, place, " ");
  for (int base = 3; base >= 1; --base) {
    if (bases.Occupied(base)) PrintAt(door_, BasePlace(base), kFigure);
  }
  door_.DoorPrint(colour::kReset);
  door_.DoorLocate(1, 23);
}

void FieldDisplay::EraseBaseMarkers() {
  door_.DoorPrint("\x1b[0m\x1b[42m");
  for (Place place : kBasePlaces) PrintAt(door_, place, " ");
}

void FieldDisplay::ShowPlayMessage(Play play) {
  const bool walkOrHit = play == Play::kWalk || play == Play::kSingle ||
                         play == Play::kDouble || play == Play::kHomeRun;
  // A hit reads as good news, a home run most of all; outs stay white.
  if (play == Play::kHomeRun) {
    door_.DoorPrint(colour::kHomeRun);
  } else if (walkOrHit) {
    door_.DoorPrint(colour::kGoodPlay);
  } else {
    door_.DoorPrint(colour::kBrightWhiteOnBlue);
  }
  const PlayMessage& message = MessageOf(play);
  ShowForAMoment(message.column, message.text);
  if (play == Play::kStrikeOut) door_.DoorPrint(colour::kReset);
}

void FieldDisplay::ShowForAMoment(int col, std::string_view text) {
  PrintAt(door_, kMessageRow, col, text);
  door_.DelayTicks(kMessageTicks);
  PrintAt(door_, kMessageRow, col, std::string(text.size(), ' '));
}

void FieldDisplay::UpdateScoreboard(const ScoreboardUpdate& update) {
  // The totals as shown: the batting club's take the runs and hits of the
  // half-inning under way, so a run shows in its total as in its cell.
  const int16_t k = update.halfInning;
  const bool computerBats = k % 2 == 0;
  int16_t computerRuns = update.computerRuns, callerRuns = update.callerRuns;
  int16_t computerHits = update.computerHits, callerHits = update.callerHits;
  if (update.state == InningState::kUnderWay) {
    (computerBats ? computerRuns : callerRuns) += update.inningRuns;
    (computerBats ? computerHits : callerHits) += update.inningHits;
  }
  // The half-inning's cell, or the banner once the nine innings are done;
  // the banner leaves the totals in bright green. A cell called off by
  // the rain stands greyed, in no total. From the reset colours: the home
  // run's message before it blinks.
  door_.DoorPrint(colour::kReset);
  door_.DoorPrint(colour::kBrightYellowOnBlue);
  if (k < kNineInnings) {
    const Place cell = {computerBats ? kComputerScoreRow : kCallerScoreRow,
                        kFirstInningCol + 3 * (k / 2)};
    if (update.state == InningState::kCalledOff) {
      door_.DoorPrint(colour::kCalledOff);
      if (update.inningRuns != 0) PrintAt(door_, cell, IntToText(update.inningRuns));
      door_.DoorPrint(colour::kBrightYellowOnBlue);
    } else if (update.state == InningState::kCounted || update.inningRuns != 0) {
      PrintAt(door_, cell, IntToText(update.inningRuns));
    }
  } else {
    door_.DoorPrint("\x1b[34m\x1b[47m");
    PrintAt(door_, 9, 52, " Extra  innings ");
    door_.DoorPrint(colour::kBrightGreenOnBlue);
  }
  // The totals, in the colour now set.
  PrintAt(door_, kComputerScoreRow, kRunsTotalCol, IntToText(computerRuns));
  PrintAt(door_, kCallerScoreRow, kRunsTotalCol, IntToText(callerRuns));
  PrintAt(door_, kComputerScoreRow, kHitsTotalCol, HitsTotalText(computerHits));
  PrintAt(door_, kCallerScoreRow, kHitsTotalCol, HitsTotalText(callerHits));
  door_.DoorPrint(colour::kReset);
}

void FieldDisplay::ClearField(bool computerAtBatNext) {
  door_.DoorPrint(colour::kReset);
  DrawFielders(computerAtBatNext);
  door_.DoorPrint("\x1b[42m");
  for (Place place : {kBesideThird, BasePlace(1), BasePlace(2), BasePlace(3)}) {
    PrintAt(door_, place, " ");
  }
  door_.DoorPrint(colour::kReset);
}

void FieldDisplay::ShowGameOver(bool callerWon) {
  door_.DoorLocate(23, 1);
  door_.DoorPrint(callerWon ? colour::kGameWon : colour::kGameLost);
  door_.DoorPrint(door_.CenterText(callerWon ? kGameWonText : kGameLostText));
  door_.DoorPrint(colour::kKeyPrompt);
  door_.DoorLocate(kKeyPromptRow, 1);
  door_.DoorPrint(door_.CenterText(kPressAnyKey));
  door_.DoorPrint(colour::kReset);
  WaitAnyKey(door_);
}

void FieldDisplay::ShowRainOut(RainOutVerdict verdict) {
  // The box, drawn from the reset colours; its colours stay set for the
  // texts.
  door::Wind(door_, 8, 17, 25, 30, door::frame::kSingle, "\x1b[34m", "\x1b[47m", 0);
  // The notice.
  PrintAt(door_, 9, 35, "-=RAIN OUT=-");
  PrintAt(door_, 11, 27, "It's raining cats and dogs!");
  PrintAt(door_, 12, 27, "After a long rain delay the");
  PrintAt(door_, 13, 27, "game is called.            ");
  // The verdict on the game.
  const VerdictLines lines = challenge_ ? kChallengeRainOutLines : VerdictLinesOf(verdict);
  PrintAt(door_, 14, 27, lines.first);
  PrintAt(door_, 15, 27, lines.second);
  // The box's last row says what it waits for.
  PrintAt(door_, 17, 34, kPressAnyKey);
  WaitAnyKey(door_);
}

void FieldDisplay::ShowHitterTypeError() {
  for (int i = 0; i < 5; ++i) door_.DoorBeep();
  door_.DoorPrint("ERROR!");
  door_.Log().Write(
      "error: a batter record holds a hitter type outside 1 to 7 (ballgame --check --repair "
      "mends it)");
  door_.DoorExit("a club's records cannot be played", door::exit_status::kFailed);
}

}  // namespace game

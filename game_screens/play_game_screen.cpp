// PlayBallGame and PlayGameAgainst: the club records turned into the
// engine's batters and back, around one PlayGame through the field display.
#include "game_screens/play_game_screen.h"

#include <optional>

#include "game_screens/field_display.h"
#include "game_screens/pitching_record.h"
#include "game/rules/game_flow.h"
#include "game/rules/game_record.h"

namespace game {
namespace {

// Plays one game between two clubs: batter records are copied into engine batters, PlayGame runs
// on those copies, and the changed figures are copied back. Each call of the engine passes through
// NotingView, then PitchingWatch when the staff is kept, then FieldDisplay. The records stay as
// they were until StoreClub runs, either after the game or from FiguresFirst when the caller asks
// to forfeit. PlayBallGame is the same game with the computer's club as visitors.
constexpr GameTables kTables = LoadGameTables();

Batter EngineBatter(const records::BatterRecord& record) {
  Batter batter;
  batter.name = record.name.bytes;
  batter.battingAverage = record.battingAverage;
  batter.hitterType = record.hitterType;
  batter.speed = record.speed;
  batter.singles = record.singles;
  batter.doubles = record.doubles;
  batter.triples = record.triples;
  batter.homeRuns = record.homeRuns;
  batter.atBats = record.atBats;
  batter.runsBattedIn = record.runsBattedIn;
  return batter;
}

// Only the figures a game changes are copied back; name, hitterType, speed
// and triples stay as the record holds them.
void StoreFigures(const Batter& batter, records::BatterRecord& record) {
  // The average is taken as the engine left it, not worked out again from the hits and at-bats.
  record.battingAverage = batter.battingAverage;
  record.singles = batter.singles;
  record.doubles = batter.doubles;
  record.homeRuns = batter.homeRuns;
  record.atBats = batter.atBats;
  record.runsBattedIn = batter.runsBattedIn;
}

// Slot i of the records becomes slot i of the engine's club. StoreClub relies on the same order,
// so the records must not be rearranged while a game runs.
Club EngineClub(const club::Club& records) {
  Club club;
  for (int i = 0; i < kClubSize; ++i) club[i] = EngineBatter(records[i]);
  return club;
}

void StoreClub(const Club& club, club::Club& records) {
  for (int i = 0; i < kClubSize; ++i) StoreFigures(club[i], records[i]);
}

// Puts the game's figures so far into the club records, then asks the
// caller's hook.
class FiguresFirst final : public ForfeitHook {
 public:
  // Holds references to the clubs being played, not copies, so a forfeit stores the figures as
  // they stand at that moment. The clubs and records must outlive this hook.
  FiguresFirst(const Club& computer, const Club& user, club::Club& computerRecords,
               club::Club& userRecords, ForfeitHook& inner)
      : computer_(computer),
        user_(user),
        computerRecords_(computerRecords),
        userRecords_(userRecords),
        inner_(inner) {}

  // The staff's figures so far go with them, the loss to the pitcher in
  // the game.
  void WatchPitching(const PitchingWatch& watch, club::Staff& staff) {
    // Handed over after construction because the objects need each other in turn: the field
    // display takes this hook, and the watch wraps the field display. Until then watch_ is null
    // and the staff is left alone.
    watch_ = &watch;
    staff_ = &staff;
  }

  // The figures are stored first because a confirmed forfeit never returns from the inner hook. If
  // the caller declines, the game goes on and the later stores overwrite these figures, so nothing
  // is counted twice.
  void ConfirmForfeit() override {
    StoreClub(computer_, computerRecords_);
    StoreClub(user_, userRecords_);
    if (watch_) watch_->Store(*staff_, true);
    inner_.ConfirmForfeit();
  }

 private:
  const Club& computer_;
  const Club& user_;
  club::Club& computerRecords_;
  club::Club& userRecords_;
  ForfeitHook& inner_;
  const PitchingWatch* watch_ = nullptr;
  club::Staff* staff_ = nullptr;
};

// The field display, with the runs of each finished half-inning noted on
// the way: the scoreboard update that follows the change of sides is the
// one with the half-inning's final runs.
class NotingView final : public GameView {
 public:
  NotingView(GameView& inner, GameProgress& progress) : inner_(inner), progress_(progress) {}

  void ShowField() override { inner_.ShowField(); }
  void ShowClubNames() override { inner_.ShowClubNames(); }
  void DrawFielders(bool computerAtBat) override { inner_.DrawFielders(computerAtBat); }
  int32_t MinutesLeft() override {
    const int32_t left = inner_.MinutesLeft();
    // Counted before the test, so the first plate appearance is 1 and rainedAt can keep 0 for no
    // rain. If the 13th call finds too few minutes, rainedAt becomes 13.
    ++progress_.plateAppearances;
    if (left < kRainOutMinutes) progress_.rainedAt = progress_.plateAppearances;
    return left;
  }
  void ShowCount(int16_t balls, int16_t strikes, int16_t outs) override {
    inner_.ShowCount(balls, strikes, outs);
  }
  void ShowBatter(const Batter& batter, int orderPosition, bool computerAtBat) override {
    inner_.ShowBatter(batter, orderPosition, computerAtBat);
  }
  void FlushInput() override { inner_.FlushInput(); }
  Pitch ChoosePitch() override {
    const Pitch pitch = inner_.ChoosePitch();
    // Noted only once the menu has answered; a forfeit confirmed inside the menu leaves no choice
    // behind for that pitch.
    progress_.choices += PitchChoice(pitch);
    return pitch;
  }
  Swing ChooseSwing(bool anyBaseOccupied) override {
    const Swing swing = inner_.ChooseSwing(anyBaseOccupied);
    progress_.choices += SwingChoice(swing);
    return swing;
  }
  bool OfferSteal(StealBase steal) override {
    const bool yes = inner_.OfferSteal(steal);
    // A refused steal is noted too, since the record holds every answer and not just the steals
    // tried.
    progress_.choices += AnswerChoice(yes);
    return yes;
  }
  void ShowSafe() override { inner_.ShowSafe(); }
  void DrawRunners(const Bases& bases) override { inner_.DrawRunners(bases); }
  void EraseBaseMarkers() override { inner_.EraseBaseMarkers(); }
  void ShowPlayMessage(Play play) override { inner_.ShowPlayMessage(play); }
  void UpdateScoreboard(const ScoreboardUpdate& update) override {
    // Only the first update after ClearField is noted. A half-inning whose score climbs from 1 to
    // 2 therefore adds a single entry, 2, and the updates during play add none.
    if (sidesChanged_) progress_.halfInningRuns.push_back(update.inningRuns);
    sidesChanged_ = false;
    inner_.UpdateScoreboard(update);
  }
  void ClearField(bool computerAtBatNext) override {
    sidesChanged_ = true;
    inner_.ClearField(computerAtBatNext);
  }
  void ShowGameOver(bool callerWon) override { inner_.ShowGameOver(callerWon); }
  void ShowRainOut(RainOutVerdict verdict) override { inner_.ShowRainOut(verdict); }
  void ShowHitterTypeError() override { inner_.ShowHitterTypeError(); }

 private:
  GameView& inner_;
  GameProgress& progress_;
  bool sidesChanged_ = false;
};

// The game's line in the door log: its result and the score.
std::string OutcomeText(const GameOutcome& outcome, std::string_view visitors) {
  // A win reads, for example, "game result: won, Byte Bombers 3, caller 5 after 18 half-innings";
  // a game stopped by rain begins with "rain-out: " instead.
  const std::string score = std::string(visitors) + " " + std::to_string(outcome.computerRuns) +
                            ", caller " + std::to_string(outcome.callerRuns) + " after " +
                            std::to_string(outcome.halfInningsDone) + " half-innings";
  std::string text = outcome.rainedOut ? "rain-out: " : "game result: ";
  switch (outcome.result) {
    case GameResult::kWon: return text + "won, " + score;
    case GameResult::kLost: return text + "lost, " + score;
    case GameResult::kRescheduled: return text + "rescheduled, " + score;
    case GameResult::kBadHitterType: return text + "abandoned, " + score;
  }
  return text + score;
}

}  // namespace

bool PlayBallGame(door::Door& door, club::ClubData& clubs, std::string_view callerName,
                  bool eoOption, RandomSource& random, ForfeitHook& forfeit,
                  bool keepPitching) {
  // batters points into clubs, so the computer club's figures are updated in place; challenge
  // keeps its default of false.
  const VisitingClub bombers{std::string(kComputerClubName), std::string(kComputerClubName),
                             std::string(kBombersTopBar), &clubs.computerClub};
  GameProgress progress;
  return PlayGameAgainst(door, bombers, clubs, callerName, eoOption, random, forfeit, progress,
                         keepPitching)
      .rescheduled;
}

PlayedGame PlayGameAgainst(door::Door& door, const VisitingClub& visitors, club::ClubData& clubs,
                           std::string_view callerName, bool eoOption, RandomSource& random,
                           ForfeitHook& forfeit, GameProgress& progress, bool keepPitching) {
  // The copy loops count to the engine's club size while indexing the record clubs, so the two
  // sizes must agree.
  static_assert(kClubSize == club::kClubSize);
  // visitors.batters must not be null: it is dereferenced here and again when the figures are
  // stored.
  Club computer = EngineClub(*visitors.batters);
  Club user = EngineClub(clubs.userClub);
  FiguresFirst figuresFirst(computer, user, *visitors.batters, clubs.userClub, forfeit);
  FieldDisplay field(door, callerName, figuresFirst, visitors.scoreboardName, visitors.topBar);
  field.SetChallenge(visitors.challenge);
  // Declared at this level, not inside the if, because the view and the forfeit hook both keep
  // hold of the watch until the game is over.
  std::optional<PitchingWatch> pitching;
  if (keepPitching) {
    pitching.emplace(field, clubs.userStaff);
    figuresFirst.WatchPitching(*pitching, clubs.userStaff);
  }
  // The cast gives both branches the common type GameView&; PitchingWatch and FieldDisplay are
  // otherwise unrelated and the conditional would not compile. NotingView is outermost, so it
  // notes the same things with or without the watch.
  NotingView view(pitching ? static_cast<GameView&>(*pitching) : field, progress);
  GameSetup setup{computer, user, clubs.currentUser.wins, clubs.currentUser.losses, eoOption};
  PlayedGame played;
  played.outcome = PlayGame(setup, kTables, random, view);
  // Written before the early return below, so an abandoned game is logged as well.
  door.Log().Write(OutcomeText(played.outcome, visitors.logName));
  // The error sequence normally ends the call; should it come back,
  // nothing of the broken game reaches the club data.
  played.rescheduled = true;
  // Returns with rescheduled still true, which tells the caller to save nothing.
  if (played.outcome.result == GameResult::kBadHitterType) return played;
  // Reached by a rescheduled game too: its figures go into the club data, and the returned flag
  // alone tells the caller not to save them.
  StoreClub(computer, *visitors.batters);
  StoreClub(user, clubs.userClub);
  // Called without the forfeit flag, this also replaces the loss that a declined forfeit prompt
  // had put into the staff.
  if (pitching) pitching->Store(clubs.userStaff);
  played.rescheduled = played.outcome.result == GameResult::kRescheduled;
  return played;
}

}  // namespace game

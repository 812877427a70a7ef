// The game loop: the state of one game and the steps that change it.
#include "game/rules/game_flow.h"

#include <optional>

#include "game/rules/base_running.h"
#include "game/rules/pitch_outcome.h"
#include "game/rules/statistics.h"
#include "records/figure_limits.h"

namespace game {
namespace {

// How a plate appearance ended, as far as the loop above it cares.
enum class PlateEnd { kDone, kBadHitterType };

// Holds the whole state of one game and the steps that change it. Run takes one plate appearance
// per turn of its loop; the End methods book how it ended, and after the third out EndHalfInning
// moves the half-inning's figures into the totals and tests for the end of the game.
class BallGame {
 public:
  // Only references are kept, so the setup, tables, random source and view must outlive the
  // object.
  BallGame(const GameSetup& setup, const GameTables& tables, RandomSource& random,
           GameView& view)
      : setup_(setup), tables_(tables), random_(random), view_(view) {}

  GameOutcome Run();

 private:
  Batter& NextBatter();
  PlateEnd PlayPlateAppearance(Batter& batter);
  std::optional<StealBase> AskForSteal();
  void EndWithWalk(Batter& batter);
  void EndWithHit(Batter& batter, const Swing& swing);
  void EndWithOut(Play play);
  // One more game won or lost, unless the record is at its limit.
  void CountResult(int16_t& wonOrLost) { records::AddWhole({{wonOrLost, 1}}); }
  std::optional<GameOutcome> EndHalfInning();
  GameOutcome RainOut();
  GameOutcome Finish(GameResult result);
  void ShowCount() { view_.ShowCount(balls_, strikes_, outs_); }
  ScoreboardUpdate Scoreboard(InningState state) const;

  const GameSetup& setup_;
  const GameTables& tables_;
  RandomSource& random_;
  GameView& view_;

  bool computerAtBat_ = true;
  // Also the 0-based number of the half-inning under way, which Scoreboard passes on as the cell
  // to write.
  int16_t halfInningsDone_ = 0;
  int16_t computerRuns_ = 0, callerRuns_ = 0;
  int16_t computerHits_ = 0, callerHits_ = 0;
  // Kept apart from the totals until the third out, so a rain-out can drop them just by not adding
  // them.
  int16_t inningRuns_ = 0, inningHits_ = 0;
  int16_t balls_ = 0, strikes_ = 0, outs_ = 0;
  // Position of the last batter called up, 1 to 9, or 0 before the club's first. It is not reset
  // between half-innings, so the order resumes where it stopped.
  int16_t computerOrderPos_ = 0, callerOrderPos_ = 0;
  int16_t extraHalfInnings_ = 0;
  // False while the batter's line is at its limit: the plate appearance
  // then adds nothing to it.
  bool atBatCounted_ = true;
  Bases bases_;
};

GameOutcome BallGame::Run() {
  // The field screen and a fresh seed.
  view_.ShowField();
  random_.Reseed();
  // The members hold their start values already; then names and fielders.
  view_.ShowClubNames();
  view_.DrawFielders(computerAtBat_);
  for (;;) {
    // Tested before the next batter is called up and charged with an at-bat, so a rain-out leaves
    // no half-played appearance in his record.
    if (view_.MinutesLeft() < kRainOutMinutes) return RainOut();
    ShowCount();
    Batter& batter = NextBatter();
    // Must precede CountAtBat: the panel shows the average without the at-bat now starting.
    RecomputeAverage(batter);
    view_.ShowBatter(batter, computerAtBat_ ? computerOrderPos_ : callerOrderPos_,
                     computerAtBat_);
    // The at-bat is charged in advance; EndWithWalk takes it back, as does a hit the line cannot
    // hold.
    atBatCounted_ = CountAtBat(batter);
    if (PlayPlateAppearance(batter) == PlateEnd::kBadHitterType) {
      view_.ShowHitterTypeError();
      return Finish(GameResult::kBadHitterType);
    }
    if (outs_ == 3) {
      if (std::optional<GameOutcome> over = EndHalfInning()) return *over;
    }
  }
}

// Advances the batting side's position, then returns that batter. The remainder wraps the order: 0
// gives 1, 8 gives 9, and 9 gives 1 again.
Batter& BallGame::NextBatter() {
  int16_t& position = computerAtBat_ ? computerOrderPos_ : callerOrderPos_;
  position = static_cast<int16_t>(position % kClubSize + 1);
  // The setup is const, but its clubs are reference members, so the batters can still be changed
  // through it.
  Club& club = computerAtBat_ ? setup_.computerClub : setup_.userClub;
  return club[position - 1];
}

// Plays pitches until one ends the appearance. A continue inside the switch goes on to the next
// pitch of this loop, with the count kept.
PlateEnd BallGame::PlayPlateAppearance(Batter& batter) {
  for (;;) {
    ShowCount();
    view_.FlushInput();
    Pitch pitch;
    Swing swing;
    if (computerAtBat_) {
      pitch = view_.ChoosePitch();
      swing = ComputerSwing(random_);
    } else {
      // The computer's pitch is drawn before the caller is asked for a swing. A view may draw from
      // the same random source, so swapping the two would change how a seeded game replays.
      pitch = ComputerPitch(random_);
      swing = view_.ChooseSwing(bases_.AnyOccupied());
    }
    // Only the caller steals; a declined or impossible steal plays the
    // pitch with swing height 0.
    if (!computerAtBat_ && swing.height == kStealHeight) {
      if (std::optional<StealBase> steal = AskForSteal()) {
        StealOutcome outcome = StealResult(bases_, *steal, random_);
        if (outcome.safe) {
          view_.ShowSafe();
          // A stolen home counts for the half-inning only; no run batted in is credited to the
          // batter.
          inningRuns_ = static_cast<int16_t>(inningRuns_ + outcome.runs);
          view_.DrawRunners(bases_);
          if (outcome.runs != 0) view_.UpdateScoreboard(Scoreboard(InningState::kUnderWay));
          continue;
        }
        view_.DrawRunners(bases_);
        // The runner's out also ends the batter's appearance: the count is cleared and the next
        // batter comes up.
        EndWithOut(Play::kOutStealing);
        return PlateEnd::kDone;
      }
    }
    switch (ThrowPitch(tables_, pitch, swing, batter.hitterType, setup_.eoOption, random_)) {
      case PitchResult::kBall:
        if (++balls_ < 4) continue;
        EndWithWalk(batter);
        return PlateEnd::kDone;
      case PitchResult::kStrike:
        if (++strikes_ < 3) continue;
        EndWithOut(Play::kStrikeOut);
        return PlateEnd::kDone;
      case PitchResult::kHit:
        EndWithHit(batter, swing);
        return PlateEnd::kDone;
      case PitchResult::kOut:
        // Kinds 1 to 7 map onto kOut1 to kOut7, each with its own message.
        EndWithOut(OutPlay(DrawOutKind(random_)));
        return PlateEnd::kDone;
      case PitchResult::kBadHitterType:
        return PlateEnd::kBadHitterType;
    }
  }
}

// Returns the first steal the caller accepts, or nothing when he declines them all or the bases
// allow none.
std::optional<StealBase> BallGame::AskForSteal() {
  for (StealBase steal : PossibleSteals(bases_)) {
    if (view_.OfferSteal(steal)) return steal;
  }
  return std::nullopt;
}

void BallGame::EndWithWalk(Batter& batter) {
  view_.ShowPlayMessage(Play::kWalk);
  int runs = ForceWalk(bases_, batter.speed);
  inningRuns_ = static_cast<int16_t>(inningRuns_ + runs);
  // A walk is no at-bat, so the one charged in Run is cancelled. If none was charged, there is
  // nothing to cancel and the runs stay out of the batter's line.
  if (atBatCounted_) {
    CreditRunsBattedIn(batter, runs);
    CancelAtBat(batter);
  }
  view_.DrawRunners(bases_);
  // Tests the half-inning's runs, not this walk's, so the board is also redrawn when an earlier
  // play scored.
  if (inningRuns_ != 0) view_.UpdateScoreboard(Scoreboard(InningState::kUnderWay));
  balls_ = strikes_ = 0;
}

void BallGame::EndWithHit(Batter& batter, const Swing& swing) {
  ++inningHits_;
  HitKind kind = DrawHitKind(batter.hitterType, swing.kind, random_);
  int runs = 0;
  // Starting from the home run lets that case below set only the runs.
  Play play = Play::kHomeRun;
  switch (kind) {
    case HitKind::kSingle:
      runs = AdvanceOnSingle(bases_, batter.speed);
      play = Play::kSingle;
      break;
    case HitKind::kDouble:
      runs = AdvanceOnDouble(bases_, batter.speed, random_);
      play = Play::kDouble;
      break;
    case HitKind::kHomeRun:
      runs = AdvanceOnHomeRun(bases_);
      break;
  }
  // A hit the line cannot take leaves it as it was, at-bat and all.
  if (atBatCounted_ && !CountHit(batter, kind, runs)) CancelAtBat(batter);
  // The club gets the runs even when the batter's own line could not take the hit.
  inningRuns_ = static_cast<int16_t>(inningRuns_ + runs);
  if (kind == HitKind::kHomeRun) {
    view_.EraseBaseMarkers();
  } else {
    view_.DrawRunners(bases_);
  }
  view_.ShowPlayMessage(play);
  view_.UpdateScoreboard(Scoreboard(InningState::kUnderWay));
  balls_ = strikes_ = 0;
}

// The one place where outs_ rises, always by one, so Run's test for exactly 3 cannot be skipped
// over.
void BallGame::EndWithOut(Play play) {
  view_.ShowPlayMessage(play);
  ++outs_;
  balls_ = strikes_ = 0;
}

// Closes the half-inning after the third out; an empty result means the game goes on.
std::optional<GameOutcome> BallGame::EndHalfInning() {
  // The half-inning's runs and hits join the batting club's totals.
  int16_t& runs = computerAtBat_ ? computerRuns_ : callerRuns_;
  int16_t& hits = computerAtBat_ ? computerHits_ : callerHits_;
  runs = static_cast<int16_t>(runs + inningRuns_);
  hits = static_cast<int16_t>(hits + inningHits_);
  // The field for the coming half-inning, then the finished cell.
  bases_.Clear();
  // The sides have not changed yet, hence the negation. This call must come before the scoreboard
  // update: QuietView takes the first update after ClearField as the finished half-inning.
  view_.ClearField(!computerAtBat_);
  // Has to run after the totals are added and before the counter and inning figures change. For
  // the first half-inning it writes cell 0 with its runs; any later it would name cell 1 with
  // none.
  view_.UpdateScoreboard(Scoreboard(InningState::kCounted));
  // Change sides.
  ++halfInningsDone_;
  // Balls and strikes need no reset here, because EndWithOut has already cleared them.
  inningRuns_ = inningHits_ = outs_ = 0;
  computerAtBat_ = !computerAtBat_;
  // Then the game-end test.
  switch (GameEndTest(halfInningsDone_, extraHalfInnings_, computerRuns_, callerRuns_)) {
    case GameEnd::kGoesOn:
      return std::nullopt;
    case GameEnd::kCallerWins:
      view_.ShowGameOver(true);
      CountResult(setup_.wins);
      return Finish(GameResult::kWon);
    case GameEnd::kCallerLoses:
      view_.ShowGameOver(false);
      CountResult(setup_.losses);
      return Finish(GameResult::kLost);
  }
  return std::nullopt;
}

// Judges on the completed half-innings alone. Only a win or loss touches the won-lost record; the
// other two verdicts leave the result at kRescheduled.
GameOutcome BallGame::RainOut() {
  RainOutVerdict verdict = JudgeRainOut(halfInningsDone_, computerRuns_, callerRuns_);
  // The half-inning under way never counts: its runs and hits leave the
  // totals the scoreboard showed.
  if (inningRuns_ != 0 || inningHits_ != 0) {
    view_.UpdateScoreboard(Scoreboard(InningState::kCalledOff));
  }
  view_.ShowRainOut(verdict);
  GameResult result = GameResult::kRescheduled;
  if (verdict == RainOutVerdict::kWin) {
    CountResult(setup_.wins);
    result = GameResult::kWon;
  } else if (verdict == RainOutVerdict::kLoss) {
    CountResult(setup_.losses);
    result = GameResult::kLost;
  }
  GameOutcome outcome = Finish(result);
  outcome.rainedOut = true;
  return outcome;
}

// Copies the totals as they stand, so runs of an unfinished half-inning are left out. It does not
// touch the won-lost record; callers count the result first.
GameOutcome BallGame::Finish(GameResult result) {
  GameOutcome outcome;
  outcome.result = result;
  outcome.computerRuns = computerRuns_;
  outcome.callerRuns = callerRuns_;
  outcome.computerHits = computerHits_;
  outcome.callerHits = callerHits_;
  outcome.halfInningsDone = halfInningsDone_;
  return outcome;
}

ScoreboardUpdate BallGame::Scoreboard(InningState state) const {
  // Filled by position, so the order must match the fields of ScoreboardUpdate, where inningHits
  // follows both clubs' totals.
  return {halfInningsDone_, inningRuns_, computerRuns_, callerRuns_,
          computerHits_,    callerHits_, inningHits_,  state};
}

// Who leads once the number of half-innings allows a decision.
GameEnd Compare(int16_t computerRuns, int16_t callerRuns) {
  if (computerRuns < callerRuns) return GameEnd::kCallerWins;
  if (computerRuns > callerRuns) return GameEnd::kCallerLoses;
  // A tie decides nothing, which is what sends a game into extra innings.
  return GameEnd::kGoesOn;
}

}  // namespace

GameOutcome PlayGame(const GameSetup& setup, const GameTables& tables, RandomSource& random,
                     GameView& view) {
  // Each call builds a new BallGame, so nothing carries over between games except what is changed
  // through the setup's references.
  return BallGame(setup, tables, random, view).Run();
}

// Call it once per half-inning, since it counts the extra ones itself. After 19 the counter is 1
// and play goes on; after 20 it is 2 and the totals are compared.
GameEnd GameEndTest(int16_t halfInningsDone, int16_t& extraHalfInnings, int16_t computerRuns,
                    int16_t callerRuns) {
  constexpr int16_t kNineInnings = 18;
  // The home club needs no bottom of the ninth when it leads after the top.
  if (halfInningsDone == kNineInnings - 1) {
    // When the caller is tied or behind after 17, his club still gets its turn at bat.
    return computerRuns < callerRuns ? GameEnd::kCallerWins : GameEnd::kGoesOn;
  }
  if (halfInningsDone == kNineInnings) return Compare(computerRuns, callerRuns);
  if (halfInningsDone > kNineInnings) {
    ++extraHalfInnings;
    // Only a whole extra inning decides.
    if (extraHalfInnings % 2 == 0) return Compare(computerRuns, callerRuns);
  }
  return GameEnd::kGoesOn;
}

RainOutVerdict JudgeRainOut(int16_t halfInningsDone, int16_t computerRuns, int16_t callerRuns) {
  constexpr int16_t kFiveInnings = 10;
  // Tested first, so a tie is kTied however long the game has lasted.
  if (computerRuns == callerRuns) return RainOutVerdict::kTied;
  // At 9 half-innings a lead is still kNotFiveInnings; from 10 on it decides the game.
  if (halfInningsDone < kFiveInnings) return RainOutVerdict::kNotFiveInnings;
  return computerRuns < callerRuns ? RainOutVerdict::kWin : RainOutVerdict::kLoss;
}

}  // namespace game

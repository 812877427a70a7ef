// Who pitched, what he allowed, and who gets the decision.
#include "game_screens/pitching_record.h"

#include <algorithm>

namespace game {

// Keeps a line of pitching figures for each staff slot by listening to the calls a game makes on
// its view, and passes each call on to the inner view. ShowBatter settles who pitches,
// ShowPlayMessage adds the play to his line, and ClearField followed by UpdateScoreboard closes
// the half-inning with its runs. The end-of-game calls set the result, from which Store works out
// the decisions.
int InningsOfEndurance(int16_t endurance) {
  return std::clamp<int>(endurance, 1, kMostInnings);
}

PitchingWatch::PitchingWatch(GameView& inner, const club::Staff& staff)
    : inner_(inner), start_(staff), starter_(club::NextStarter(staff)), current_(starter_) {}

void PitchingWatch::ShowBatter(const Batter& batter, int orderPosition, bool computerAtBat) {
  computerAtBat_ = computerAtBat;
  if (computerAtBat && changeDue_) {
    changeDue_ = false;
    const club::PitchingFigures& line = lines_[current_];
    // Runs and innings reach the line only when a half-inning closes, so nobody is relieved in the
    // middle of one. With endurance 6 the reliever comes in for the seventh; endurance 0 counts as
    // 1.
    const bool tired = line.innings >= InningsOfEndurance(start_[current_].endurance) ||
                       line.runs >= kRunsThatEndAnOuting;
    if (tired && nextReliever_ < club::kClubSize) current_ = nextReliever_++;
  }
  if (computerAtBat) appeared_[current_] = true;
  inner_.ShowBatter(batter, orderPosition, computerAtBat);
}

void PitchingWatch::ShowPlayMessage(Play play) {
  if (computerAtBat_) {
    club::PitchingFigures& line = lines_[current_];
    switch (play) {
      case Play::kWalk: ++line.walks; break;
      case Play::kStrikeOut: ++line.strikeouts; break;
      case Play::kSingle:
      case Play::kDouble: ++line.hits; break;
      case Play::kHomeRun:
        ++line.hits;
        ++line.homeRuns;
        break;
      default: break;
    }
  }
  inner_.ShowPlayMessage(play);
}

void PitchingWatch::ClearField(bool computerAtBatNext) {
  halfEnded_ = true;
  // Saved before the next line overwrites it: the closing scoreboard update still has to know
  // whose half it was.
  endedHalfWasComputers_ = computerAtBat_;
  computerAtBat_ = computerAtBatNext;
  inner_.ClearField(computerAtBatNext);
}

void PitchingWatch::UpdateScoreboard(const ScoreboardUpdate& update) {
  // After ClearField comes the finished half-inning's cell; the updates
  // during a half-inning only show its runs so far.
  if (halfEnded_) HalfInningEnded(update);
  inner_.UpdateScoreboard(update);
}

void PitchingWatch::HalfInningEnded(const ScoreboardUpdate& update) {
  halfEnded_ = false;
  // Both leads are read from the old totals, before the new ones replace them. From 2-3 to 4-3 the
  // caller's club goes ahead, so current_ becomes leadTakenFor_; adding to a lead changes nothing.
  const bool callerLed = callerRuns_ > computerRuns_;
  const bool computerLed = computerRuns_ > callerRuns_;
  if (endedHalfWasComputers_) {
    lines_[current_].runs += update.inningRuns;
    ++lines_[current_].innings;
  } else {
    changeDue_ = true;
  }
  computerRuns_ = update.computerRuns;
  callerRuns_ = update.callerRuns;
  // Runs come in one club's half-inning at a time, so the pitcher of the
  // half-inning in which a club went ahead was pitching when it did.
  if (callerRuns_ > computerRuns_ && !callerLed) leadTakenFor_ = current_;
  if (computerRuns_ > callerRuns_ && !computerLed) leadTakenAgainst_ = current_;
}

void PitchingWatch::ShowGameOver(bool callerWon) {
  result_ = callerWon ? Result::kWon : Result::kLost;
  inner_.ShowGameOver(callerWon);
}

void PitchingWatch::ShowRainOut(RainOutVerdict verdict) {
  // Any other verdict leaves result_ at kNone, and Store then gives no decision.
  if (verdict == RainOutVerdict::kWin) result_ = Result::kWon;
  if (verdict == RainOutVerdict::kLoss) result_ = Result::kLost;
  inner_.ShowRainOut(verdict);
}

// Builds on a copy of the lines and on start_, so a second call replaces the first one's figures
// instead of adding to them.
void PitchingWatch::Store(club::Staff& staff, bool forfeited) const {
  std::array<club::PitchingFigures, club::kClubSize> lines = lines_;
  const bool onlyStarter =
      std::count(appeared_.begin(), appeared_.end(), true) == 1 && appeared_[starter_];
  if (forfeited) {
    ++lines[current_].losses;
  } else if (result_ != Result::kNone) {
    const int decided = result_ == Result::kWon ? leadTakenFor_ : leadTakenAgainst_;
    // A slot of -1 means that club never went ahead.
    if (decided >= 0) ++(result_ == Result::kWon ? lines[decided].wins : lines[decided].losses);
    if (onlyStarter) {
      ++lines[starter_].completeGames;
      if (lines[starter_].runs == 0) ++lines[starter_].shutouts;
    }
  }
  for (int k = 0; k < club::kClubSize; ++k) {
    staff[k] = start_[k];
    if (lines[k] != club::PitchingFigures{}) club::AddPitchingLine(staff[k], lines[k]);
    if (appeared_[starter_]) club::MarkStarter(staff[k], k == starter_);
  }
}

}  // namespace game

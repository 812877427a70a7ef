// The replay: a GameView that answers from the record.
#include "challenge/challenge_replay.h"

#include <stdexcept>

#include "challenge/challenge_seed.h"
#include "game/rules/game_flow.h"
#include "game/rules/headless_view.h"
#include "game/rules/game_record.h"
#include "game/rules/random.h"

namespace challenge {

namespace {

// Plays a recorded game through the game engine and holds the outcome against what a result
// claims. ReplayGame builds the random stream and both clubs from the record, and ReplayView hands
// the engine one recorded choice at each question. A record that runs dry or does not fit stops
// the engine by an exception, which ReplayGame turns into an ending or a fault. ReplayFault
// compares the outcome with the result, while TakeReplay writes it into the result; neither
// changes the record.
constexpr game::GameTables kTables = game::LoadGameTables();

// The record's choices have run out.
struct RecordEnds {};

// The record cannot be played: a choice that is not the kind asked for.
struct RecordFaulty {
  std::string why;
};

// Answers from the record in the order the engine asks, so the choices fit only while the engine
// asks the same questions in the same order. It keeps a reference to the record, which must
// outlive it.
class ReplayView final : public game::QuietView {
 public:
  ReplayView(const GameRecord& record, std::vector<int16_t>& halves)
      : QuietView(halves), record_(record) {}

  // Choices handed out so far; ReplayGame compares it with the record's length to find choices
  // left over.
  size_t used() const { return next_; }

  int32_t MinutesLeft() override {
    // Counts on one call a plate appearance. The count goes up before the test, so the first call
    // is number 1 and a rainedAt of 0 never matches; at 57 the 57th call answers 0 minutes.
    return ++plateAppearances_ == record_.rainedAt ? 0 : 60;
  }
  game::Pitch ChoosePitch() override {
    std::optional<game::Pitch> pitch = game::PitchOfChoice(Next());
    // Next() has already moved on, so next_ counts this choice from 1.
    if (!pitch) throw RecordFaulty{"choice " + std::to_string(next_) + " is no pitch"};
    return *pitch;
  }
  game::Swing ChooseSwing(bool) override {
    std::optional<game::Swing> swing = game::SwingOfChoice(Next());
    if (!swing) throw RecordFaulty{"choice " + std::to_string(next_) + " is no swing"};
    return *swing;
  }
  bool OfferSteal(game::StealBase) override {
    std::optional<bool> yes = game::AnswerOfChoice(Next());
    if (!yes) throw RecordFaulty{"choice " + std::to_string(next_) + " is no answer"};
    return *yes;
  }

 private:
  char Next() {
    // Thrown through the engine up to ReplayGame, since no answer could stand for a choice that
    // was not made.
    if (next_ == record_.choices.size()) throw RecordEnds{};
    return record_.choices[next_++];
  }

  const GameRecord& record_;
  size_t next_ = 0;
  int32_t plateAppearances_ = 0;
};

// Batters keep their places, as GameFigures later pairs them by index; what a lineup does not hold
// starts at zero.
game::Club EngineClub(const Lineup& lineup) {
  game::Club club{};
  for (int k = 0; k < club::kClubSize; ++k) {
    const LineupBatter& b = lineup[k];
    game::Batter& e = club[k];
    e.hitterType = b.hitterType;
    e.speed = b.speed;
    e.atBats = b.atBats;
    e.singles = b.singles;
    e.doubles = b.doubles;
    e.triples = b.triples;
    e.homeRuns = b.homeRuns;
    e.runsBattedIn = b.runsBattedIn;
  }
  return club;
}

// The engine adds to the season's figures, so the game's are the difference: 310 at-bats before
// and 314 after make 4.
std::array<BatterCounts, club::kClubSize> GameFigures(const Lineup& before,
                                                       const game::Club& after) {
  std::array<BatterCounts, club::kClubSize> figures{};
  for (int k = 0; k < club::kClubSize; ++k) {
    figures[k].atBats = static_cast<int16_t>(after[k].atBats - before[k].atBats);
    figures[k].singles = static_cast<int16_t>(after[k].singles - before[k].singles);
    figures[k].doubles = static_cast<int16_t>(after[k].doubles - before[k].doubles);
    figures[k].triples = static_cast<int16_t>(after[k].triples - before[k].triples);
    figures[k].homeRuns = static_cast<int16_t>(after[k].homeRuns - before[k].homeRuns);
    figures[k].runsBattedIn =
        static_cast<int16_t>(after[k].runsBattedIn - before[k].runsBattedIn);
  }
  return figures;
}

std::string EndingText(Ending ending) {
  switch (ending) {
    case Ending::kRainOut: return "in a rain-out";
    case Ending::kForfeit: return "in a forfeit";
    case Ending::kRescheduled: return "rescheduled";
    case Ending::kPlayed: break;
  }
  return "played out";
}

std::string Score(int visitors, int home) {
  return std::to_string(visitors) + "-" + std::to_string(home);
}

}  // namespace

Replayed ReplayGame(const GameRecord& record, std::string_view defenderOwner) {
  Replayed replayed;
  if (record.rules != kRulesVersion) {
    // Nothing is played here, so the other fields keep their defaults; callers must look at the
    // fault first.
    replayed.fault = "rules of version " + std::to_string(record.rules) + " cannot be played here";
    return replayed;
  }
  // The same seed value, owner and count give the same stream, without which the choices would
  // meet other plays.
  game::Random random =
      game::Random::Seeded(ChallengeGameSeed(record.seedValue, defenderOwner, record.count));
  game::Club visitors = EngineClub(record.visitors);
  game::Club home = EngineClub(record.home);
  int16_t wins = 0, losses = 0;
  const game::GameSetup setup{visitors, home, wins, losses, false};
  ReplayView view(record, replayed.halfInningRuns);
  try {
    const game::GameOutcome outcome = game::PlayGame(setup, kTables, random, view);
    if (outcome.result == game::GameResult::kBadHitterType) {
      replayed.fault = "a hitter type the rules do not know";
    } else if (view.used() != record.choices.size()) {
      // A game that ends after 180 of 186 choices is not the one recorded.
      replayed.fault = "the replay is over after " + std::to_string(view.used()) + " of the " +
                       std::to_string(record.choices.size()) + " choices";
    }
    replayed.ending = outcome.rainedOut ? Ending::kRescheduled : Ending::kPlayed;
  } catch (const RecordEnds&) {
    // Cut at the last choice answered: the call ended, or the caller gave
    // the game up.
    replayed.ending = Ending::kForfeit;
  } catch (const RecordFaulty& faulty) {
    replayed.fault = faulty.why;
  }
  for (size_t k = 0; k < replayed.halfInningRuns.size(); ++k) {
    // Visitors bat in the even places: halves of 2, 0, 1 and 3 runs make 3-3. A half-inning cut
    // short is not in the list and adds nothing.
    int16_t& side = k % 2 == 0 ? replayed.visitorsRuns : replayed.homeRuns;
    side = static_cast<int16_t>(side + replayed.halfInningRuns[k]);
  }
  // Taken after a forfeit too, so at-bats of the unfinished half-inning count.
  replayed.home = GameFigures(record.home, home);
  replayed.homeAfter = home;
  replayed.visitors = GameFigures(record.visitors, visitors);
  return replayed;
}

std::string ReplayFault(const ChallengeResult& result) {
  if (!result.record) return "no record of the game to play it again";
  const Replayed replayed = ReplayGame(*result.record, result.defender.owner);
  // Tested before the comparisons, as a faulty replay's figures are only partly filled.
  if (!replayed.fault.empty()) return "the replay stops: " + replayed.fault;
  if (replayed.ending != result.ending) {
    return "the replay ends " + EndingText(replayed.ending) + ", the result says " +
           EndingText(result.ending);
  }
  if (replayed.visitorsRuns != result.defender.runs || replayed.homeRuns != result.challenger.runs) {
    return "the replay gives " + Score(replayed.visitorsRuns, replayed.homeRuns) +
           ", the result says " + Score(result.defender.runs, result.challenger.runs);
  }
  if (replayed.halfInningRuns != result.halfInningRuns) {
    return "the replay gives " + std::to_string(replayed.halfInningRuns.size()) +
           " half-innings of other runs than the result's " +
           std::to_string(result.halfInningRuns.size());
  }
  for (int k = 0; k < club::kClubSize; ++k) {
    // Compared as bare counts, because the replay knows no names.
    if (static_cast<const BatterCounts&>(result.challenger.batters[k]) != replayed.home[k]) {
      return "the replay gives other figures for home batter " + std::to_string(k + 1);
    }
    if (static_cast<const BatterCounts&>(result.defender.batters[k]) != replayed.visitors[k]) {
      return "the replay gives other figures for visitors batter " + std::to_string(k + 1);
    }
  }
  return {};
}

// Does not look at the replay's fault; the caller must. Id, time and record stay as they are.
void TakeReplay(ChallengeResult& result, const Replayed& replayed) {
  result.ending = replayed.ending;
  result.halfInningRuns = replayed.halfInningRuns;
  result.defender.runs = replayed.visitorsRuns;
  result.challenger.runs = replayed.homeRuns;
  for (int k = 0; k < club::kClubSize; ++k) {
    // Assigning through the base part leaves the batter's name alone.
    static_cast<BatterCounts&>(result.challenger.batters[k]) = replayed.home[k];
    static_cast<BatterCounts&>(result.defender.batters[k]) = replayed.visitors[k];
  }
}

}  // namespace challenge

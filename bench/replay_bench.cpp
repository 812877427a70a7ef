// Time of a challenge game's replay from its record, as the defender's
// board makes it before it counts a result (and the challenger's before it
// sends one). The goal is well under a millisecond a game.
#include <benchmark/benchmark.h>

#include "challenge/challenge_replay.h"
#include "challenge/challenge_seed.h"
#include "game/rules/game_flow.h"
#include "game/rules/game_record.h"
#include "game/rules/headless_view.h"

namespace {

// The seed of the game played comes from this value, the name "Ann Other" and the count; the
// record carries the value and the count, and the replay is handed the name again.
constexpr const char* kValue = "5be0c2f3a4d19e075be0c2f3a4d19e07";

// The headless caller, his choices written down.
class RecordingView final : public game::GameView {
 public:
  explicit RecordingView(game::RandomSource& random) : inner_(random) {}
  // Pitches and swings share this one string, in the order the game asked for them.
  std::string choices;

  void ShowField() override {}
  void ShowClubNames() override {}
  void DrawFielders(bool) override {}
  int32_t MinutesLeft() override { return 60; }
  void ShowCount(int16_t, int16_t, int16_t) override {}
  void ShowBatter(const game::Batter&, int, bool) override {}
  void FlushInput() override {}
  game::Pitch ChoosePitch() override {
    const game::Pitch p = inner_.ChoosePitch();
    choices += game::PitchChoice(p);
    return p;
  }
  game::Swing ChooseSwing(bool any) override {
    const game::Swing s = inner_.ChooseSwing(any);
    choices += game::SwingChoice(s);
    return s;
  }
  // A steal is always declined and leaves nothing in choices.
  bool OfferSteal(game::StealBase) override { return false; }
  void ShowSafe() override {}
  void DrawRunners(const game::Bases&) override {}
  void EraseBaseMarkers() override {}
  void ShowPlayMessage(game::Play) override {}
  void UpdateScoreboard(const game::ScoreboardUpdate&) override {}
  void ClearField(bool) override {}
  void ShowGameOver(bool) override {}
  void ShowRainOut(game::RainOutVerdict) override {}
  void ShowHitterTypeError() override {}

 private:
  game::HeadlessView inner_;
};

challenge::GameRecord BenchRecord(int64_t count) {
  challenge::GameRecord record;
  record.seedValue = kValue;
  record.count = count;
  game::Club visitors{}, home{};
  for (int i = 0; i < game::kClubSize; ++i) {
    // The record and the clubs that play are filled by the same formulas (i = 3 gives type 4 and
    // speed 2); change both together, or the record no longer describes the game its choices came
    // from.
    for (auto* lineup : {&record.home, &record.visitors}) {
      (*lineup)[i].hitterType = static_cast<int16_t>(i % 7 + 1);
      (*lineup)[i].speed = static_cast<int16_t>(i % 2 + 1);
    }
    visitors[i].hitterType = home[i].hitterType = static_cast<int16_t>(i % 7 + 1);
    visitors[i].speed = home[i].speed = static_cast<int16_t>(i % 2 + 1);
  }
  game::Random stream =
      game::Random::Seeded(challenge::ChallengeGameSeed(kValue, "Ann Other", count));
  // The caller draws from a generator of his own, seeded 62 for count 2, so his choices use up no
  // numbers of the game's stream.
  game::Random caller = game::Random::Seeded(static_cast<uint64_t>(count) * 31);
  RecordingView view(caller);
  int16_t wins = 0, losses = 0;
  constexpr game::GameTables tables = game::LoadGameTables();
  game::PlayGame({visitors, home, wins, losses, false}, tables, stream, view);
  record.choices = view.choices;
  return record;
}

void BM_ReplayOfAChallengeGame(benchmark::State& state) {
  std::vector<challenge::GameRecord> records;
  size_t choices = 0;
  // All 64 games are played before the timed loop, so making the records is not measured.
  for (int64_t count = 1; count <= 64; ++count) {
    records.push_back(BenchRecord(count));
    choices += records.back().choices.size();
  }
  size_t k = 0;
  for (auto _ : state) {
    // The records are taken in turn, the 65th pass starting again at the first, so the time is an
    // average over different games.
    challenge::Replayed replayed = challenge::ReplayGame(records[k++ % records.size()], "Ann Other");
    benchmark::DoNotOptimize(replayed);
  }
  // The mean length of the 64 records, whatever the number of timed passes: 6,400 choices in all
  // would show as 100.
  state.counters["choices/game"] =
      benchmark::Counter(static_cast<double>(choices) / static_cast<double>(records.size()));
}
BENCHMARK(BM_ReplayOfAChallengeGame)->Unit(benchmark::kMicrosecond);

}  // namespace

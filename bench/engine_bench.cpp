// Time of the rules engine: a whole computer-versus-computer game through
// the headless view, with the reseeds a game makes. The goal is well under
// a millisecond per game.
#include <benchmark/benchmark.h>

#include <chrono>

#include "game/rules/game_flow.h"
#include "game/rules/headless_view.h"

namespace {

game::Club BenchClub() {
  game::Club club{};
  for (int i = 0; i < game::kClubSize; ++i) {
    club[i].hitterType = static_cast<int16_t>(i % 7 + 1);
    club[i].speed = static_cast<int16_t>(i % 2 + 1);
  }
  return club;
}

template <typename MakeRandom>
void PlayGames(benchmark::State& state, MakeRandom makeRandom) {
  constexpr game::GameTables tables = game::LoadGameTables();
  game::Random random = makeRandom();
  game::HeadlessView view(random);
  game::Club visitors = BenchClub();
  game::Club home = BenchClub();
  int16_t wins = 0, losses = 0;
  int64_t halfInnings = 0;
  for (auto _ : state) {
    game::GameSetup setup{visitors, home, wins, losses, false};
    game::GameOutcome outcome = game::PlayGame(setup, tables, random, view);
    halfInnings += outcome.halfInningsDone;
    benchmark::DoNotOptimize(outcome);
    // Keep the records from growing past what a season holds.
    if (wins + losses >= 100) {
      visitors = BenchClub();
      home = BenchClub();
      wins = losses = 0;
    }
  }
  state.counters["half-innings/game"] =
      benchmark::Counter(static_cast<double>(halfInnings) / state.iterations());
}

// Reseeds derived from a fixed seed, as in tests and BALLGAME_SEED runs.
void BM_SeededGame(benchmark::State& state) {
  PlayGames(state, [] { return game::Random::Seeded(1915); });
}
BENCHMARK(BM_SeededGame)->Unit(benchmark::kMicrosecond);

// Reseeds from a real clock, as in a call.
void BM_TimeOfDayGame(benchmark::State& state) {
  PlayGames(state, [] {
    return game::Random([] {
      return static_cast<uint64_t>(
          std::chrono::system_clock::now().time_since_epoch().count());
    });
  });
}
BENCHMARK(BM_TimeOfDayGame)->Unit(benchmark::kMicrosecond);

}  // namespace

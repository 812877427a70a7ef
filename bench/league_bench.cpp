// Time of League leaders with leagues of 10,000 and 100,000 clubs: making
// the table from TEAMS.DAT and USER.LST, and showing the first page of a
// category after the caller's key (the category's figures read and sorted),
// which should take well under 100 ms. The plain exchange sort the listing
// stands for is timed beside it for comparison. The World league's first
// page is timed the same way, files to page, for a world of 100 boards of
// 10,000 clubs each (this board's in TEAMS.DAT, the rest in LEAGUE.DAT).
// The call runs on the test fakes, so no time is spent waiting for keys.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>

#include "bench/world_league_files.h"
#include "world/world_league.h"
#include "league/league_leaders.h"
#include "records/record_types.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_call.h"

namespace {

constexpr int kClubs = 10'000;

// A game directory with `clubs` clubs of season-like figures, written whole.
class BenchLeague {
 public:
  explicit BenchLeague(int clubs) {
    std::mt19937 random(1915);
    std::uniform_int_distribution<int> small(0, 40);
    std::string teams, users;
    for (int k = 0; k < clubs; ++k) {
      for (int slot = 0; slot < 9; ++slot) {
        records::BatterRecord b;
        b.name.Set("Batter");
        b.singles = static_cast<int16_t>(small(random));
        b.doubles = static_cast<int16_t>(small(random) / 4);
        b.homeRuns = static_cast<int16_t>(small(random) / 8);
        b.atBats = static_cast<int16_t>(200 + small(random));
        b.runsBattedIn = static_cast<int16_t>(small(random));
        auto bytes = b.Encode();
        teams.append(bytes.begin(), bytes.end());
      }
      records::UserRecord u;
      u.userName.Set("Caller " + std::to_string(k));
      u.clubBaseRecord = 9 * k + 1;
      u.wins = static_cast<int16_t>(small(random));
      u.losses = static_cast<int16_t>(small(random));
      auto bytes = u.Encode();
      users.append(bytes.begin(), bytes.end());
    }
    testing_support::WriteFileBytes(dir_ / records::kTeamsFile, teams);
    testing_support::WriteFileBytes(dir_ / records::kUserFile, users);
  }
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  testing_support::TempDir dir_;
};

const BenchLeague& League(int clubs = kClubs) {
  static std::map<int, std::unique_ptr<BenchLeague>> leagues;
  auto& league = leagues[clubs];
  if (!league) league = std::make_unique<BenchLeague>(clubs);
  return *league;
}

void BM_BuildTable(benchmark::State& state) {
  for (auto _ : state) {
    league::LeagueTable table = league::LeagueTable::Build(League().path());
    benchmark::DoNotOptimize(table.size());
  }
}
BENCHMARK(BM_BuildTable)->Unit(benchmark::kMillisecond);

// From the category key to the first page and its "More" prompt, answered
// "n". Each round sorts the order the previous one left, as a visit does.
void BM_FirstPage(benchmark::State& state) {
  auto category = static_cast<league::LeaderCategory>(state.range(0));
  league::LeagueTable table = league::LeagueTable::Build(League().path());
  testing_support::TestCall call;
  call.Start(testing_support::RemoteCaller());
  for (auto _ : state) {
    call.caller.Type("n").Type("k");
    league::ListCategory(call.door, table, category);
  }
}
BENCHMARK(BM_FirstPage)->DenseRange(1, league::kLeaderCategories)->Unit(benchmark::kMillisecond);

// Entering League leaders and listing Most Wins: files to first page.
void BM_EntryToFirstPage(benchmark::State& state) {
  const auto& path = League(static_cast<int>(state.range(0))).path();
  testing_support::TestCall call;
  call.Start(testing_support::RemoteCaller());
  for (auto _ : state) {
    call.caller.Type("\r").Type("n").Type("k").Type("8").Type("\r");
    league::LeagueLeaders(call.door, path);
  }
}
BENCHMARK(BM_EntryToFirstPage)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The slowest category's first page, the batting average (every club's
// nine batters read, many distinct values), in a visit of its own.
void BM_AverageFirstPage(benchmark::State& state) {
  const auto& path = League(static_cast<int>(state.range(0))).path();
  testing_support::TestCall call;
  call.Start(testing_support::RemoteCaller());
  for (auto _ : state) {
    call.caller.Type("2").Type("2").Type("\r").Type("n").Type("k").Type("8").Type("\r");
    league::LeagueLeaders(call.door, path);
  }
}
BENCHMARK(BM_AverageFirstPage)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Entering the World league of `boards` boards of 10,000 clubs each: the
// table read, this board's clubs summed, every board's best clubs merged,
// to the first page of boards and its "More", answered "n".
void BM_WorldFirstPage(benchmark::State& state) {
  const auto& path = League(kClubs).path();
  static bool written = false;
  if (!written) {
    bench_support::WriteWorldLeague(path, static_cast<int>(state.range(0)), kClubs);
    written = true;
  }
  testing_support::TestCall call;
  call.Start(testing_support::RemoteCaller());
  for (auto _ : state) {
    call.caller.Type("n").Type("k");
    world::WorldLeague(call.door, path, 1798090000);
  }
  if (!call.screen().Contains("Boards by Wins") || !call.screen().Contains("Bench Board")) {
    state.SkipWithError("the World league was not shown");
  }
}
BENCHMARK(BM_WorldFirstPage)->Arg(100)->Unit(benchmark::kMillisecond);

// The N(N - 1)/2 exchange sort by wins on the same league, for comparison.
void BM_PlainExchangeSort(benchmark::State& state) {
  league::LeagueTable table = league::LeagueTable::Build(League().path());
  std::vector<league::LeagueEntry> unsorted = table.Entries(0, table.size());
  std::vector<league::LeagueEntry> entries;
  for (auto _ : state) {
    state.PauseTiming();
    entries = unsorted;
    state.ResumeTiming();
    for (size_t i = 0; i < entries.size(); ++i) {
      for (size_t j = i + 1; j < entries.size(); ++j) {
        if (entries[j].wins > entries[i].wins) std::swap(entries[i], entries[j]);
      }
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainExchangeSort)->Unit(benchmark::kMillisecond);

}  // namespace

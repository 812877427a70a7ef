// Time of League leaders with a league of 10,000 clubs: building the table
// from TEAMS.DAT and USER.LST, and showing the first page of a category
// after the caller's key (sort included), which should take well under
// 100 ms. The plain exchange sort the listing stands for is timed beside it
// for comparison. The call runs on the test fakes, so no time is spent
// waiting for keys.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "league/league_leaders.h"
#include "records/record_types.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_call.h"

namespace {

constexpr int kClubs = 10'000;

// A game directory with kClubs clubs of season-like figures, written whole.
class BenchLeague {
 public:
  BenchLeague() {
    std::mt19937 random(1915);
    std::uniform_int_distribution<int> small(0, 40);
    std::string teams, users;
    for (int k = 0; k < kClubs; ++k) {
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

const BenchLeague& League() {
  static const BenchLeague league;
  return league;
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
BENCHMARK(BM_FirstPage)->DenseRange(1, 7)->Unit(benchmark::kMillisecond);

// Entering League leaders and listing Most Wins: files to first page.
void BM_EntryToFirstPage(benchmark::State& state) {
  testing_support::TestCall call;
  call.Start(testing_support::RemoteCaller());
  for (auto _ : state) {
    call.caller.Type("\r").Type("n").Type("k").Type("8").Type("\r");
    league::LeagueLeaders(call.door, League().path());
  }
}
BENCHMARK(BM_EntryToFirstPage)->Unit(benchmark::kMillisecond);

// The N(N - 1)/2 exchange sort by wins on the same league, for comparison.
void BM_PlainExchangeSort(benchmark::State& state) {
  league::LeagueTable table = league::LeagueTable::Build(League().path());
  std::vector<league::LeagueEntry> unsorted;
  for (size_t k = 0; k < table.size(); ++k) unsorted.push_back(table.at(k));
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

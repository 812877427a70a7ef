// Time of a whole game through the screens: the field display, the caller's
// menus worked with Enter, the door's output to a scripted caller whose
// screen model takes every byte, all on the virtual clock. The goal is under
// 50 ms per game.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game_screens/forfeit_hook.h"
#include "game_screens/play_game_screen.h"
#include "tests/support/test_call.h"

namespace {

club::ClubData BenchClubs() {
  club::ClubData clubs;
  for (int i = 0; i < club::kClubSize; ++i) {
    for (club::Club* club : {&clubs.computerClub, &clubs.userClub}) {
      records::BatterRecord& batter = (*club)[i];
      batter.name.Set("Batter " + std::to_string(i + 1));
      batter.hitterType = static_cast<int16_t>(i % 7 + 1);
      batter.speed = static_cast<int16_t>(i % 2 + 1);
    }
  }
  return clubs;
}

class NeverForfeit final : public game::ForfeitHook {
 public:
  void ConfirmForfeit() override {}
};

// A game directory holding a field screen of about the size real art has:
// every row of the screen drawn in colour.
class BenchDirectory {
 public:
  BenchDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ballgame-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
    std::ofstream art("DIAMOND.ANS", std::ios::binary);
    art << "\x1b[0m\x1b[2J";
    for (int row = 1; row <= 24; ++row) {
      art << "\x1b[" << row << ";1H\x1b[" << 40 + row % 8 << "m\x1b[1;3" << row % 8 << "m"
          << std::string(79, '\xB1');
    }
    art << "\x1b[0m";
  }
  ~BenchDirectory() {
    std::filesystem::current_path(old_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::filesystem::path path_, old_;
};

void BM_GameThroughTheScreens(benchmark::State& state) {
  BenchDirectory dir;
  NeverForfeit forfeit;
  uint64_t seed = 0;
  int64_t bytesSent = 0;
  for (auto _ : state) {
    testing_support::TestCall call;
    call.Start(testing_support::RemoteCaller());
    // More Enters than any game asks for; the rest stay unread.
    for (int i = 0; i < 1500; ++i) call.caller.Type("\r");
    club::ClubData clubs = BenchClubs();
    game::Random random = game::Random::Seeded(++seed % 16);
    call.Run([&](door::Door& door) {
      benchmark::DoNotOptimize(
          game::PlayBallGame(door, clubs, "Bench Caller", false, random, forfeit));
    });
    bytesSent += static_cast<int64_t>(call.caller.received().size());
  }
  state.counters["bytes/game"] =
      benchmark::Counter(static_cast<double>(bytesSent) / state.iterations());
}
BENCHMARK(BM_GameThroughTheScreens)->Unit(benchmark::kMillisecond);

}  // namespace

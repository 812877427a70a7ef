// A world league for the benchmarks: INTERBBS.CFG naming `boards` boards
// (this one, 1:1/1, and peers 1:1/2 on) and a LEAGUE.DAT holding every
// peer's standings, `clubs` clubs each of season-like figures, written a
// club at a time as a receive writes them.
#pragma once

#include <filesystem>
#include <random>
#include <string>

#include "interbbs/league_store.h"
#include "tests/support/temp_dir.h"

namespace bench_support {

inline void WriteWorldLeague(const std::filesystem::path& dir, int boards, int clubs) {
  std::string config =
      "board = Bench Board\naddress = 1:1/1\nleague = Bench League\noutbound = out\n"
      "inbound = in\n";
  for (int b = 2; b <= boards; ++b) {
    config += "peer = 1:1/" + std::to_string(b) + " Bench Board " + std::to_string(b) + "\n";
  }
  std::filesystem::create_directories(dir / "out");
  std::filesystem::create_directories(dir / "in");
  testing_support::WriteFileBytes(dir / "INTERBBS.CFG", config);

  std::mt19937 random(1915);
  std::uniform_int_distribution<int> small(0, 40);
  interbbs::LeagueStore store = interbbs::ReadLeagueStore(dir).store;
  for (int b = 2; b <= boards; ++b) {
    interbbs::BoardWriter writer = store.BeginReplace(
        {{1, 1, b}, "Bench Board " + std::to_string(b), 1, 1798090000, {}});
    for (int k = 0; k < clubs; ++k) {
      const int atBats = 1800 + small(random) * 9;
      writer.Add({"Caller " + std::to_string(k + 1) + " of " + std::to_string(b),
                  small(random), small(random), atBats, small(random) * 10, small(random),
                  small(random) / 2, small(random) * 5});
    }
    writer.Commit();
  }
  interbbs::WriteLeagueStore(dir, store);
}

}  // namespace bench_support

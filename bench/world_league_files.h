// A world league for the benchmarks: INTERBBS.CFG naming `boards` boards
// (this one, 1:1/1, and peers 1:1/2 on) and a LEAGUE.DAT holding every
// peer's standings, `clubs` clubs each of season-like figures, written a
// club at a time as a receive writes them.
#pragma once

#include <filesystem>
#include <random>
#include <string>

#include "challenge/challenge_mail.h"
#include "interbbs/league_mail.h"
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

// Every peer's rosters in ROSTERS/, `rosters` clubs of each board (the
// owners of its standings above, "Caller K of B"), each with a challenge
// record: what a board holds when every board sent its most winning.
inline void WriteWorldRosters(const std::filesystem::path& dir, int boards, int rosters) {
  std::filesystem::create_directories(dir / challenge::kRosterFolder);
  const char* names[] = {"Ada Bytes", "Bit Barker", "Cy Cache",  "Dee Debug", "Ed Endian",
                         "Flo Float", "Gus Giga",   "Hal Heap",  "Ivy Int"};
  for (int b = 2; b <= boards; ++b) {
    const interbbs::FtnAddress board{1, 1, b};
    std::string text = "ballgame rosters 1\nboard: " + board.Text() + "\nserial: 1\n";
    for (int k = 0; k < rosters; ++k) {
      challenge::RosterEntry e;
      e.roster.board = board;
      e.roster.owner = "Caller " + std::to_string(k + 1) + " of " + std::to_string(b);
      for (int n = 0; n < 9; ++n) {
        challenge::RosterBatter& batter = e.roster.batters[n];
        batter.name = names[n];
        batter.hitterType = static_cast<int16_t>(n % 7 + 1);
        batter.speed = static_cast<int16_t>(n % 2 + 1);
        batter.atBats = static_cast<int16_t>(200 + k % 100);
        batter.singles = static_cast<int16_t>(40 + n);
        batter.doubles = 8;
        batter.triples = 1;
        batter.homeRuns = static_cast<int16_t>(n);
        batter.runsBattedIn = static_cast<int16_t>(20 + n);
      }
      e.wins = k % 40;
      e.losses = k % 30;
      e.challengesWon = k % 3;
      e.challengesLost = k % 2;
      text += challenge::EncodeRosterEntry(e);
    }
    testing_support::WriteFileBytes(
        dir / challenge::kRosterFolder / (interbbs::DottedAddress(board) + ".RST"), text);
  }
}

}  // namespace bench_support

// The local league's figures for the SCORES bulletin and page: the top
// clubs by wins and by batting average and the leader of each of the seven
// categories, ranked by the League leaders' own table and sort, so that a
// bulletin shows what a caller sees who picks that category first on
// entering League leaders (ties in the same order).
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "league/league_table.h"

namespace bulletins {

// How many clubs each of the two lists holds at most.
inline constexpr size_t kTopLocalClubs = 10;

struct CategoryLeader {
  league::LeaderCategory category;
  league::LeagueEntry entry;
};

struct LocalScores {
  size_t clubs = 0;
  std::vector<league::LeagueEntry> byWins;
  std::vector<league::LeagueEntry> byAverage;
  std::vector<CategoryLeader> leaders;  // one per category, none without clubs
};

// The figures of the game directory's clubs. Data file failures throw
// records::DataFileError; the caller keeps the clubs still meanwhile.
LocalScores ReadLocalScores(const std::filesystem::path& gameDir);

}  // namespace bulletins

// Ranking the game directory's clubs for the SCORES bulletin.
#include "bulletins/local_scores.h"

namespace bulletins {

LocalScores ReadLocalScores(const std::filesystem::path& gameDir) {
  LocalScores scores;
  for (int number = 1; number <= league::kLeaderCategories; ++number) {
    const auto category = static_cast<league::LeaderCategory>(number);
    // Each listing from the files' order, as a caller's first pick in
    // League leaders sorts it.
    league::LeagueTable table = league::LeagueTable::Build(gameDir);
    scores.clubs = table.size();
    if (table.size() == 0) return scores;
    table.SortBy(category);
    scores.leaders.push_back({category, table.at(0)});
    if (category == league::LeaderCategory::kWins) {
      scores.byWins = table.Entries(0, kTopLocalClubs);
    } else if (category == league::LeaderCategory::kAverage) {
      scores.byAverage = table.Entries(0, kTopLocalClubs);
    }
  }
  return scores;
}

}  // namespace bulletins

// The World league ranked by the W screen's functions, kept as plain lines.
#include "bulletins/world_scores.h"

namespace bulletins {

namespace {

// Runs the World league's ranking once and copies the result into plain structs. Each ranked club
// carries an index into the ranked boards, which is replaced by the board's name, so clubs and
// boards have to come from the same WorldStandings.
std::vector<WorldClubLine> Lines(const std::vector<interbbs::RankedClub>& clubs,
                                 const std::vector<interbbs::WorldBoard>& boards) {
  std::vector<WorldClubLine> lines;
  lines.reserve(clubs.size());
  for (const interbbs::RankedClub& c : clubs) lines.push_back({c.club, boards[c.board].name});
  return lines;
}

}  // namespace

WorldScores RankWorld(const interbbs::InterBbsConfig& config, const interbbs::LeagueStore& store,
                      interbbs::OwnStandings own) {
  // `own` is moved into the ranking and must not be read after this.
  const interbbs::WorldStandings world =
      interbbs::RankWorldStandings(config, store, std::move(own));
  WorldScores scores;
  scores.league = config.league;
  // Copied in ranked order, because a board's place is its position here.
  for (const interbbs::WorldBoard& b : world.boards) {
    scores.boards.push_back(
        {b.name, b.own, b.time, static_cast<size_t>(b.clubs), b.wins, b.losses});
  }
  scores.byWins = Lines(world.byWins, world.boards);
  scores.byAverage = Lines(world.byAverage, world.boards);
  return scores;
}

}  // namespace bulletins

// The World league ranked by the W screen's functions, kept as plain lines.
#include "bulletins/world_scores.h"

#include "interbbs/world_league.h"

namespace bulletins {

namespace {

std::vector<WorldClubLine> Lines(const std::vector<interbbs::ClubOfBoard>& clubs) {
  std::vector<WorldClubLine> lines;
  lines.reserve(clubs.size());
  for (const interbbs::ClubOfBoard& c : clubs) lines.push_back({*c.club, c.board->name});
  return lines;
}

}  // namespace

WorldScores RankWorld(const interbbs::InterBbsConfig& config, const interbbs::LeagueStore& store,
                      std::vector<interbbs::ClubStanding> ownClubs) {
  const std::vector<interbbs::WorldBoard> boards =
      interbbs::RankBoards(config, store, std::move(ownClubs));
  WorldScores scores;
  scores.league = config.league;
  for (const interbbs::WorldBoard& b : boards) {
    scores.boards.push_back({b.name, b.own, b.time, b.clubs.size(), b.wins, b.losses});
  }
  scores.byWins = Lines(interbbs::TopClubsByWins(boards));
  scores.byAverage = Lines(interbbs::TopClubsByAverage(boards));
  return scores;
}

}  // namespace bulletins

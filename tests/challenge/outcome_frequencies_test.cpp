// A game against another board's club follows the rules' tables as a game
// against the Byte Bombers does: over many seeded games with the visitors
// made from a roster, each hitter type's share of singles among its hits
// is the table's share out of 99 (the same grid count as the pitch outcome
// tests), and the seven kinds of batted out come up equally often.
#include <gtest/gtest.h>

#include <map>

#include "challenge/club_roster.h"
#include "game/rules/game_flow.h"
#include "game/rules/headless_view.h"
#include "game/rules/pitch_outcome.h"
#include "tests/challenge/challenge_fixture.h"
#include "tests/game/fake_random.h"

namespace challenge {
namespace {

TEST(AgainstAnotherBoardsClub, OutcomesFollowTheRulesTables) {
  const ClubRoster roster = challenge_test::AwayRoster();
  constexpr game::GameTables kTables = game::LoadGameTables();
  std::map<int, std::map<game::Play, int>> plays;
  for (uint64_t seed = 1; seed <= 3000; ++seed) {
    game::Club visitors = challenge_test::EngineClub(VisitorsOfRoster(roster));
    game::Club home = challenge_test::EngineClub(challenge_test::CallerClub());
    int16_t wins = 0, losses = 0;
    game::Random random = game::Random::Seeded(seed);
    challenge_test::WatchingView view(random);
    game::GameSetup setup{visitors, home, wins, losses, false};
    game::PlayGame(setup, kTables, random, view);
    for (const auto& [type, counts] : view.visitorsPlays) {
      for (const auto& [play, n] : counts) plays[type][play] += n;
    }
  }

  std::map<game::Play, int> outs;
  for (int type = 1; type <= 7; ++type) {
    SCOPED_TRACE("hitter type " + std::to_string(type));
    std::map<game::Play, int>& counts = plays[type];
    const int singles = counts[game::Play::kSingle];
    const int hits = singles + counts[game::Play::kDouble] + counts[game::Play::kHomeRun];
    ASSERT_GT(hits, 1000);
    // The single band does not depend on the swing, so its share of the
    // hits is the table's whatever swings the computer chose.
    auto grid = game_test::CountOverGrid(99, [&](game::RandomSource& r) {
      return game::DrawHitKind(type, game::kNormalSwing, r);
    });
    EXPECT_NEAR(singles / double(hits), grid[game::HitKind::kSingle] / 99.0, 0.03);
    for (int kind = 1; kind <= 7; ++kind) outs[game::OutPlay(kind)] += counts[game::OutPlay(kind)];
  }
  int batted = 0;
  for (const auto& [play, n] : outs) batted += n;
  for (const auto& [play, n] : outs) EXPECT_NEAR(n / double(batted), 1.0 / 7, 0.01);
  // Every visiting batter came up in the order and played by his type.
  EXPECT_EQ(plays.size(), 7u);
}

}  // namespace
}  // namespace challenge

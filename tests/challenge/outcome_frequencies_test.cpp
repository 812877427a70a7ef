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

// Counts what the visitors' batters do, by hitter type.
class CountingView final : public game::GameView {
 public:
  explicit CountingView(game::GameView& inner) : inner_(inner) {}

  std::map<int, std::map<game::Play, int>> plays;  // by hitter type

  void ShowField() override {}
  void ShowClubNames() override {}
  void DrawFielders(bool) override {}
  int32_t MinutesLeft() override { return inner_.MinutesLeft(); }
  void ShowCount(int16_t, int16_t, int16_t) override {}
  void ShowBatter(const game::Batter& batter, int, bool computerAtBat) override {
    type_ = computerAtBat ? batter.hitterType : 0;
  }
  void FlushInput() override {}
  game::Pitch ChoosePitch() override { return inner_.ChoosePitch(); }
  game::Swing ChooseSwing(bool any) override { return inner_.ChooseSwing(any); }
  bool OfferSteal(game::StealBase s) override { return inner_.OfferSteal(s); }
  void ShowSafe() override {}
  void DrawRunners(const game::Bases&) override {}
  void EraseBaseMarkers() override {}
  void ShowPlayMessage(game::Play play) override {
    if (type_ != 0) ++plays[type_][play];
  }
  void UpdateScoreboard(const game::ScoreboardUpdate&) override {}
  void ClearField(bool) override {}
  void ShowGameOver(bool) override {}
  void ShowRainOut(game::RainOutVerdict) override {}
  void ShowHitterTypeError() override {}

 private:
  game::GameView& inner_;
  int type_ = 0;
};

TEST(AgainstAnotherBoardsClub, OutcomesFollowTheRulesTables) {
  const ClubRoster roster = challenge_test::AwayRoster();
  constexpr game::GameTables kTables = game::LoadGameTables();
  std::map<int, std::map<game::Play, int>> plays;
  for (uint64_t seed = 1; seed <= 3000; ++seed) {
    game::Club visitors = challenge_test::EngineClub(VisitorsOfRoster(roster));
    game::Club home = challenge_test::EngineClub(challenge_test::CallerClub());
    int16_t wins = 0, losses = 0;
    game::Random random = game::Random::Seeded(seed);
    game::HeadlessView headless(random);
    CountingView view(headless);
    game::GameSetup setup{visitors, home, wins, losses, false};
    game::PlayGame(setup, kTables, random, view);
    for (const auto& [type, counts] : view.plays) {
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

// The caller's pitchers as the watch keeps them: seeded games played
// through PitchingWatch, each pitcher's line held against the game's own
// play-by-play under the README's rules (who pitches which half-inning,
// what he is credited with, who gets the decision), the rotation from game
// to game, and the rain-out's partial half-inning.
#include "game_screens/pitching_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/rules/game_flow.h"
#include "game/rules/headless_view.h"
#include "game/rules/random.h"
#include "game/rules/statistics.h"
#include "tests/game/scripted_game.h"

namespace game {
namespace {

constexpr GameTables kTables = LoadGameTables();

// What the game showed, half-inning by half-inning, as a scorer writes it
// down; the computer's choices for the caller come from HeadlessView. The
// minutes run short after `platesBeforeRain` plate appearances, when given.
class PlayByPlay final : public GameView {
 public:
  struct Half {
    bool computerBats = true;
    std::vector<Play> plays;
    int runs = 0;
    bool finished = false;
  };

  PlayByPlay(RandomSource& random, int platesBeforeRain)
      : headless_(random), platesBeforeRain_(platesBeforeRain) {
    halves.push_back({});
  }

  void ShowField() override {}
  void ShowClubNames() override {}
  void DrawFielders(bool) override {}
  int32_t MinutesLeft() override {
    return platesBeforeRain_ >= 0 && plates_++ >= platesBeforeRain_ ? 3 : 60;
  }
  void ShowCount(int16_t, int16_t, int16_t) override {}
  void ShowBatter(const Batter&, int, bool) override {}
  void FlushInput() override {}
  Pitch ChoosePitch() override { return headless_.ChoosePitch(); }
  Swing ChooseSwing(bool any) override { return headless_.ChooseSwing(any); }
  bool OfferSteal(StealBase) override { return false; }
  void ShowSafe() override {}
  void DrawRunners(const Bases&) override {}
  void EraseBaseMarkers() override {}
  void ShowPlayMessage(Play play) override { halves.back().plays.push_back(play); }
  void UpdateScoreboard(const ScoreboardUpdate& update) override {
    if (!ended_) return;
    ended_ = false;
    halves[update.halfInning].runs = update.inningRuns;
  }
  void ClearField(bool computerNext) override {
    halves.back().finished = ended_ = true;
    halves.push_back({computerNext, {}, 0, false});
  }
  void ShowGameOver(bool won) override { callerWon = won; }
  void ShowRainOut(RainOutVerdict verdict) override {
    if (verdict == RainOutVerdict::kWin) callerWon = true;
    if (verdict == RainOutVerdict::kLoss) callerWon = false;
  }
  void ShowHitterTypeError() override {}

  std::vector<Half> halves;
  std::optional<bool> callerWon;  // none: no result

 private:
  HeadlessView headless_;
  int platesBeforeRain_;
  int plates_ = 0;
  bool ended_ = false;
};

club::Staff StaffOf(const std::vector<int16_t>& endurances) {
  club::Staff staff;
  for (int k = 0; k < club::kClubSize; ++k) {
    staff[k].name.Set("Arm " + std::to_string(k + 1));
    staff[k].endurance = endurances[static_cast<size_t>(k)];
  }
  return staff;
}

Club ClubOfType(int16_t hitterType) {
  Club club = game_test::TestClub();
  for (Batter& batter : club) batter.hitterType = hitterType;
  return club;
}

struct Played {
  GameOutcome outcome;
  std::vector<PlayByPlay::Half> halves;
  std::optional<bool> callerWon;
  club::Staff staff;  // after Store
  std::array<club::PitchingFigures, club::kClubSize> lines{};
};

Played PlayWatched(uint64_t seed, const club::Staff& staff, int16_t computerType,
                   int platesBeforeRain = -1) {
  Random random = Random::Seeded(seed);
  PlayByPlay scorer(random, platesBeforeRain);
  PitchingWatch watch(scorer, staff);
  Club computer = ClubOfType(computerType);
  Club user = ClubOfType(3);
  int16_t wins = 0, losses = 0;
  GameSetup setup{computer, user, wins, losses, false};
  Played played;
  played.outcome = PlayGame(setup, kTables, random, watch);
  played.halves = scorer.halves;
  played.callerWon = scorer.callerWon;
  played.staff = staff;
  watch.Store(played.staff);
  played.lines = watch.lines();
  return played;
}

// The README's rules applied to the play-by-play: the starter and then
// slots 5 to 9 in order, a change before a half-inning of the other club
// once the pitcher has pitched his endurance's innings (1 to 9) or allowed
// five runs; a finished half-inning's runs and inning go to its pitcher,
// every hit, walk and strike-out to the pitcher it came off; the win to
// the pitcher in the game when the caller's club last took the lead, the
// loss to the one when the other club last did; a complete game to a
// starter who was the only pitcher, a shutout when he allowed no run.
std::array<club::PitchingFigures, club::kClubSize> ScorersLines(const Played& game,
                                                                const club::Staff& staff,
                                                                int starter) {
  std::array<club::PitchingFigures, club::kClubSize> lines{};
  std::array<bool, club::kClubSize> pitched{};
  int pitcher = starter, next = 4;
  int computerRuns = 0, callerRuns = 0;
  int winner = -1, loser = -1;
  for (const PlayByPlay::Half& half : game.halves) {
    if (half.computerBats) {
      if (half.plays.empty()) break;  // never begun
      club::PitchingFigures& line = lines[pitcher];
      const int allowed = std::clamp<int>(staff[pitcher].endurance, 1, 9);
      if ((line.innings >= allowed || line.runs >= 5) && next < 9) pitcher = next++;
      pitched[pitcher] = true;
      for (Play play : half.plays) {
        club::PitchingFigures& now = lines[pitcher];
        if (play == Play::kWalk) ++now.walks;
        if (play == Play::kStrikeOut) ++now.strikeouts;
        if (play == Play::kSingle || play == Play::kDouble || play == Play::kHomeRun) ++now.hits;
        if (play == Play::kHomeRun) ++now.homeRuns;
      }
    }
    if (!half.finished) break;
    const bool callerLed = callerRuns > computerRuns, computerLed = computerRuns > callerRuns;
    if (half.computerBats) {
      lines[pitcher].runs += half.runs;
      ++lines[pitcher].innings;
      computerRuns += half.runs;
    } else {
      callerRuns += half.runs;
    }
    if (callerRuns > computerRuns && !callerLed) winner = pitcher;
    if (computerRuns > callerRuns && !computerLed) loser = pitcher;
  }
  if (game.callerWon) {
    ++(*game.callerWon ? lines[winner].wins : lines[loser].losses);
    if (std::count(pitched.begin(), pitched.end(), true) == 1) {
      ++lines[starter].completeGames;
      if (lines[starter].runs == 0) ++lines[starter].shutouts;
    }
  }
  return lines;
}

int Sum(const std::array<club::PitchingFigures, club::kClubSize>& lines,
        int club::PitchingFigures::*figure) {
  int sum = 0;
  for (const club::PitchingFigures& line : lines) sum += line.*figure;
  return sum;
}

// Many seeds over staffs that tire early and late, rained out or not:
// every line is the scorer's, the innings are the halves the other club
// finished, and a decided game has one win or one loss.
TEST(PitchingWatch, EveryPitchersLineIsTheScorersOverATableOfSeededGames) {
  struct Case {
    const char* what;
    std::vector<int16_t> endurances;
    int16_t computerType;
    int platesBeforeRain;
  } cases[] = {
      {"starters who go nine", {9, 9, 9, 9, 1, 1, 1, 1, 1}, 7, -1},
      {"short starters, one-inning relievers, the last one stays", {2, 2, 2, 2, 1, 1, 1, 1, 1}, 1, -1},
      {"endurance out of range", {0, -5, 40, 3, 0, 2, 1, 1, 1}, 5, -1},
      {"rained out after 45 plate appearances", {3, 3, 3, 3, 1, 1, 1, 1, 1}, 4, 45},
      {"rained out in the second inning", {9, 9, 9, 9, 1, 1, 1, 1, 1}, 4, 9},
  };
  int shutouts = 0, relieversUsed = 0;
  for (const Case& c : cases) {
    for (uint64_t seed = 1; seed <= 30; ++seed) {
      SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
      const club::Staff staff = StaffOf(c.endurances);
      const Played game = PlayWatched(seed, staff, c.computerType, c.platesBeforeRain);
      const auto expected = ScorersLines(game, staff, 0);
      for (int k = 0; k < club::kClubSize; ++k) {
        EXPECT_EQ(club::PitchingFiguresOf(game.staff[k]), expected[k]) << "slot " << k + 1;
      }
      int computerHalves = 0;
      for (int h = 0; h < game.outcome.halfInningsDone; h += 2) ++computerHalves;
      EXPECT_EQ(Sum(expected, &club::PitchingFigures::innings), computerHalves);
      EXPECT_EQ(Sum(expected, &club::PitchingFigures::runs), game.outcome.computerRuns);
      const int decisions = Sum(expected, &club::PitchingFigures::wins) +
                            Sum(expected, &club::PitchingFigures::losses);
      EXPECT_EQ(decisions, game.outcome.result == GameResult::kWon ||
                                   game.outcome.result == GameResult::kLost
                               ? 1
                               : 0);
      EXPECT_EQ(Sum(expected, &club::PitchingFigures::wins),
                game.outcome.result == GameResult::kWon ? 1 : 0);
      relieversUsed += expected[8].innings > 0;
      if (expected[0].shutouts == 1) {
        ++shutouts;
        // The starter of a shutout: a win, a complete game, ERA 0.00.
        EXPECT_EQ(expected[0].wins, 1);
        EXPECT_EQ(expected[0].completeGames, 1);
        EXPECT_EQ(PitchingEraText(game.staff[0].runsAllowed, game.staff[0].inningsPitched),
                  " 0.00");
        EXPECT_EQ(game.staff[0].era, 0.0f);
      }
      // The starter carries the mark, once he faced a batter.
      EXPECT_EQ(club::StartedLast(game.staff[0]), !game.halves[0].plays.empty());
      for (int k = 1; k < club::kClubSize; ++k) EXPECT_FALSE(club::StartedLast(game.staff[k]));
    }
  }
  // The table reaches what it is for.
  EXPECT_GT(shutouts, 0);
  EXPECT_GT(relieversUsed, 0);
}

// A rain-out before five innings decides nothing and keeps what was
// played; the half-inning it stopped in gives no inning and no runs, but
// its hits, walks and strike-outs count as the batters' figures do.
TEST(PitchingWatch, ARainOutKeepsThePlaysOfItsLastHalfInningButNoInning) {
  const club::Staff staff = StaffOf({9, 9, 9, 9, 1, 1, 1, 1, 1});
  bool partialSeen = false;
  for (uint64_t seed = 1; seed <= 20 && !partialSeen; ++seed) {
    const Played game = PlayWatched(seed, staff, 1, 4);
    const PlayByPlay::Half& last = game.halves.back();
    if (!last.computerBats || last.plays.empty() || last.finished) continue;
    partialSeen = true;
    EXPECT_EQ(game.outcome.halfInningsDone, 0);
    EXPECT_EQ(game.staff[0].inningsPitched, 0);
    EXPECT_EQ(game.staff[0].runsAllowed, 0);
    EXPECT_EQ(game.staff[0].wins + game.staff[0].losses, 0);
    EXPECT_EQ(game.staff[0].hitsAllowed + game.staff[0].walksAllowed + game.staff[0].strikeouts,
              4 - std::count_if(last.plays.begin(), last.plays.end(),
                                [](Play p) { return p >= Play::kOut1; }));
  }
  EXPECT_TRUE(partialSeen);
}

// Five games in a row start slots 1, 2, 3, 4 and 1 again; each game's
// starter gains innings and no other starter does. A reorder that puts
// the last starter in slot 6 begins the turn at slot 1 again; one that
// puts him in slot 3 hands the next game to slot 4.
TEST(PitchingWatch, TheRotationTurnsOverFiveGamesAndAfterAReorder) {
  club::Staff staff = StaffOf({9, 9, 9, 9, 1, 1, 1, 1, 1});
  int wins = 0, losses = 0;
  for (int game = 0; game < 5; ++game) {
    SCOPED_TRACE("game " + std::to_string(game + 1));
    const int expected = game % 4;
    EXPECT_EQ(club::NextStarter(staff), expected);
    const club::Staff before = staff;
    const Played played = PlayWatched(100 + static_cast<uint64_t>(game), staff, 5);
    staff = played.staff;
    for (int k = 0; k < club::kStartingPitchers; ++k) {
      const int gained = staff[k].inningsPitched - before[k].inningsPitched;
      if (k == expected) {
        EXPECT_GT(gained, 0);
      } else {
        EXPECT_EQ(gained, 0) << "slot " << k + 1;
      }
      EXPECT_EQ(club::StartedLast(staff[k]), k == expected);
    }
    wins += played.outcome.result == GameResult::kWon;
    losses += played.outcome.result == GameResult::kLost;
  }
  // The staff's wins and losses are the club's.
  int staffWins = 0, staffLosses = 0;
  for (const records::PitcherRecord& p : staff) {
    staffWins += p.wins;
    staffLosses += p.losses;
  }
  EXPECT_EQ(staffWins, wins);
  EXPECT_EQ(staffLosses, losses);

  // Slot 1 started the fifth game.
  std::swap(staff[0], staff[5]);
  EXPECT_EQ(club::NextStarter(staff), 0);
  std::swap(staff[0], staff[5]);
  std::swap(staff[0], staff[2]);
  EXPECT_EQ(club::NextStarter(staff), 3);
}

// A forfeit's loss goes to the pitcher in the game, whoever had the lead;
// the game's figures so far go with it.
TEST(PitchingWatch, AForfeitsLossGoesToThePitcherInTheGame) {
  const club::Staff staff = StaffOf({1, 1, 1, 1, 1, 1, 1, 1, 1});
  Random random = Random::Seeded(9);
  PlayByPlay scorer(random, 30);
  PitchingWatch watch(scorer, staff);
  Club computer = ClubOfType(2), user = ClubOfType(2);
  int16_t wins = 0, losses = 0;
  GameSetup setup{computer, user, wins, losses, false};
  PlayGame(setup, kTables, random, watch);
  ASSERT_GT(watch.lines()[5].innings + watch.lines()[6].innings, 0) << "relievers pitched";
  int last = 0;
  for (int k = 0; k < club::kClubSize; ++k) {
    if (watch.appeared()[k]) last = k;
  }
  club::Staff forfeited = staff;
  watch.Store(forfeited, true);
  for (int k = 0; k < club::kClubSize; ++k) {
    EXPECT_EQ(forfeited[k].losses, k == last ? 1 : 0) << "slot " << k + 1;
    EXPECT_EQ(forfeited[k].wins, 0);
    EXPECT_EQ(forfeited[k].inningsPitched, watch.lines()[k].innings);
  }
}

}  // namespace
}  // namespace game

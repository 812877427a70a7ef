// The game loop: the order of its screen steps, the ends of plate
// appearances and half-innings, the game-end test, extra innings, the
// rain-out rule, steals and the bad-hitterType error, each played through
// PlayGame with planned draws and a recording view.
#include "game/rules/game_flow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/scripted_game.h"

namespace game {
namespace {

using game_test::Plan;
using game_test::QueuedRandom;
using game_test::RecordingView;
using game_test::RFor;
using game_test::TestClub;
using testing::ElementsAre;
using testing::ElementsAreArray;

// Built at compile time and constant, so the games here share one set of tables and no test can
// change it for another.
constexpr GameTables kTables = LoadGameTables();
constexpr Swing kMiddle{kNormalSwing, 2};
// The same swing as kMiddle but with the height that asks for a steal. If each steal offered is
// declined, the pitch is still played, with height 0.
constexpr Swing kSteal{kNormalSwing, kStealHeight};

// One game with its inputs and its recorder, made anew in each test so that no draws, log or
// records carry over. Members are initialised in declaration order, so random must stay above
// plan, which is built on it.
struct ScriptedGame {
  QueuedRandom random;
  Plan plan{random};
  RecordingView view;
  Club computer = TestClub();
  Club user = TestClub();
  // The record starts at unequal figures, so a win (6-3), a loss (5-4) and no decision (5-3) can
  // be told apart.
  int16_t wins = 5;
  int16_t losses = 3;

  // The setup works on this struct's own clubs, wins and losses, so a test can read what the game
  // did to them after the call. Queue the plan and set the rain before calling, because the whole
  // game runs inside it.
  GameOutcome Play() {
    GameSetup setup{computer, user, wins, losses, false};
    return PlayGame(setup, kTables, random, view);
  }
  // The game asks for the minutes before each plate appearance, and the answer drops from 60 to 3
  // once the count reaches n. The nth appearance is therefore never played: with n = 2, one walk
  // is completed and then the rain comes. The lambda holds n by value because it runs after this
  // function has returned.
  void RainAtPlateAppearance(int n) {
    view.minutes = [n](const RecordingView& v) { return v.plateAppearances() >= n ? 3 : 60; };
  }
  // Lets k half-innings finish. The rain then comes at the next question about the minutes, before
  // the following batter is announced.
  void RainAfterHalfInnings(int k) {
    view.minutes = [k](const RecordingView& v) { return v.halfInnings() >= k ? 3 : 60; };
  }
  // The log from the first line `first` on, `count` lines.
  std::vector<std::string> LogFrom(const std::string& first, size_t count) const {
    const std::vector<std::string>& log = view.log();
    // If the line is not in the log, at is the end and left is 0, so the result is empty and the
    // matcher fails without reading past the log.
    auto at = std::find(log.begin(), log.end(), first);
    size_t left = static_cast<size_t>(log.end() - at);
    return {at, at + std::min(count, left)};
  }
  std::vector<std::string> LogTail(size_t count) const {
    const std::vector<std::string>& log = view.log();
    // The cap keeps the start from falling before the log's beginning when fewer than count lines
    // were written.
    return {log.end() - std::min(count, log.size()), log.end()};
  }
};

// Four balls make the walk, but the fourth is never shown as a count: after "count 3 0 0" comes
// the message. The count is written twice before the first pitch, once ahead of the batter's name
// and once after it. In "runners 2-0-0" each digit is a base, holding the speed of the runner
// there or 0 when it is empty.
TEST(PlayGame, FirstPlateAppearanceInScreenOrder) {
  ScriptedGame game;
  game.plan.Walk();
  game.RainAtPlateAppearance(2);
  GameOutcome outcome = game.Play();

  EXPECT_THAT(game.view.log(),
              ElementsAre("field", "names", "fielders red",  //
                          "minutes", "count 0 0 0", "batter C1",  //
                          "count 0 0 0", "flush", "pitch?",  //
                          "count 1 0 0", "flush", "pitch?",  //
                          "count 2 0 0", "flush", "pitch?",  //
                          "count 3 0 0", "flush", "pitch?",  //
                          "msg Walk", "runners 2-0-0",  //
                          "minutes", "rain tied"));
  EXPECT_EQ(outcome.result, GameResult::kRescheduled);
  EXPECT_TRUE(outcome.rainedOut);
  EXPECT_EQ(game.computer[0].atBats, 0) << "a walk is no at-bat";
  EXPECT_EQ(game.wins, 5);
  EXPECT_EQ(game.losses, 3);
  // No draws left over means the game used up everything planned; a remainder would show that it
  // took a shorter path than the plan.
  EXPECT_EQ(game.random.left(), 0u);
  // One reseed at the start, one before each of the computer's swings.
  EXPECT_EQ(game.random.reseeds(), 1 + 4);
}

TEST(PlayGame, BasesFullHomeRunGivesFourRunsBattedIn) {
  ScriptedGame game;
  game.plan.Walk().Walk().Walk().HomeRun().Walk();
  game.RainAtPlateAppearance(6);
  GameOutcome outcome = game.Play();

  EXPECT_THAT(game.LogFrom("erase", 3),
              ElementsAre("erase", "msg HOME RUN!!", "board 0: 4 | 0-0 0-0 +1h"));
  // Once the half-inning has runs, a walk updates the scoreboard too; the
  // rain then calls the half-inning off.
  EXPECT_THAT(game.LogTail(6),
              ElementsAre("msg Walk", "runners 2-0-0", "board 0: 4 | 0-0 0-0 +1h", "minutes",
                          "board 0: 4 | 0-0 0-0 off", "rain tied"));
  const Batter& slugger = game.computer[3];
  EXPECT_EQ(slugger.homeRuns, 1);
  EXPECT_EQ(slugger.runsBattedIn, 4);
  EXPECT_EQ(slugger.atBats, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(game.computer[i].atBats, 0) << "batter " << i + 1;
  // Runs of the half-inning in progress do not decide a rain-out.
  EXPECT_EQ(outcome.result, GameResult::kRescheduled);
  EXPECT_EQ(outcome.computerRuns, 0);
}

TEST(PlayGame, HitsMoveRunnersBeforeTheirMessage) {
  ScriptedGame game;
  game.computer[0].speed = 1;
  game.plan.Single().Double().Out(6);
  game.RainAtPlateAppearance(4);
  game.Play();

  EXPECT_THAT(game.LogFrom("runners 1-0-0", 10),
              ElementsAre("runners 1-0-0", "msg Single!",
                          // a hit shows in the totals at once, runs or not
                          "board 0: 0 | 0-0 0-0 +1h", "minutes", "count 0 0 0", "batter C2",
                          "count 0 0 0", "flush", "pitch?", "runners 0-2-0"));
  EXPECT_THAT(game.LogFrom("msg Double!", 3),
              ElementsAre("msg Double!", "board 0: 1 | 0-0 0-0 +2h", "minutes"));
  EXPECT_THAT(game.LogTail(4), ElementsAre("msg Line out ss!", "minutes",
                                           "board 0: 1 | 0-0 0-0 off", "rain tied"));
  EXPECT_EQ(game.computer[0].singles, 1);
  EXPECT_EQ(game.computer[1].doubles, 1);
  EXPECT_EQ(game.computer[1].runsBattedIn, 1);
}

TEST(PlayGame, CallerAheadAfterTheTopOfTheNinthWinsAtOnce) {
  ScriptedGame game;
  game.plan.ThreeDown();                          // top of the first
  game.plan.HomeRun().ThreeDown();                // bottom of the first
  // Seven innings of two halves are 14, and with the first inning and the top of the ninth that
  // makes 17 half-innings. The bottom of the ninth has no plan because it is not played.
  game.plan.ThreeDown(2 * 7).ThreeDown();         // innings 2 to 8, top of the ninth
  GameOutcome outcome = game.Play();

  EXPECT_EQ(outcome.result, GameResult::kWon);
  EXPECT_EQ(outcome.halfInningsDone, 17);
  EXPECT_EQ(outcome.callerRuns, 1);
  EXPECT_EQ(outcome.callerHits, 1);
  EXPECT_EQ(game.wins, 6);
  EXPECT_EQ(game.losses, 3);
  EXPECT_EQ(game.random.left(), 0u);
  EXPECT_THAT(game.LogTail(3),
              ElementsAre("clear caller-bats", "board 16: 0 | 0-1 0-1", "over won"));
  // The order carries over: 27 computer and 25 caller plate appearances.
  EXPECT_EQ(game.computer[8].atBats, 3);
  // The caller's 25 appearances are two full rounds of nine and seven more, so batter 7 has come
  // up three times and batter 8 only twice.
  EXPECT_EQ(game.user[6].atBats, 3);
  EXPECT_EQ(game.user[7].atBats, 2);
  EXPECT_EQ(game.user[0].homeRuns, 1);
  EXPECT_EQ(game.user[0].runsBattedIn, 1);
}

// Lines at their limits: the won-lost record, a batter whose at-bats are
// full, and one whose home run would carry his runs batted in past 32,767.
TEST(PlayGame, FiguresAtTheirLimitsStayAsTheyAre) {
  ScriptedGame game;
  game.wins = 32767;
  game.user[0].atBats = 50;
  game.user[0].homeRuns = 10;
  game.user[0].runsBattedIn = 32767;
  game.user[6].atBats = 32767;
  game.computer[8].atBats = 32766;
  game.plan.ThreeDown();
  game.plan.HomeRun().ThreeDown();
  game.plan.ThreeDown(2 * 7).ThreeDown();
  GameOutcome outcome = game.Play();

  EXPECT_EQ(outcome.result, GameResult::kWon);
  EXPECT_EQ(outcome.callerRuns, 1) << "the run counts on the scoreboard";
  EXPECT_EQ(game.wins, 32767);
  EXPECT_EQ(game.losses, 3);
  // His home run leaves his line as it was; his two strike-outs count.
  EXPECT_EQ(game.user[0].atBats, 52);
  EXPECT_EQ(game.user[0].homeRuns, 10);
  EXPECT_EQ(game.user[0].runsBattedIn, 32767);
  EXPECT_EQ(game.user[6].atBats, 32767);
  EXPECT_EQ(game.computer[8].atBats, 32767);
  EXPECT_EQ(game.user[1].atBats, 3) << "the other batters count as ever";
}

// The single joins the hit totals only in the board line at the end, as "1-0". The clear line
// names the side that bats next, here the caller.
TEST(PlayGame, HalfInningEndClearsTheFieldThenWritesTheCell) {
  ScriptedGame game;
  game.plan.Single().ThreeDown();
  game.RainAfterHalfInnings(1);
  game.Play();

  EXPECT_THAT(game.LogTail(5),
              ElementsAre("msg Strike out!", "clear caller-bats", "board 0: 0 | 0-0 1-0",
                          "minutes", "rain tied"));
}

TEST(PlayGame, ExtraInningsAreDecidedOnlyAfterAWholeInning) {
  {
    ScriptedGame game;
    game.plan.ThreeDown(18).ThreeDown();        // nine innings, top of the tenth
    // The home run makes it 1-0 in the bottom of the tenth, yet three more outs are planned and
    // used: a lead taken during a half-inning does not stop play.
    game.plan.HomeRun().ThreeDown();            // the lead waits for the third out
    GameOutcome outcome = game.Play();
    EXPECT_EQ(outcome.result, GameResult::kWon);
    EXPECT_EQ(outcome.halfInningsDone, 20);
    EXPECT_EQ(game.random.left(), 0u);
    EXPECT_THAT(game.LogTail(3),
                ElementsAre("clear computer-bats", "board 19: 1 | 0-1 0-1", "over won"));
  }
  {
    ScriptedGame game;
    game.plan.ThreeDown(20);                    // still tied after ten
    // The computer leads after 21 half-innings, but the caller still gets the bottom of the
    // eleventh, so the loss comes at 22.
    game.plan.HomeRun().ThreeDown().ThreeDown();
    GameOutcome outcome = game.Play();
    EXPECT_EQ(outcome.result, GameResult::kLost);
    EXPECT_EQ(outcome.halfInningsDone, 22);
    EXPECT_EQ(outcome.computerRuns, 1);
    EXPECT_EQ(game.wins, 5);
    EXPECT_EQ(game.losses, 4);
    EXPECT_EQ(game.random.left(), 0u);
  }
}

// Ten finished half-innings are the border for a lead to count: the caller ahead after 10 wins,
// while the same lead after 9 only reschedules the game and leaves the record alone.
TEST(PlayGame, RainOutVerdicts) {
  struct Case {
    const char* what;
    bool callerScores;  // else the computer scores, in the first inning
    int halfInningsDone;
    const char* shown;
    GameResult result;
    int16_t wins, losses;
  } cases[] = {
      {"ahead in the top of the sixth", true, 10, "rain win", GameResult::kWon, 6, 3},
      {"ahead in the bottom of the fifth", true, 9, "rain not-five",
       GameResult::kRescheduled, 5, 3},
      {"behind in the top of the seventh", false, 12, "rain loss", GameResult::kLost, 5, 4},
      {"behind in the top of the second", false, 2, "rain not-five",
       GameResult::kRescheduled, 5, 3},
  };
  for (const Case& c : cases) {
    ScriptedGame game;
    if (c.callerScores) {
      game.plan.ThreeDown().HomeRun().ThreeDown();
    } else {
      game.plan.HomeRun().ThreeDown().ThreeDown();
    }
    // Two half-innings are already planned above, so 12 needs 10 more, and 2 needs none.
    game.plan.ThreeDown(c.halfInningsDone - 2);
    game.RainAfterHalfInnings(c.halfInningsDone);
    GameOutcome outcome = game.Play();
    EXPECT_EQ(game.view.log().back(), c.shown) << c.what;
    EXPECT_EQ(outcome.result, c.result) << c.what;
    EXPECT_TRUE(outcome.rainedOut) << c.what;
    EXPECT_EQ(outcome.halfInningsDone, c.halfInningsDone) << c.what;
    EXPECT_EQ(game.wins, c.wins) << c.what;
    EXPECT_EQ(game.losses, c.losses) << c.what;
    EXPECT_EQ(game.random.left(), 0u) << c.what;
  }
}

TEST(PlayGame, DeclinedStealsPlayThePitchWithHeightZero) {
  ScriptedGame game;
  game.user[0].speed = 1;
  game.plan.ThreeDown();
  game.plan.Single().Single();  // the fast runner goes from first to third
  game.view.swings = {kMiddle, kMiddle, kSteal};
  // W = 360 for a curve at 5, less 50 for height 0 against the middle row:
  // 311 is an out, where a middle swing (410) would have been a hit.
  game.plan.InPlay().Draw(RFor(311, 999)).Draw(RFor(3, 7));
  game.RainAtPlateAppearance(7);
  game.Play();

  EXPECT_THAT(game.LogFrom("batter U3", 10),
              ElementsAre("batter U3", "count 0 0 0", "flush", "swing? bases", "steal? home",
                          "steal? second", "msg Fly ball", "minutes",
                          // the two singles' half-inning never counts
                          "board 1: 0 | 0-0 0-0 off", "rain tied"));
  EXPECT_EQ(game.random.left(), 0u);
}

TEST(PlayGame, CaughtStealingWithTwoOutsEndsTheHalfInning) {
  ScriptedGame game;
  game.plan.ThreeDown();
  game.plan.StrikeOut().StrikeOut().Single();
  // Three swings for each strike-out and one for the single make 7, so the steal swing falls to
  // the fourth batter's first pitch.
  game.view.swings.assign(7, kMiddle);  // two strike-outs and the single
  game.view.swings.push_back(kSteal);
  game.view.stealAnswers = {true};
  game.plan.Steal(false);
  game.plan.ThreeDown();      // top of the second
  game.plan.StrikeOut();      // the next batter leads off the bottom
  // Eleven appearances are played: three, four, three and one. The caller's four include the
  // batter who was at the plate when the runner was caught.
  game.RainAtPlateAppearance(12);
  game.Play();

  EXPECT_THAT(game.LogFrom("steal? second", 5),
              ElementsAre("steal? second", "runners 0-0-0", "msg Out stealing!",
                          "clear computer-bats", "board 1: 0 | 0-0 0-1"));
  EXPECT_EQ(game.user[3].atBats, 1) << "the at-bat stands";
  EXPECT_EQ(game.user[4].atBats, 1) << "batter 5 leads off the second";
  EXPECT_EQ(game.random.left(), 0u);
}

TEST(PlayGame, SafeStealsKeepTheBatterAndTheCount) {
  ScriptedGame game;
  game.plan.ThreeDown();
  game.plan.Single();
  game.view.swings = {kMiddle, kMiddle, kSteal, kSteal, kSteal};
  game.view.stealAnswers = {true, true, true};
  game.plan.Ball().Steal(true).Steal(true).Steal(true);
  game.plan.ThreeDown();
  game.RainAfterHalfInnings(2);
  GameOutcome outcome = game.Play();

  EXPECT_THAT(game.LogFrom("safe", 20),
              ElementsAre("safe", "runners 0-2-0", "count 1 0 0", "flush", "swing? bases",
                          "steal? third", "safe", "runners 0-0-2", "count 1 0 0", "flush",
                          "swing? bases", "steal? home", "safe", "runners 0-0-0",
                          "board 1: 1 | 0-0 0-0 +1h",  // the stolen run shows at once
                          "count 1 0 0", "flush", "swing? empty", "count 1 1 0", "flush"));
  EXPECT_EQ(outcome.callerRuns, 1) << "a stolen home counts";
  EXPECT_EQ(game.user[1].runsBattedIn, 0) << "but is no run batted in";
  EXPECT_EQ(game.view.log().back(), "rain not-five");
}

// The first pitch is a ball and passes without the type being noticed, so the error appears only
// when a later pitch reaches the contact step. The game then ends with the record unchanged.
TEST(PlayGame, BadHitterTypeStopsAtTheContactStep) {
  ScriptedGame game;
  game.computer[0].hitterType = 0;
  game.plan.Ball();
  game.plan.Choices().Draw(0.05);  // in the zone: the contact step needs the type
  GameOutcome outcome = game.Play();

  EXPECT_EQ(outcome.result, GameResult::kBadHitterType);
  EXPECT_THAT(game.LogTail(4), ElementsAre("count 1 0 0", "flush", "pitch?", "error"));
  EXPECT_EQ(game.wins, 5);
  EXPECT_EQ(game.losses, 3);
  EXPECT_EQ(game.random.left(), 0u);
}

// The extra count is an in-out argument: it goes up by one per call past 18 half-innings and stays
// put up to then. An even value after the call marks a whole extra inning, the only point there
// where a lead decides. At 17 only a caller's lead ends the game, since the caller has yet to bat.
TEST(GameEndTest, DecidesOnlyWhereAGameCanEnd) {
  struct Case {
    int16_t halfInningsDone, extraBefore, computerRuns, callerRuns;
    GameEnd end;
    int16_t extraAfter;
  } cases[] = {
      {16, 0, 0, 5, GameEnd::kGoesOn, 0},      // top of the ninth still to come
      {17, 0, 2, 3, GameEnd::kCallerWins, 0},  // ahead after the top of the ninth
      {17, 0, 3, 2, GameEnd::kGoesOn, 0},
      {17, 0, 2, 2, GameEnd::kGoesOn, 0},
      {18, 0, 2, 3, GameEnd::kCallerWins, 0},
      {18, 0, 4, 3, GameEnd::kCallerLoses, 0},
      {18, 0, 3, 3, GameEnd::kGoesOn, 0},      // extra innings
      {19, 0, 4, 3, GameEnd::kGoesOn, 1},      // half an extra inning decides nothing
      {20, 1, 4, 3, GameEnd::kCallerLoses, 2},
      {20, 1, 3, 3, GameEnd::kGoesOn, 2},
      {22, 3, 3, 5, GameEnd::kCallerWins, 4},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, because the call changes its argument; the new value is checked
    // after the call.
    int16_t extra = c.extraBefore;
    EXPECT_EQ(GameEndTest(c.halfInningsDone, extra, c.computerRuns, c.callerRuns), c.end)
        << "h " << c.halfInningsDone << " " << c.computerRuns << "-" << c.callerRuns;
    EXPECT_EQ(extra, c.extraAfter) << "h " << c.halfInningsDone;
  }
}

// A tie is a tie at any length, even at 0 half-innings, so it takes precedence over the
// five-inning rule. Only an unequal score depends on having 10 half-innings done, and win or loss
// is seen from the caller's side.
TEST(JudgeRainOut, FiveInningsAndATieDecide) {
  struct Case {
    int16_t halfInningsDone, computerRuns, callerRuns;
    RainOutVerdict verdict;
  } cases[] = {
      {10, 1, 2, RainOutVerdict::kWin},  {9, 1, 2, RainOutVerdict::kNotFiveInnings},
      {10, 2, 1, RainOutVerdict::kLoss}, {9, 2, 1, RainOutVerdict::kNotFiveInnings},
      {0, 0, 0, RainOutVerdict::kTied},  {10, 3, 3, RainOutVerdict::kTied},
      {25, 3, 3, RainOutVerdict::kTied}, {25, 3, 4, RainOutVerdict::kWin},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JudgeRainOut(c.halfInningsDone, c.computerRuns, c.callerRuns), c.verdict)
        << "h " << c.halfInningsDone << " " << c.computerRuns << "-" << c.callerRuns;
  }
}

}  // namespace
}  // namespace game

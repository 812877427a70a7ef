// Whole computer-versus-computer games: one seeded game whose final score
// and records are a fixture (a change to any rule shows up here first), and
// many seeded games that must each add up: runs to runs batted in, the
// scoreboard's hits to the records' hits, the result to the score.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "game/rules/game_flow.h"
#include "game/rules/headless_view.h"
#include "game/rules/statistics.h"

namespace game {
namespace {

constexpr GameTables kTables = LoadGameTables();

// The name is a fixed-width field padded with spaces. A longer name is cut to fit, and copy adds
// no terminating zero, so readers of the field must limit the length themselves.
Batter Named(std::string_view name, int16_t hitterType, int16_t speed) {
  Batter batter;
  batter.name.fill(' ');
  name.copy(batter.name.data(), std::min(name.size(), batter.name.size()));
  batter.hitterType = hitterType;
  batter.speed = speed;
  return batter;
}

// Both clubs cover every hitterType and both speeds; the caller's club has
// played before, so its averages start from figures on record.
Club Visitors() {
  return {Named("Ada Bytes", 3, 1),    Named("Bit Barker", 6, 1),  Named("Cy Cache", 1, 2),
          Named("Dee Debug", 2, 2),    Named("Ed Endian", 4, 2),   Named("Flo Float", 5, 1),
          Named("Gus Gigabyte", 7, 2), Named("Hal Heap", 5, 2),    Named("Ivy Int", 7, 1)};
}

Club Home() {
  Club club = {Named("Sam Slugger", 1, 2), Named("Tom Tagger", 3, 1),
               Named("Una Utility", 6, 2), Named("Vic Velo", 2, 1),
               Named("Walt Wall", 4, 2),   Named("Xav Xtra", 5, 2),
               Named("Yul Yard", 6, 1),    Named("Zed Zone", 7, 2),
               Named("Al Average", 5, 1)};
  // The figures agree with one another: 20 + 5 + 1 + 4 is 30 hits in 110 at-bats, which is the
  // average set below.
  for (Batter& batter : club) {
    batter.singles = 20;
    batter.doubles = 5;
    batter.triples = 1;
    batter.homeRuns = 4;
    batter.atBats = 110;
    batter.runsBattedIn = 15;
    batter.battingAverage = 30.0f / 110.0f;
  }
  return club;
}

// Turns the outcome, the record and both clubs into the exact text kept in the fixture. Any change
// to wording, spacing or order here makes the known game fail even when the rules are untouched.
std::string Describe(const GameOutcome& outcome, int16_t wins, int16_t losses,
                     const Club& visitors, const Club& home) {
  // Indexed by the enum's numeric value, so the entries must stay in the order of the enumerators,
  // and a new result needs a text here.
  static const char* const kResults[] = {"won", "lost", "rescheduled", "bad hitter type"};
  std::ostringstream text;
  text << "result " << kResults[static_cast<int>(outcome.result)] << ", half-innings "
       << outcome.halfInningsDone << "\n";
  text << "runs " << outcome.computerRuns << "-" << outcome.callerRuns << ", hits "
       << outcome.computerHits << "-" << outcome.callerHits << "\n";
  text << "wins " << wins << ", losses " << losses << "\n";
  auto club = [&text](char side, const Club& batters) {
    for (int i = 0; i < kClubSize; ++i) {
      const Batter& b = batters[i];
      char line[128];
      // The precision in %.18s bounds the read of the name, which has no terminator of its own.
      // Batters are numbered from 1, and snprintf cuts a line that would not fit the buffer.
      std::snprintf(line, sizeof line, "%c%d %.18s 1B %d 2B %d 3B %d HR %d AB %d RBI %d avg %s\n",
                    side, i + 1, b.name.data(), b.singles, b.doubles, b.triples, b.homeRuns,
                    b.atBats, b.runsBattedIn, PanelAverageText(b.battingAverage).c_str());
      text << line;
    }
  };
  club('C', visitors);
  club('U', home);
  return text.str();
}

// The path starts from the source directory set by the build, so the working directory does not
// matter. A file that cannot be opened gives an empty string, which never equals a description, so
// the test fails.
std::string ReadFixture(const char* name) {
  std::ifstream in(std::string(BALLGAME_SOURCE_DIR) + "/tests/game/fixtures/" + name);
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

TEST(KnownGame, SeededGameEndsAsRecorded) {
  Club visitors = Visitors();
  Club home = Home();
  int16_t wins = 5, losses = 3;
  // The game and the view get the same generator, started from a fixed seed. A rule that takes one
  // draw more or less can therefore alter everything that follows, not just its own play.
  Random random = Random::Seeded(1915);
  HeadlessView view(random);
  GameSetup setup{visitors, home, wins, losses, false};
  GameOutcome outcome = PlayGame(setup, kTables, random, view);

  EXPECT_EQ(Describe(outcome, wins, losses, visitors, home), ReadFixture("known_game.txt"));
}

struct Totals {
  int hits = 0;
  int triples = 0;
  int atBats = 0;
  int runsBattedIn = 0;
};

// Triples stay out of hits and are totalled apart, because the test expects no game to add any.
Totals Sum(const Club& club) {
  Totals totals;
  for (const Batter& b : club) {
    totals.hits += b.singles + b.doubles + b.homeRuns;
    totals.triples += b.triples;
    totals.atBats += b.atBats;
    totals.runsBattedIn += b.runsBattedIn;
  }
  return totals;
}

// Without steals every run is batted in by someone, and every hit on the
// scoreboard is in some batter's record.
TEST(HeadlessGames, EveryGameAddsUp) {
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    Club visitors = Visitors();
    Club home = Home();
    // Taken before the game, which updates the clubs in place. The home club starts with 9 * 15 =
    // 135 runs batted in, so only the differences can be compared with the score.
    const Totals visitorsBefore = Sum(visitors), homeBefore = Sum(home);
    int16_t wins = 0, losses = 0;
    Random random = Random::Seeded(seed);
    HeadlessView view(random);
    GameSetup setup{visitors, home, wins, losses, seed % 2 == 0};
    GameOutcome outcome = PlayGame(setup, kTables, random, view);
    const Totals visitorsAfter = Sum(visitors), homeAfter = Sum(home);
    SCOPED_TRACE("seed " + std::to_string(seed));

    // An assertion, not an expectation: a rained-out game may be tied or undecided, and the checks
    // below would then mean nothing.
    ASSERT_FALSE(outcome.rainedOut);
    EXPECT_NE(outcome.computerRuns, outcome.callerRuns);
    EXPECT_EQ(outcome.result == GameResult::kWon, outcome.callerRuns > outcome.computerRuns);
    EXPECT_EQ(wins + losses, 1);
    EXPECT_EQ(wins == 1, outcome.result == GameResult::kWon);
    // A game ends after 17 half-innings only with the caller ahead; otherwise it ends on a whole
    // inning, an even number.
    EXPECT_TRUE(outcome.halfInningsDone == 17 || outcome.halfInningsDone % 2 == 0);
    EXPECT_GE(outcome.halfInningsDone, 17);
    if (outcome.halfInningsDone == 17) {
      EXPECT_EQ(outcome.result, GameResult::kWon);
    }

    EXPECT_EQ(visitorsAfter.runsBattedIn - visitorsBefore.runsBattedIn, outcome.computerRuns);
    EXPECT_EQ(homeAfter.runsBattedIn - homeBefore.runsBattedIn, outcome.callerRuns);
    EXPECT_EQ(visitorsAfter.hits - visitorsBefore.hits, outcome.computerHits);
    EXPECT_EQ(homeAfter.hits - homeBefore.hits, outcome.callerHits);
    EXPECT_EQ(visitorsAfter.triples, visitorsBefore.triples);
    EXPECT_EQ(homeAfter.triples, homeBefore.triples);
    // Three outs in each of at least eight half-innings per club.
    EXPECT_GE(visitorsAfter.atBats - visitorsBefore.atBats,
              outcome.computerHits + 3 * (outcome.halfInningsDone / 2 + outcome.halfInningsDone % 2));
    // The caller may skip the bottom of the ninth, so only eight half-innings are certain: with 5
    // hits, at least 5 + 24 = 29 at-bats. The computer's bound above rounds up, giving 9
    // half-innings for 17.
    EXPECT_GE(homeAfter.atBats - homeBefore.atBats, outcome.callerHits + 3 * 8);
  }
}

}  // namespace
}  // namespace game

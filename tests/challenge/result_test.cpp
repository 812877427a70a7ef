// Challenge results: every result one game can give is sound and reads
// back the same; a result that no game could give is refused with its
// reason.
#include "challenge/challenge_result.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/rules/headless_view.h"
#include "interbbs/standings_text.h"
#include "tests/challenge/challenge_fixture.h"

namespace challenge {
namespace {

using challenge_test::HeadlessChallenge;

TEST(Result, EveryGameGivesASoundResultThatReadsBackTheSame) {
  int rainOuts = 0;
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    // Every third game runs short of time somewhere along the way.
    game::GameOutcome outcome;
    ChallengeResult result = HeadlessChallenge(seed, seed % 3 == 0 ? 3 : 60, &outcome);
    SCOPED_TRACE("seed " + std::to_string(seed));
    if (outcome.result == game::GameResult::kRescheduled) continue;
    rainOuts += outcome.rainedOut;
    ASSERT_EQ(ResultFault(result), "");
    EXPECT_EQ(result.defender.runs, outcome.computerRuns);
    EXPECT_EQ(result.challenger.runs, outcome.callerRuns);
    EXPECT_EQ(result.halfInningRuns.size(), static_cast<size_t>(outcome.halfInningsDone));
    EXPECT_EQ(DefenderWon(result), outcome.result == game::GameResult::kLost);
    const std::string text = EncodeResult(result);
    EXPECT_LE(text.size(), kMaxResultBytes);
    ResultRead read = DecodeResult(text);
    ASSERT_TRUE(read.result) << read.refusal;
    EXPECT_EQ(*read.result, result);
  }
  EXPECT_EQ(rainOuts, 0);  // three minutes rain out at the first pitch
}

TEST(Result, RainOutsAfterFiveInningsAreSound) {
  // A call clock that runs out after some plate appearances.
  int found = 0;
  for (uint64_t seed = 1; seed <= 200 && found < 20; ++seed) {
    const challenge::ClubRoster roster = challenge_test::AwayRoster();
    ChallengeResult played = HeadlessChallenge(seed);
    // The played game cut after each of its half-innings from the fifth
    // inning on is what a rain-out at that point reports, but for the
    // outs and runs batted in of the unfinished half; the validator must
    // take every such result whose verdict is a win or a loss.
    for (size_t halves = 10; halves < played.halfInningRuns.size(); ++halves) {
      ChallengeResult cut = played;
      cut.ending = Ending::kRainOut;
      cut.halfInningRuns.resize(halves);
      int16_t v = 0, h = 0;
      for (size_t k = 0; k < halves; ++k) (k % 2 == 0 ? v : h) += cut.halfInningRuns[k];
      cut.defender.runs = v;
      cut.challenger.runs = h;
      // Figures of the cut game are not known here: give each side the
      // outs of its halves and no runs batted in beyond its runs.
      for (ResultClub* side : {&cut.defender, &cut.challenger}) {
        const int sideHalves =
            side == &cut.defender ? static_cast<int>(halves + 1) / 2 : static_cast<int>(halves) / 2;
        for (BatterGame& b : side->batters) b = BatterGame{{}, b.name};
        side->batters[0].atBats = static_cast<int16_t>(3 * sideHalves);
      }
      if (v == h) {
        EXPECT_EQ(ResultFault(cut), "a rain-out that the rules reschedule");
        continue;
      }
      EXPECT_EQ(ResultFault(cut), "") << "seed " << seed << " halves " << halves;
      ++found;
    }
  }
  EXPECT_GE(found, 20);
}

TEST(Result, RefusesWhatNoGameGives) {
  const ChallengeResult sound = HeadlessChallenge(7);
  ASSERT_EQ(ResultFault(sound), "");
  ASSERT_FALSE(DefenderWon(sound) && sound.ending != Ending::kPlayed);
  struct Case {
    const char* what;
    std::function<void(ChallengeResult&)> change;
    const char* reason;
  } cases[] = {
      {"more hits than at-bats",
       [](ChallengeResult& r) { r.challenger.batters[2].singles = r.challenger.batters[2].atBats + 1; },
       "more hits than at-bats"},
      {"a score not the sum of its innings", [](ChallengeResult& r) { ++r.challenger.runs; },
       "not the sum of its innings"},
      {"an inning more runs, the score to match",
       [](ChallengeResult& r) {
         r.halfInningRuns[0] = static_cast<int16_t>(r.halfInningRuns[0] + 9);
         r.defender.runs = static_cast<int16_t>(r.defender.runs + 9);
       },
       ""},  // either the game ends elsewhere or the figures no longer add up
      {"runs batted in beyond the runs",
       [](ChallengeResult& r) { r.defender.batters[0].runsBattedIn = r.defender.runs + 1; },
       "drove in more runs"},
      {"a home run without its run",
       [](ChallengeResult& r) {
         r.defender.batters[4].homeRuns = static_cast<int16_t>(r.defender.batters[4].runsBattedIn + 1);
         r.defender.batters[4].atBats = 99;
       },
       "more home runs than runs batted in"},
      {"an out too many",
       [](ChallengeResult& r) { ++r.challenger.batters[0].atBats; }, "outs"},
      {"a half-inning after the end",
       [](ChallengeResult& r) { r.halfInningRuns.push_back(0); }, ""},
      {"a game cut before its end",
       [](ChallengeResult& r) {
         r.halfInningRuns.resize(12);
         int16_t v = 0, h = 0;
         for (size_t k = 0; k < 12; ++k) (k % 2 == 0 ? v : h) += r.halfInningRuns[k];
         r.defender.runs = v;
         r.challenger.runs = h;
       },
       ""},
      {"both clubs of one board", [](ChallengeResult& r) { r.defender.board = r.challenger.board; },
       "both clubs are of one board"},
      {"a control byte in a name",
       [](ChallengeResult& r) { r.challenger.owner = "Joe\x1b[2J"; }, "a control byte"},
      {"an empty batter name", [](ChallengeResult& r) { r.defender.batters[8].name.clear(); },
       "is empty"},
      {"a board name too long",
       [](ChallengeResult& r) { r.challengerBoardName = std::string(41, 'B'); }, "longer than 40"},
      {"an id out of range", [](ChallengeResult& r) { r.id = kMaxResultId + 1; }, "an id"},
  };
  for (const Case& c : cases) {
    ChallengeResult forged = sound;
    c.change(forged);
    const std::string fault = ResultFault(forged);
    EXPECT_NE(fault, "") << c.what;
    EXPECT_NE(fault.find(c.reason), std::string::npos) << c.what << ": " << fault;
  }
  // A forfeit is the defender's win whatever the score; one after the
  // game was over is refused.
  ChallengeResult forfeit = sound;
  forfeit.ending = Ending::kForfeit;
  EXPECT_EQ(ResultFault(forfeit), "a forfeit after the game was over");
  forfeit.halfInningRuns = {0, 3};
  forfeit.defender.runs = 0;
  forfeit.challenger.runs = 3;
  for (ResultClub* side : {&forfeit.defender, &forfeit.challenger}) {
    for (BatterGame& b : side->batters) b = BatterGame{{}, b.name};
    side->batters[0].atBats = 3;
  }
  forfeit.challenger.batters[1] = BatterGame{{2, 1, 0, 0, 1, 3}, "Tom Tagger"};
  EXPECT_EQ(ResultFault(forfeit), "");
  EXPECT_TRUE(DefenderWon(forfeit));
}

// A game given up at a menu: the caller asks to forfeit when the side at
// bat has `outs` outs in the half-inning after `halvesDone` finished ones.
struct ForfeitPoint {};

class ForfeitingView final : public game::QuietView {
 public:
  ForfeitingView(game::RandomSource& random, int halvesDone, int outs)
      : QuietView(halves), headless_(random), halvesDone_(halvesDone), outs_(outs) {}

  std::vector<int16_t> halves;

  void ShowCount(int16_t, int16_t, int16_t outs) override { shownOuts_ = outs; }
  game::Pitch ChoosePitch() override {
    MaybeForfeit();
    return headless_.ChoosePitch();
  }
  game::Swing ChooseSwing(bool any) override {
    MaybeForfeit();
    return headless_.ChooseSwing(any);
  }
  bool OfferSteal(game::StealBase) override { return false; }

 private:
  void MaybeForfeit() {
    if (static_cast<int>(halves.size()) == halvesDone_ && shownOuts_ == outs_) {
      throw ForfeitPoint{};
    }
  }
  game::HeadlessView headless_;
  int halvesDone_, outs_;
  int shownOuts_ = 0;
};

// The result a challenge sends of a game forfeited at that point, or
// nothing when the game never reached it.
std::optional<ChallengeResult> ForfeitedAt(uint64_t seed, int halvesDone, int outs) {
  const ClubRoster roster = challenge_test::AwayRoster();
  const club::Club callerBefore = challenge_test::CallerClub();
  club::Club visitorsAfter = VisitorsOfRoster(roster);
  club::Club callerAfter = callerBefore;
  game::Club visitors = challenge_test::EngineClub(visitorsAfter);
  game::Club home = challenge_test::EngineClub(callerAfter);
  int16_t wins = 0, losses = 0;
  game::Random random = game::Random::Seeded(seed);
  ForfeitingView view(random, halvesDone, outs);
  game::GameSetup setup{visitors, home, wins, losses, false};
  constexpr game::GameTables kTables = game::LoadGameTables();
  try {
    game::PlayGame(setup, kTables, random, view);
    return std::nullopt;
  } catch (const ForfeitPoint&) {
  }
  challenge_test::StoreFigures(visitors, visitorsAfter);
  challenge_test::StoreFigures(home, callerAfter);
  FinishedGame finished;
  finished.id = static_cast<int64_t>(seed);
  finished.time = 1798091002;
  finished.ending = Ending::kForfeit;
  finished.board = challenge_test::kHomeBoard;
  finished.boardName = "Byte Street BBS";
  finished.callerName = "Joe Caller";
  finished.callerBefore = &callerBefore;
  finished.callerAfter = &callerAfter;
  finished.defender = &roster;
  finished.defenderAfter = &visitorsAfter;
  finished.halfInningRuns = &view.halves;
  return ResultOfGame(finished);
}

// Forfeits with either side at bat, at every count of outs, in the first
// inning and late: each is sound as sent, and one out more is refused.
TEST(Result, AForfeitAtEveryCountOfOutsIsSoundAndOneOutMoreIsNot) {
  int checked = 0;
  for (int halvesDone : {0, 1, 10, 15}) {
    for (int outs = 0; outs <= 2; ++outs) {
      SCOPED_TRACE("after " + std::to_string(halvesDone) + " half-innings, " +
                   std::to_string(outs) + " outs");
      std::optional<ChallengeResult> result;
      for (uint64_t seed = 1; seed <= 20 && !result; ++seed) {
        result = ForfeitedAt(seed, halvesDone, outs);
      }
      ASSERT_TRUE(result) << "no game reached the point";
      EXPECT_EQ(result->halfInningRuns.size(), static_cast<size_t>(halvesDone));
      EXPECT_EQ(ResultFault(*result), "");
      EXPECT_TRUE(DefenderWon(*result));
      ResultRead read = DecodeResult(EncodeResult(*result));
      ASSERT_TRUE(read.result) << read.refusal;

      // An out more for the side at bat, then one for the side in the
      // field.
      const bool visitorsAtBat = halvesDone % 2 == 0;
      for (bool atBat : {true, false}) {
        ChallengeResult forged = *result;
        ResultClub& side = atBat == visitorsAtBat ? forged.defender : forged.challenger;
        const int more = atBat ? 3 - outs : 1;
        side.batters[8].atBats = static_cast<int16_t>(side.batters[8].atBats + more);
        EXPECT_NE(ResultFault(forged).find("outs"), std::string::npos)
            << (atBat ? "at bat" : "in the field");
      }
      ++checked;
    }
  }
  EXPECT_EQ(checked, 12);
}

TEST(Result, TextRefusedLineByLine) {
  const std::string text = EncodeResult(HeadlessChallenge(7));
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string body = text.substr(0, text.rfind("crc32: "));
    size_t at = body.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    body.replace(at, from.size(), to);
    return interbbs::WithCrc(body);
  };
  struct Case {
    std::string from, to;
    const char* reason;
  } cases[] = {
      {"ending: played", "ending: tied", "an ending other than"},
      {"time: 2026-12-24T", "time: 2026-13-24T", "is no time"},
      {"home: 1:234/5", "home: 1:234", "zone:net/node"},
      {"id: 7", "id: 07", "is no id"},
      {"innings: ", "innings: 1", "the innings line"},
      {"\nhome batter: ", "\nhome batter:  ", "six figures"},
      {"ballgame result 1", "ballgame result 3", "'ballgame result 1' expected"},
  };
  for (const Case& c : cases) {
    ResultRead read = DecodeResult(replaced(c.from, c.to));
    EXPECT_FALSE(read.result) << c.to;
    EXPECT_NE(read.refusal.find(c.reason), std::string::npos) << c.to << ": " << read.refusal;
  }
  EXPECT_NE(DecodeResult(std::string(kMaxResultBytes + 1, 'x')).refusal.find("more than"),
            std::string::npos);
}

}  // namespace
}  // namespace challenge

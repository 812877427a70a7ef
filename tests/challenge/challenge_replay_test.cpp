// A challenge game played again from its record: over many streams and
// choice sequences (steals, games given up or cut by the call at any
// choice, rain at any plate appearance) the replay gives what the engine
// gave as it was played; a result changed in any figure, line or choice
// is not what its replay gives.
#include "challenge/challenge_replay.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "challenge/challenge_book.h"
#include "challenge/challenge_seed.h"
#include "challenge/result_check.h"
#include "game/rules/game_flow.h"
#include "game/rules/headless_view.h"
#include "game/rules/game_record.h"
#include "records/record_file.h"
#include "tests/challenge/challenge_fixture.h"
#include "tests/support/temp_dir.h"

namespace testing_support {
namespace {

using namespace challenge;

constexpr std::string_view kValue = "5be0c2f3a4d19e075be0c2f3a4d19e07";

struct CallEnds {};

// The caller's choices drawn from a stream of their own, steals among
// them; each written down as the field screen writes it. The call ends
// before choice `cutAt` (0: never); the rain comes at plate appearance
// `rainAt` (0: never).
class ChoosingView final : public game::QuietView {
 public:
  ChoosingView(uint64_t seed, size_t cutAt, int32_t rainAt, std::vector<int16_t>& halves)
      : QuietView(halves), random_(game::Random::Seeded(seed)), cutAt_(cutAt), rainAt_(rainAt) {}

  std::string choices;

  int32_t MinutesLeft() override { return ++plateAppearances_ == rainAt_ ? 3 : 60; }
  game::Pitch ChoosePitch() override {
    Ask();
    const game::Pitch p{static_cast<int16_t>(random_.D(3)), static_cast<int16_t>(random_.D(9))};
    choices += game::PitchChoice(p);
    return p;
  }
  game::Swing ChooseSwing(bool) override {
    Ask();
    const game::Swing s{static_cast<int16_t>(random_.D(3)), static_cast<int16_t>(random_.R(4))};
    choices += game::SwingChoice(s);
    return s;
  }
  bool OfferSteal(game::StealBase) override {
    Ask();
    const bool yes = random_.R(2) == 1;
    choices += game::AnswerChoice(yes);
    return yes;
  }

 private:
  void Ask() {
    if (cutAt_ != 0 && choices.size() + 1 == cutAt_) throw CallEnds{};
  }
  game::Random random_;
  size_t cutAt_;
  int32_t rainAt_;
  int32_t plateAppearances_ = 0;
};

LineupBatter LineupOf(const records::BatterRecord& r) {
  LineupBatter b;
  b.hitterType = r.hitterType;
  b.speed = r.speed;
  b.atBats = r.atBats;
  b.singles = r.singles;
  b.doubles = r.doubles;
  b.homeRuns = r.homeRuns;
  b.runsBattedIn = r.runsBattedIn;
  return b;
}

// A challenge as the engine plays it, its result made from the engine's
// own figures, not from a replay.
ChallengeResult PlayedChallenge(int64_t count, size_t cutAt = 0, int32_t rainAt = 0,
                                std::string_view value = kValue) {
  const ClubRoster roster = challenge_test::AwayRoster();
  const club::Club callerBefore = challenge_test::CallerClub();
  club::Club visitorsAfter = VisitorsOfRoster(roster);
  club::Club callerAfter = callerBefore;
  game::Club visitors = challenge_test::EngineClub(visitorsAfter);
  game::Club home = challenge_test::EngineClub(callerAfter);
  int16_t wins = 0, losses = 0;
  game::Random random = game::Random::Seeded(ChallengeGameSeed(value, roster.owner, count));
  std::vector<int16_t> halves;
  ChoosingView view(static_cast<uint64_t>(count) * 7919, cutAt, rainAt, halves);
  game::GameSetup setup{visitors, home, wins, losses, false};
  constexpr game::GameTables kTables = game::LoadGameTables();
  Ending ending = Ending::kForfeit;
  try {
    const game::GameOutcome outcome = game::PlayGame(setup, kTables, random, view);
    ending = outcome.rainedOut ? Ending::kRescheduled : Ending::kPlayed;
  } catch (const CallEnds&) {
  }
  challenge_test::StoreFigures(visitors, visitorsAfter);
  challenge_test::StoreFigures(home, callerAfter);
  FinishedGame finished;
  finished.id = count;
  finished.time = 1798091002;
  finished.ending = ending;
  finished.board = challenge_test::kHomeBoard;
  finished.boardName = "Byte Street BBS";
  finished.callerName = "Joe Caller";
  finished.callerBefore = &callerBefore;
  finished.callerAfter = &callerAfter;
  finished.defender = &roster;
  finished.defenderAfter = &visitorsAfter;
  finished.halfInningRuns = &halves;
  ChallengeResult result = ResultOfGame(finished);
  GameRecord record;
  record.seedValue = std::string(value);
  record.serial = 1798091000;
  record.count = count;
  const club::Club visitorsBefore = VisitorsOfRoster(roster);
  for (int k = 0; k < club::kClubSize; ++k) {
    record.home[k] = LineupOf(callerBefore[k]);
    record.visitors[k] = LineupOf(visitorsBefore[k]);
  }
  record.choices = view.choices;
  record.rainedAt = ending == Ending::kRescheduled ? rainAt : 0;
  result.record = record;
  return result;
}

TEST(Replay, GivesWhatThePlayGaveOverManyStreamsAndChoices) {
  size_t longest = 0, cut = 0, rescheduled = 0;
  for (int64_t count = 1; count <= 400; ++count) {
    SCOPED_TRACE("count " + std::to_string(count));
    const ChallengeResult whole = PlayedChallenge(count);
    ASSERT_EQ(ReplayFault(whole), "");
    ASSERT_EQ(ResultFault(whole), "");
    const size_t choices = whole.record->choices.size();
    // The same stream cut by the call at a choice, or rained on at a plate
    // appearance, somewhere in the game.
    const ChallengeResult given = PlayedChallenge(count, 1 + (count * 37) % choices);
    ASSERT_EQ(given.ending, Ending::kForfeit);
    ASSERT_EQ(ReplayFault(given), "");
    const ChallengeResult rained = PlayedChallenge(count, 0, static_cast<int32_t>(1 + count % 60));
    ASSERT_EQ(ReplayFault(rained), "");
    cut += given.halfInningRuns.size() < whole.halfInningRuns.size();
    rescheduled += rained.ending == Ending::kRescheduled;
    // Its text reads back the same, within the bound.
    const std::string text = EncodeResult(whole);
    longest = std::max(longest, text.size());
    ResultRead read = DecodeResult(text);
    ASSERT_TRUE(read.result) << read.refusal;
    ASSERT_EQ(*read.result, whole);
    ASSERT_EQ(*DecodeResult(EncodeResult(rained)).result, rained);
  }
  EXPECT_GT(cut, 300u);
  EXPECT_GT(rescheduled, 300u);
  EXPECT_LT(longest, kMaxResultBytes / 2);
}

TEST(Replay, AResultOtherThanItsReplayIsRefused) {
  const ChallengeResult played = PlayedChallenge(12);
  ASSERT_EQ(ReplayFault(played), "");
  struct Case {
    const char* what;
    std::function<void(ChallengeResult&)> forge;
    const char* reason;
  } cases[] = {
      {"a changed score",
       [](ChallengeResult& r) {
         r.halfInningRuns[0] = static_cast<int16_t>(r.halfInningRuns[0] + 4);
         r.defender.runs = static_cast<int16_t>(r.defender.runs + 4);
       },
       "the replay gives "},
      {"a run moved to another half-inning of the same club",
       [](ChallengeResult& r) {
         std::vector<int16_t>& h = r.halfInningRuns;
         for (size_t k = 0; k < h.size(); ++k) {
           const size_t to = k + 2 < h.size() ? k + 2 : k % 2;
           if (h[k] > 0 && to != k) {
             --h[k];
             ++h[to];
             return;
           }
         }
       },
       "half-innings of other runs than the result's"},
      {"a changed batter line",
       [](ChallengeResult& r) { ++r.challenger.batters[3].runsBattedIn; },
       "other figures for home batter 4"},
      {"swapped lines",
       [](ChallengeResult& r) { std::swap(r.defender.batters[0], r.defender.batters[4]); },
       "other figures for visitors batter 1"},
      // A choice that changes nothing of the game may stand; the first
      // from the middle on that changes the game is found out.
      {"a changed choice",
       [](ChallengeResult& r) {
         const ChallengeResult before = r;
         for (size_t k = r.record->choices.size() / 2; k < r.record->choices.size(); ++k) {
           r = before;
           char& c = r.record->choices[k];
           c = c == '0' ? '1' : '0';
           if (!ReplayFault(r).empty()) return;
         }
       },
       "replay"},
      {"another stream",
       [](ChallengeResult& r) { ++r.record->count; },
       "replay"},
      {"a given-up game as played",
       [](ChallengeResult& r) { r.record->choices.pop_back(); },
       "the replay ends in a forfeit, the result says played out"},
      {"a stronger lineup",
       [](ChallengeResult& r) {
         for (LineupBatter& b : r.record->home) b.hitterType = 1;
       },
       "replay"},
  };
  for (const Case& c : cases) {
    ChallengeResult forged = played;
    c.forge(forged);
    EXPECT_NE(ReplayFault(forged).find(c.reason), std::string::npos)
        << c.what << ": " << ReplayFault(forged);
  }
}

TEST(Replay, AResultWithoutARecordIsTakenAmongPeersOnly) {
  ChallengeResult older = challenge_test::HeadlessChallenge(3);
  interbbs::InterBbsConfig config;
  config.address = challenge_test::kAwayBoard;
  EXPECT_EQ(RecordRefusal("/nonexistent", config, older), "");
  config.coordinator = interbbs::FtnAddress{1, 234, 1};
  EXPECT_NE(RecordRefusal("/nonexistent", config, older).find("older door"), std::string::npos);
}

// The defender's board takes each count of a challenger's board once and
// in order: one after a gap waits in CHALLHLD/ until the gap fills (or is
// days old), one used before is refused.
TEST(Replay, CountsAreTakenOnceAndInOrder) {
  TempDir dir;
  const std::filesystem::path game = dir.path();
  records::UserRecord user;
  user.userName.Set("Ann Other");
  user.clubBaseRecord = 1;
  records::RecordFile<records::UserRecord> users(game / records::kUserFile);
  users.Write(1, user);
  users.Close();
  records::RecordFile<records::BatterRecord> teams(game / records::kTeamsFile);
  const club::Club own = VisitorsOfRoster(challenge_test::AwayRoster());
  for (int k = 0; k < club::kClubSize; ++k) teams.Write(k + 1, own[k]);
  teams.Close();
  interbbs::InterBbsConfig config;
  config.address = challenge_test::kAwayBoard;
  const std::string value = PublishedSeedValue(game, 1798091000);
  const int64_t now = 1798091002 + 60;
  auto offer = [&](int64_t count, int64_t id, int64_t time = 1798091002) {
    ChallengeResult r = PlayedChallenge(count, 0, 0, value);
    r.id = id;
    r.time = time;
    return TakeResult(game, config, r, now);
  };
  EXPECT_EQ(offer(1, 101).kind, Taking::kTaken);
  const Taking third = offer(3, 103);
  EXPECT_EQ(third.kind, Taking::kHeld);
  EXPECT_NE(third.reason.find("the count 3 comes before 2"), std::string::npos) << third.reason;
  const Taking again = offer(1, 104);
  EXPECT_EQ(again.kind, Taking::kRefused);
  EXPECT_NE(again.reason.find("the count 1 of 1:234/5 against this club was used before"),
            std::string::npos) << again.reason;
  EXPECT_TRUE(TakeHeldResults(game, config, now).empty()) << "the gap is still open";
  EXPECT_EQ(offer(2, 102).kind, Taking::kTaken);
  EXPECT_EQ(TakeHeldResults(game, config, now).size(), 1u);
  // A gap older than the days a result waits for it is passed over.
  EXPECT_EQ(offer(6, 106, now - (kGapDays + 1) * 24 * 3600).kind, Taking::kTaken);
  const ChallengeBook book = ReadChallengeBook(game);
  EXPECT_EQ(book.taken.size(), 4u);
  ASSERT_EQ(book.counted.size(), 1u);
  EXPECT_EQ(book.counted[0], (ChallengeCount{"1:234/5 Ann Other", 6}));
  EXPECT_EQ(book.RecordOf("Ann Other").won + book.RecordOf("Ann Other").lost, 4);
}

}  // namespace
}  // namespace testing_support

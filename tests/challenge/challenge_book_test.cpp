// CHALLENG.DAT: a result counts once in the defending club's challenge
// record, with news for its owner; what cannot be taken is refused with
// its reason and changes nothing; the daily limits hold; the file reads
// back the same and a damaged one is left for the sysop.
#include "challenge/challenge_book.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "challenge/challenge_answer.h"
#include "records/record_file.h"
#include "tests/challenge/challenge_fixture.h"
#include "tests/support/temp_dir.h"

namespace challenge {
namespace {

using testing_support::FileBytes;
using testing_support::TempDir;

constexpr int64_t kNow = 1798091002 + 3600;

// Board 1:234/6 with the club of "Ann Other" in USER.LST.
class BookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    records::UserRecord user;
    user.userName.Set("Ann Other");
    user.clubBaseRecord = 1;
    user.wins = 7;
    user.losses = 4;
    records::RecordFile<records::UserRecord> users(dir_.path() / records::kUserFile);
    users.Write(1, user);
    users.Close();
    config_.address = challenge_test::kAwayBoard;
    config_.board = "Night Owl BBS";
  }

  // A sound result of seed `seed` against Ann Other, id `id`.
  ChallengeResult Result(uint64_t seed, int64_t id) const {
    ChallengeResult r = challenge_test::HeadlessChallenge(seed);
    r.id = id;
    return r;
  }
  Taking Take(const ChallengeResult& r, int64_t now = kNow) {
    return TakeResult(dir_.path(), config_, r, now);
  }

  TempDir dir_;
  interbbs::InterBbsConfig config_;
};

// An owner who does not call keeps the newest twenty games' news.
TEST_F(BookTest, AnOwnersNewsKeepsTheNewestTwenty) {
  const int64_t kDay = 86400;
  int64_t firstTime = 0;
  for (int64_t k = 0; k < static_cast<int64_t>(kMostNewsPerOwner) + 2; ++k) {
    ChallengeResult r = Result(3 + static_cast<uint64_t>(k), k + 1);
    if (k == 0) firstTime = r.time;
    r.time += k * kDay;
    const Taking taken = Take(r, kNow + k * kDay);
    ASSERT_EQ(taken.kind, Taking::kTaken) << k << ": " << taken.reason;
  }
  const std::vector<ChallengeNews> news = NewsFor(dir_.path(), "Ann Other");
  ASSERT_EQ(news.size(), kMostNewsPerOwner);
  for (const ChallengeNews& n : news) EXPECT_GE(n.time, firstTime + 2 * kDay);
}

TEST_F(BookTest, AResultCountsOnceWithNewsForTheOwner) {
  const ChallengeResult first = Result(3, 1), second = Result(5, 2);
  ASSERT_EQ(Take(first).kind, Taking::kTaken) << Take(first).reason;
  const std::string afterFirst = FileBytes(dir_.path() / kChallengeFile);
  // The same result again, as a mailer may deliver it: counted once.
  const Taking again = Take(first);
  EXPECT_EQ(again.kind, Taking::kDuplicate);
  EXPECT_EQ(FileBytes(dir_.path() / kChallengeFile), afterFirst);
  ASSERT_EQ(Take(second).kind, Taking::kTaken);

  ChallengeBook book = ReadChallengeBook(dir_.path());
  ClubChallenges record = book.RecordOf("Ann Other");
  EXPECT_EQ(record.won + record.lost, 2);
  EXPECT_EQ(record.won, DefenderWon(first) + DefenderWon(second));
  // The owner's own won-lost record in USER.LST is his own play.
  records::RecordFile<records::UserRecord> users(dir_.path() / records::kUserFile);
  EXPECT_EQ(users.Read(1).wins, 7);
  EXPECT_EQ(users.Read(1).losses, 4);

  // The news, once: who played, from which board, the score.
  std::vector<ChallengeNews> news = NewsFor(dir_.path(), "Ann Other");
  ASSERT_EQ(news.size(), 2u);
  EXPECT_EQ(news[0].challenger, "Joe Caller");
  EXPECT_EQ(news[0].board, challenge_test::kHomeBoard);
  EXPECT_EQ(news[0].boardName, "Byte Street BBS");
  EXPECT_EQ(news[0].ownRuns, first.defender.runs);
  EXPECT_EQ(news[0].theirRuns, first.challenger.runs);
  // Read, it is gone; news that came meanwhile stays.
  ASSERT_EQ(Take(Result(11, 3)).kind, Taking::kTaken);
  ForgetNews(dir_.path(), news);
  ASSERT_EQ(NewsFor(dir_.path(), "Ann Other").size(), 1u);
  EXPECT_EQ(NewsFor(dir_.path(), "Ann Other")[0].time, first.time);
  record = ReadChallengeBook(dir_.path()).RecordOf("Ann Other");
  EXPECT_EQ(ReadChallengeBook(dir_.path()).RecordOf("Ann Other"), record);
  // A result from another board with the same id is another game.
  ChallengeResult elsewhere = first;
  elsewhere.challenger.board = {1, 234, 7};
  EXPECT_EQ(Take(elsewhere).kind, Taking::kTaken);
}

TEST_F(BookTest, RefusedResultsChangeNothing) {
  struct Case {
    const char* what;
    std::function<void(ChallengeResult&, interbbs::InterBbsConfig&)> change;
    int64_t now;
    const char* reason;
  } cases[] = {
      {"impossible", [](ChallengeResult& r, auto&) { ++r.challenger.runs; }, kNow,
       "not the sum of its innings"},
      {"another board's club", [](ChallengeResult& r, auto&) { r.defender.board = {1, 234, 9}; },
       kNow, "not of this board"},
      {"unknown club", [](ChallengeResult& r, auto&) { r.defender.owner = "Nobody Here"; }, kNow,
       "no club of this board"},
      {"closed to challenges", [](ChallengeResult&, auto& c) { c.challenges.open = false; }, kNow,
       "take no challenges"},
      {"too old", [](ChallengeResult&, auto&) {}, kNow + 61 * 86400, "older than 60 days"},
      {"timed ahead", [](ChallengeResult&, auto&) {}, kNow - 2 * 86400, "a day ahead"},
  };
  for (const Case& c : cases) {
    ChallengeResult r = Result(3, 9);
    interbbs::InterBbsConfig config = config_;
    c.change(r, config);
    Taking taking = TakeResult(dir_.path(), config, r, c.now);
    EXPECT_EQ(taking.kind, Taking::kRefused) << c.what;
    EXPECT_NE(taking.reason.find(c.reason), std::string::npos) << c.what << ": " << taking.reason;
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / kChallengeFile)) << c.what;
  }
}

// The files of the results held for a limit.
std::vector<std::string> Held(const std::filesystem::path& game) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& e : std::filesystem::directory_iterator(game / kHeldFolder, error)) {
    names.push_back(e.path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(BookTest, DailyLimits) {
  // A club takes its day's number of results, counted by the games' own
  // day; one more is held, and taken on a later day that has room.
  config_.challenges.perClub = 2;
  config_.challenges.perBoard = 5;
  EXPECT_EQ(Take(Result(3, 1)).kind, Taking::kTaken);
  EXPECT_EQ(Take(Result(5, 2)).kind, Taking::kTaken);
  Taking third = Take(Result(7, 3));
  EXPECT_EQ(third.kind, Taking::kHeld);
  EXPECT_NE(third.reason.find("its 2 challenges of 2026-12-24: held until a day has room"),
            std::string::npos)
      << third.reason;
  EXPECT_EQ(Take(Result(7, 3)).kind, Taking::kDuplicate) << "held once";
  EXPECT_TRUE(TakeHeldResults(dir_.path(), config_, kNow).empty()) << "the day has no room";
  EXPECT_EQ(Held(dir_.path()), std::vector<std::string>{"1.234.5-3.RES"});
  // A game of the day before, taken today, counts against its own day.
  ChallengeResult yesterday = Result(9, 4);
  yesterday.time -= 86400;
  EXPECT_EQ(Take(yesterday).kind, Taking::kTaken);
  // The next day the held one is taken, counted on that day.
  EXPECT_EQ(TakeHeldResults(dir_.path(), config_, kNow + 86400),
            std::vector<std::string>{"took the held result 3 of 1:234/5 against Ann Other, "
                                     "counted on 2026-12-25"});
  EXPECT_TRUE(Held(dir_.path()).empty());
  // Its board hears of it with the next send: taken, in place of "held".
  std::vector<interbbs::Parcel> answers = WaitingAnswers(dir_.path());
  ASSERT_EQ(answers.size(), 1u);
  AnswerRead answer = DecodeAnswer(answers[0].payload);
  ASSERT_TRUE(answer.answer);
  EXPECT_EQ(answer.answer->id, 3);
  EXPECT_EQ(answer.answer->kind, ChallengeAnswer::kTaken);
  EXPECT_EQ(ReadChallengeBook(dir_.path()).RecordOf("Ann Other").won +
                ReadChallengeBook(dir_.path()).RecordOf("Ann Other").lost,
            4);
  EXPECT_EQ(Take(Result(7, 3), kNow + 86400).kind, Taking::kDuplicate);

  // A caller starts his number a day; a club of another board is aimed at
  // its number a day from this board.
  interbbs::ChallengeLimits limits;
  limits.perCaller = 2;
  limits.perClub = 3;
  const ClubRoster ann = challenge_test::AwayRoster();
  ClubRoster bob = ann;
  bob.owner = "Bob Other";
  EXPECT_EQ(StartChallenge(dir_.path(), limits, "Joe Caller", ann, kNow).refusal, "");
  EXPECT_EQ(StartChallenge(dir_.path(), limits, "Joe Caller", bob, kNow).refusal, "");
  EXPECT_EQ(StartChallenge(dir_.path(), limits, "Joe Caller", ann, kNow).refusal,
            "You have played your 2 challenges of the day.");
  EXPECT_EQ(StartChallenge(dir_.path(), limits, "Sue Caller", ann, kNow).refusal, "");
  EXPECT_EQ(StartChallenge(dir_.path(), limits, "Max Caller", ann, kNow).refusal, "");
  EXPECT_EQ(StartChallenge(dir_.path(), limits, "Zed Caller", ann, kNow).refusal,
            "That club has had its 3 challenges of the day.");
  EXPECT_EQ(StartChallenge(dir_.path(), limits, "Joe Caller", ann, kNow + 86400).refusal, "");
  // Every start has an id of its own, above the last.
  const ChallengeStart a = StartChallenge(dir_.path(), limits, "Amy Caller", bob, kNow + 86400);
  const ChallengeStart b = StartChallenge(dir_.path(), limits, "Amy Caller", bob, kNow + 86400);
  EXPECT_GE(a.id, (kNow + 86400) * 1000);
  EXPECT_EQ(b.id, a.id + 1);
  // Only the day's counts stay in the file.
  EXPECT_EQ(ReadChallengeBook(dir_.path()).callers.size(), 2u);
}

TEST_F(BookTest, FileReadsBackTheSameAndADamagedOneIsLeftAlone) {
  ASSERT_EQ(Take(Result(3, 1)).kind, Taking::kTaken);
  ASSERT_EQ(StartChallenge(dir_.path(), {}, "Joe\x1b" "Caller", challenge_test::AwayRoster(), kNow)
                .refusal,
            "");
  const std::string text = FileBytes(dir_.path() / kChallengeFile);
  BookRead read = DecodeBook(text);
  ASSERT_TRUE(read.book) << read.refusal;
  EXPECT_EQ(EncodeBook(*read.book), text);
  EXPECT_EQ(read.book->callers.at(0).who, "Joe?Caller");

  std::string damaged = text;
  damaged[damaged.find("Ann")] = 'E';
  testing_support::WriteFileBytes(dir_.path() / kChallengeFile, damaged);
  EXPECT_THROW(ReadChallengeBook(dir_.path()), std::runtime_error);
  EXPECT_THROW(Take(Result(5, 2)), std::runtime_error);
  EXPECT_EQ(FileBytes(dir_.path() / kChallengeFile), damaged);
}

TEST_F(BookTest, OneBoardCannotUseUpAClubsDay) {
  // Ten results of one board's callers (forged there, say) against one
  // club in one day: the board's share is taken, the rest held up to a
  // bound; a result of another board is still taken that day.
  config_.challenges.perClub = 10;
  config_.challenges.perBoard = 3;
  size_t taken = 0, held = 0;
  for (int64_t id = 1; id <= 10; ++id) {
    const Taking t = Take(Result(3, id));
    taken += t.kind == Taking::kTaken;
    held += t.kind == Taking::kHeld;
  }
  EXPECT_EQ(taken, 3u);
  EXPECT_EQ(held, 7u);
  ChallengeResult real = Result(5, 1);
  real.challenger.board = {1, 234, 7};
  EXPECT_EQ(Take(real).kind, Taking::kTaken);
  for (int64_t id = 11; id <= 13; ++id) EXPECT_EQ(Take(Result(3, id)).kind, Taking::kHeld);
  const Taking past = Take(Result(3, 14));
  EXPECT_EQ(past.kind, Taking::kRefused);
  EXPECT_NE(past.reason.find("from 1:234/5, and 10 results of 1:234/5 are held already"),
            std::string::npos)
      << past.reason;
  // The held ones go at the board's share a day.
  EXPECT_EQ(TakeHeldResults(dir_.path(), config_, kNow + 86400).size(), 3u);
  EXPECT_EQ(Held(dir_.path()).size(), 7u);
}

TEST_F(BookTest, AResultIsForgottenOnlyOnceItsGameAndItsTakingAreBothPast) {
  // Timed up to a day ahead and taken at once, then delivered again once
  // its taking is past the 60 days but its game is not.
  ChallengeResult ahead = Result(3, 1);
  ahead.time = kNow + 86400 - 60;
  ASSERT_EQ(Take(ahead).kind, Taking::kTaken);
  EXPECT_EQ(Take(ahead, kNow + 60 * 86400 + 3600).kind, Taking::kDuplicate);
  // A result of another board: the news names it as this board's league
  // knows it, not as the result calls itself.
  config_.peers.push_back({challenge_test::kHomeBoard, "Byte Street (Real)", {}, 0});
  ChallengeResult named = Result(5, 2);
  named.challengerBoardName = "Somebody Else's BBS";
  ASSERT_EQ(Take(named).kind, Taking::kTaken);
  EXPECT_EQ(NewsFor(dir_.path(), "Ann Other").back().boardName, "Byte Street (Real)");
}

// The fuzz target's seeds are what the readers take.
TEST(ChallengeSeeds, AreTaken) {
  const std::string dir = std::string(BALLGAME_SOURCE_DIR) + "/tests/fuzz/corpus/challenge_text/";
  RosterRead roster = DecodeRoster(FileBytes(dir + "roster"));
  EXPECT_TRUE(roster.roster) << roster.refusal;
  ResultRead result = DecodeResult(FileBytes(dir + "result"));
  EXPECT_TRUE(result.result) << result.refusal;
  BookRead book = DecodeBook(FileBytes(dir + "challeng_dat"));
  EXPECT_TRUE(book.book) << book.refusal;
}

}  // namespace
}  // namespace challenge

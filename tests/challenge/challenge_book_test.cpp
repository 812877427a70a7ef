// CHALLENG.DAT: a result counts once in the defending club's challenge
// record, with news for its owner; what cannot be taken is refused with
// its reason and changes nothing; the daily limits hold; the file reads
// back the same and a damaged one is left for the sysop.
#include "challenge/challenge_book.h"

#include <gtest/gtest.h>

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

TEST_F(BookTest, DailyLimits) {
  // A club takes its day's number of results, then refuses until the
  // next day.
  config_.challenges.perClub = 2;
  EXPECT_EQ(Take(Result(3, 1)).kind, Taking::kTaken);
  EXPECT_EQ(Take(Result(5, 2)).kind, Taking::kTaken);
  Taking third = Take(Result(7, 3));
  EXPECT_EQ(third.kind, Taking::kRefused);
  EXPECT_NE(third.reason.find("its 2 challenges of the day"), std::string::npos) << third.reason;
  EXPECT_EQ(Take(Result(7, 3), kNow + 86400).kind, Taking::kTaken);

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

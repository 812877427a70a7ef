// Answers to challenge results: the answers a board keeps for its callers
// stay within their bounds keeping the newest, the answers that wait to be
// sent stop at theirs, and a reason goes out in printable bytes alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "challenge/challenge_answer.h"
#include "challenge/result_mail.h"
#include "tests/challenge/challenge_fixture.h"
#include "tests/support/temp_dir.h"

namespace challenge {
namespace {

ChallengeAnswer Answer(int64_t id, std::string challenger) {
  ChallengeAnswer a{ChallengeAnswer::kTaken, id, std::move(challenger), "Ann Other", "", {}, ""};
  a.from = challenge_test::kAwayBoard;
  a.boardName = "Night Owl BBS";
  return a;
}

std::vector<int64_t> IdsOf(const std::vector<ChallengeAnswer>& answers) {
  std::vector<int64_t> ids;
  for (const ChallengeAnswer& a : answers) ids.push_back(a.id);
  return ids;
}

TEST(ChallengeAnswers, ACallersNewestTwentyAndTheBoardsNewestFiveHundredAreKept) {
  testing_support::TempDir dir;
  for (int64_t id = 1; id <= 25; ++id) KeepAnswer(dir.path(), Answer(id, "Joe Caller"));
  std::vector<int64_t> newest;
  for (int64_t id = 6; id <= 25; ++id) newest.push_back(id);
  EXPECT_EQ(IdsOf(AnswersFor(dir.path(), "Joe Caller")), newest);

  // 490 answers of other callers after Joe's twenty: the board's 500
  // keep Joe's newest ten.
  for (int64_t id = 100; id < 590; ++id) {
    KeepAnswer(dir.path(), Answer(id, "Caller " + std::to_string(id)));
  }
  newest.erase(newest.begin(), newest.begin() + 10);
  EXPECT_EQ(IdsOf(AnswersFor(dir.path(), "Joe Caller")), newest);
  EXPECT_EQ(AnswersFor(dir.path(), "Caller 100").size(), 1u);
  EXPECT_EQ(AnswersFor(dir.path(), "Caller 589").size(), 1u);
}

TEST(ChallengeAnswers, AnswersWaitUpToTheirBoundAndAReasonGoesOutPrintable) {
  testing_support::TempDir dir;
  const std::filesystem::path outbox = dir / kResultOutbox;
  std::filesystem::create_directory(outbox);
  for (size_t k = 0; k + 1 < kMostAnswersWaiting; ++k) {
    std::ofstream(outbox / ("OTHER" + std::to_string(k) + ".ANS"));
  }
  ChallengeResult result = challenge_test::HeadlessChallenge(5);
  QueueAnswer(dir.path(), result, ChallengeAnswer::kRefused, "bad\x7f" "byte\x80 here\x1b");
  result.id += 1;
  EXPECT_THROW(QueueAnswer(dir.path(), result, ChallengeAnswer::kRefused, "one too many"),
               std::runtime_error);

  std::vector<std::string> reasons;
  for (const interbbs::Parcel& p : WaitingAnswers(dir.path())) {
    AnswerRead read = DecodeAnswer(p.payload);
    ASSERT_TRUE(read.answer) << read.refusal;
    reasons.push_back(read.answer->reason);
  }
  EXPECT_EQ(reasons, std::vector<std::string>{"bad?byte? here?"});
}

}  // namespace
}  // namespace challenge

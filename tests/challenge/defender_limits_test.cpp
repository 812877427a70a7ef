// The limits a board sends of its own day, and the refusal a challenger's
// board draws from the limits it holds of the defender.
#include <gtest/gtest.h>

#include <string>

#include "challenge/challenge_book.h"
#include "challenge/challenge_mail.h"
#include "challenge/defender_limits.h"
#include "interbbs/durable_file.h"
#include "interbbs/standings_text.h"
#include "tests/challenge/challenge_fixture.h"
#include "tests/support/temp_dir.h"

namespace challenge {
namespace {

// Tests the daily limits from both sides. LocalLimits counts a day's results from a challenge book
// saved in a temporary folder, and DefenderRefuses judges a new challenge against limits filled in
// by hand. Between the two, limits travel as text through EncodeLimits and DecodeLimits, and as
// parcels that ChallengeMail stores by sender and serial. The tests share the fixed time kNow, so
// none depends on the day it is run.
constexpr int64_t kOneDay = 86400;
constexpr int64_t kNow = 20'000 * kOneDay + 3600;  // an hour into a day

TEST(DefenderLimits, TheDaysCountsAreOfResultsTakenTodayAlone) {
  testing_support::TempDir dir;
  ChallengeBook book;
  // Each result is dated to the first second of its day, so its time and its day number agree.
  auto taken = [&](const char* owner, int64_t day, int64_t id) {
    TakenResult t;
    t.board = interbbs::FtnAddress{1, 2, 3};
    t.id = id;
    t.owner = owner;
    t.time = day * kOneDay;
    t.takenAt = t.time;
    t.day = day;
    book.taken.push_back(t);
  };
  const int64_t today = kNow / kOneDay;
  taken("Ann Other", today, 1);
  taken("Ann Other", today, 2);
  taken("Ann Other", today - 1, 3);
  taken("Bob Yesterday", today - 1, 4);
  // LocalLimits is given only the folder, so the book has to be on disk before the call.
  interbbs::WriteFileWhole(dir.path() / kChallengeFile, EncodeBook(book));

  interbbs::ChallengeLimits mine;
  mine.perClub = 4;
  mine.perBoard = 2;
  const DefenderLimits l = LocalLimits(dir.path(), mine, kNow);
  EXPECT_EQ(l.date, interbbs::IsoDate(kNow));
  EXPECT_EQ(l.perClub, 4);
  EXPECT_EQ(l.perBoard, 2);
  // Four results give one pair: Ann Other's two of today count and her third, of yesterday, does
  // not. Bob Yesterday has none today and so gets no entry, not one of zero.
  ASSERT_EQ(l.today.size(), 1u);
  EXPECT_EQ(l.today[0], (std::pair<std::string, int32_t>{"Ann Other", 2}));
}

TEST(DefenderLimits, AChallengeIsRefusedAtEachLimitAndNotBefore) {
  struct Case {
    int32_t perClub, perBoard, startedHere;
    const char* date;  // of the counts held
    int32_t countToday;
    // Empty when the challenge may go ahead.
    const char* told;
  };
  const std::string today = interbbs::IsoDate(kNow);
  const std::string yesterday = interbbs::IsoDate(kNow - kOneDay);
  // A limit refuses once the count equals it: with 3 a board, 2 started pass and 3 do not. When
  // both limits are reached, as in the third row, the board's is the one told. Games started here
  // count toward the club's limit even if the defender has reported none, and counts dated
  // yesterday refuse nothing.
  const Case cases[] = {
      {10, 3, 2, "today", 0, ""},
      {10, 3, 3, "today", 0, "Far BBS takes 3 challenges a day of a club from this board."},
      {3, 3, 3, "today", 0, "Far BBS takes 3 challenges a day of a club from this board."},
      {2, 5, 1, "today", 0, ""},
      {2, 5, 2, "today", 0, "That club has had the 2 challenges a day Far BBS takes."},
      {4, 5, 0, "today", 3, ""},
      {4, 5, 0, "today", 4, "That club has had the 4 challenges a day Far BBS takes."},
      {4, 5, 0, "yesterday", 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.perClub) + " a club, " + std::to_string(c.perBoard) +
                 " a board, " + std::to_string(c.startedHere) + " started, " +
                 std::to_string(c.countToday) + " counted " + c.date);
    DefenderLimits l;
    l.date = std::string(c.date) == "today" ? today : yesterday;
    l.perClub = c.perClub;
    l.perBoard = c.perBoard;
    if (c.countToday > 0) l.today = {{"Ann Other", c.countToday}};
    EXPECT_EQ(DefenderRefuses(l, "Far BBS", "Ann Other", c.startedHere, kNow), c.told);
  }
}

TEST(DefenderLimits, TheDaysCountsAreReadUpToTheirBound) {
  DefenderLimits l;
  l.date = interbbs::IsoDate(kNow);
  for (size_t k = 0; k < kMostLimitCounts; ++k) l.today.emplace_back("Owner " + std::to_string(k), 1);
  LimitsRead read = DecodeLimits(EncodeLimits(l));
  ASSERT_TRUE(read.limits) << read.refusal;
  EXPECT_EQ(*read.limits, l);
  // EncodeLimits still writes the entry past the bound; it is the reader that refuses the whole
  // text.
  l.today.emplace_back("One Too Many", 1);
  read = DecodeLimits(EncodeLimits(l));
  EXPECT_FALSE(read.limits);
  EXPECT_EQ(read.refusal, "more than 1000 counts of the day");
}

// Limits come in every send; a copy of those taken, or older ones, change
// nothing.
TEST(DefenderLimits, OnlyLimitsOfALaterSequenceAreTaken) {
  testing_support::TempDir dir;
  ChallengeMail mail(dir.path());
  interbbs::InterBbsConfig config;
  // The differing perClub values show which parcel's limits were stored.
  auto limits = [](int64_t serial, int32_t perClub) {
    interbbs::Parcel p;
    p.kind = interbbs::ParcelKind::kLimits;
    p.from = challenge_test::kAwayBoard;
    p.serial = serial;
    DefenderLimits l;
    l.date = interbbs::IsoDate(kNow);
    l.perClub = perClub;
    p.payload = EncodeLimits(l);
    return p;
  };
  EXPECT_EQ(mail.Take(config, limits(7, 4)).kind, interbbs::ParcelTaking::kTaken);
  EXPECT_EQ(mail.Take(config, limits(7, 9)).kind, interbbs::ParcelTaking::kDuplicate);
  EXPECT_EQ(mail.Take(config, limits(6, 9)).kind, interbbs::ParcelTaking::kDuplicate);
  std::optional<StoredLimits> held = ReadStoredLimits(dir.path(), challenge_test::kAwayBoard);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->serial, 7);
  EXPECT_EQ(held->limits.perClub, 4);
  // A higher serial replaces what is held, so perClub goes from 4 to 9.
  EXPECT_EQ(mail.Take(config, limits(8, 9)).kind, interbbs::ParcelTaking::kTaken);
  EXPECT_EQ(ReadStoredLimits(dir.path(), challenge_test::kAwayBoard)->limits.perClub, 9);
}

}  // namespace
}  // namespace challenge

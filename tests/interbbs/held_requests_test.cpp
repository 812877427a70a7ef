// What the coordinator holds from the boards' mail: the times a join
// request may carry, at and past their bounds; which requests stay when a
// LEAGUE.REQ of an older door holds too many; and the newest door notice of
// each board, whatever order the notices come in; and the day's snapshot
// requests passed on.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "interbbs/door_notice.h"
#include "interbbs/join_request.h"
#include "interbbs/join_request_store.h"
#include "interbbs/league_key.h"
#include "interbbs/snapshot_passes.h"
#include "tests/support/temp_dir.h"

namespace interbbs {
namespace {

constexpr int64_t kNow = 1798891763;
constexpr int64_t kDay = 86400;
const FtnAddress kCoordinator{1, 1, 1};

JoinRequest Request(uint32_t n, int64_t time) {
  std::array<uint8_t, 32> seed{};
  std::memcpy(seed.data(), &n, sizeof n);
  return {"QZ World League", FtnAddress{2, static_cast<int>(n / 100 + 1),
                                        static_cast<int>(n % 100 + 1)},
          "Board " + std::to_string(n), std::nullopt, SigningKey::FromSeed(seed).Public(), time};
}

TEST(JoinAdmission, ARequestsTimeIsTakenUpToADayAheadAndThirtyDaysBack) {
  const struct {
    int64_t time;
    JoinAdmission::Kind kind;
    const char* why;
  } cases[] = {
      {kNow + kDay, JoinAdmission::kHeld, ""},
      {kNow + kDay + 1, JoinAdmission::kRefused, "a join request timed more than a day ahead"},
      {kNow - kJoinRequestDays * kDay, JoinAdmission::kHeld, ""},
      {kNow - kJoinRequestDays * kDay - 1, JoinAdmission::kRefused,
       "a join request older than 30 days"},
  };
  for (const auto& c : cases) {
    HeldJoinRequests held;
    JoinAdmission a = AdmitJoinRequest(held, Request(7, c.time), nullptr, kCoordinator, kNow);
    EXPECT_EQ(a.kind, c.kind) << c.time - kNow;
    EXPECT_EQ(a.why, c.why) << c.time - kNow;
    EXPECT_EQ(held.requests.size(), c.kind == JoinAdmission::kHeld ? 1u : 0u);
  }
}

TEST(JoinAdmission, AnOlderDoorsFileOfTooManyRequestsKeepsTheNewest) {
  testing_support::TempDir dir;
  std::vector<JoinRequest> requests;
  // Oldest in the middle of the file, so neither its head nor its tail is
  // what stays.
  for (uint32_t n = 0; n < kMaxJoinRequests + 20; ++n) {
    const int64_t age = (n * 37) % (kMaxJoinRequests + 20);
    requests.push_back(Request(n, kNow - 1000 - age * 60));
  }
  WriteJoinRequests(dir.path(), requests);
  HeldJoinRequests held = LoadJoinRequests(dir.path(), kNow);
  ASSERT_EQ(held.requests.size(), kMaxJoinRequests);
  EXPECT_TRUE(held.changed);
  const int64_t oldestKept = kNow - 1000 - (kMaxJoinRequests - 1) * 60;
  for (const JoinRequest& r : held.requests) {
    EXPECT_GE(r.time, oldestKept) << r.board;
  }
}

TEST(DoorNotices, EachBoardsNewestStaysWhateverOrderTheyComeIn) {
  testing_support::TempDir dir;
  NodeList list;
  for (int node : {1, 2, 3}) list.nodes.push_back({FtnAddress{1, 1, node}, {}, 1, {}, "B"});
  const FtnAddress two{1, 1, 2}, three{1, 1, 3}, gone{1, 1, 9};
  RecordDoorNotices(dir.path(), {{"", two, 1, kNow - 300}, {"", gone, 2, kNow}}, list);
  // A newer door on 1:1/2, then its old notice, delayed on the way.
  RecordDoorNotices(dir.path(), {{"", two, 2, kNow - 100}, {"", three, 2, kNow}}, list);
  RecordDoorNotices(dir.path(), {{"", two, 1, kNow - 200}}, list);
  std::vector<DoorNotice> held = ReadDoorNotices(dir.path());
  ASSERT_EQ(held.size(), 2u) << "only listed boards";
  EXPECT_EQ(held[0].from, two);
  EXPECT_EQ(held[0].reads, 2);
  EXPECT_EQ(held[0].time, kNow - 100);
  EXPECT_EQ(held[1].from, three);
}

// The day's snapshot requests passed on fill to their bound and no
// further, and a full day is read back whole.
TEST(SnapshotPassesHeld, ADayFillsToItsBoundAndReadsBackWhole) {
  testing_support::TempDir dir;
  auto pair = [](size_t n) {
    return std::pair{FtnAddress{1, static_cast<int>(n / 1000 + 1), static_cast<int>(n % 1000)},
                     FtnAddress{2, 1, 1}};
  };
  {
    SnapshotPasses day(dir.path(), kNow);
    for (size_t n = 0; n < kMostSnapshotPasses; ++n) {
      ASSERT_TRUE(day.First(pair(n).first, pair(n).second)) << n;
    }
    EXPECT_FALSE(day.First(pair(kMostSnapshotPasses).first, pair(kMostSnapshotPasses).second));
    day.Save();
  }
  SnapshotPasses again(dir.path(), kNow + 60);
  EXPECT_FALSE(again.First(pair(0).first, pair(0).second)) << "passed on today already";
  EXPECT_FALSE(again.First(pair(kMostSnapshotPasses).first, pair(kMostSnapshotPasses).second));
}

}  // namespace
}  // namespace interbbs

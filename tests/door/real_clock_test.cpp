// The real clock: the rate arithmetic, and that sleeps and waits end when
// they should (never how long they took).
#include "door/platform/real_clock.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "door/console.h"

namespace door {
namespace {

TEST(ClockRate, IsAPositiveIntegerElseOne) {
  struct Case {
    const char* text;
    int64_t rate;
  } cases[] = {
      {nullptr, 1}, {"", 1},   {"1", 1},   {"20", 20},  {"1000", 1000},
      {"0", 1},     {"-5", 1}, {"5x", 1},  {" 5", 1},   {"2.5", 1},
      {"99999999999999999999", 1},         {"000007", 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseClockRate(c.text), c.rate) << (c.text ? c.text : "(unset)");
  }
}

TEST(ClockRate, DoorTimeRunsRateTimesFaster) {
  EXPECT_EQ(DoorNsAfter(kNsPerSecond, 1), kNsPerSecond);
  EXPECT_EQ(DoorNsAfter(kNsPerSecond, 20), 20 * kNsPerSecond);
  EXPECT_EQ(DoorNsAfter(0, 50), 0);
  // Far out the reading stops short of "no deadline" instead of wrapping.
  EXPECT_EQ(DoorNsAfter(kNoDeadline / 2, 1000), kNoDeadline - 1);
  EXPECT_LE(DoorNsAfter(kNoDeadline / 1000, 1000),
            DoorNsAfter(kNoDeadline / 1000 + 1, 1000));
}

TEST(ClockRate, RealDeadlineIsTheFirstMomentTheDoorClockGetsThere) {
  struct Case {
    int64_t doorNs;
    int64_t rate;
  } cases[] = {
      {1, 1},       {1, 7},        {999, 1000}, {1000, 1000}, {1001, 1000},
      {NsOfTick(55), 20},          {kNoDeadline - 1, 3},      {123456789, 13},
  };
  for (const Case& c : cases) {
    int64_t real = RealNsUntil(c.doorNs, c.rate);
    EXPECT_GE(DoorNsAfter(real, c.rate), c.doorNs) << c.doorNs << " at " << c.rate;
    EXPECT_LT(DoorNsAfter(real - 1, c.rate), c.doorNs) << c.doorNs << " at " << c.rate;
  }
  EXPECT_EQ(RealNsUntil(kNoDeadline, 5), kNoDeadline);
  EXPECT_EQ(RealNsUntil(-10, 5), 0);
}

TEST(RealClock, SleepAndWaitEndOnlyOnceTheDeadlineIsReached) {
  RealClock clock(1000);
  int64_t start = clock.NowNs();
  int64_t deadline = start + 50'000'000;
  clock.SleepUntilNs(deadline);
  EXPECT_GE(clock.NowNs(), deadline);

  deadline = clock.NowNs() + 30'000'000;
  clock.WaitInput({}, deadline);
  EXPECT_GE(clock.NowNs(), deadline);
  // A deadline already past returns at once.
  clock.WaitInput({}, 0);
  clock.SleepUntilNs(0);
}

TEST(RealClock, WaitEndsWhenADescriptorIsReadable) {
  RealClock clock;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  const int watched[] = {-1, fds[0], -7};
  clock.WaitInput(watched, kNoDeadline);  // would block for ever otherwise
  close(fds[0]);
  close(fds[1]);
}

TEST(RealClock, WaitWithoutDeadlineEndsOnASignal) {
  struct sigaction wake {};
  wake.sa_handler = [](int) {};
  sigemptyset(&wake.sa_mask);
  struct sigaction old {};
  ASSERT_EQ(sigaction(SIGUSR1, &wake, &old), 0);

  RealClock clock;
  std::atomic<bool> woken{false};
  pthread_t waiter = pthread_self();
  // Signals keep coming until the wait has ended, so one sent before the
  // wait began does not leave it blocked.
  std::thread signaller([&] {
    while (!woken) {
      pthread_kill(waiter, SIGUSR1);
      usleep(1000);
    }
  });
  clock.WaitInput({}, kNoDeadline);
  woken = true;
  signaller.join();
  sigaction(SIGUSR1, &old, nullptr);
}

}  // namespace
}  // namespace door

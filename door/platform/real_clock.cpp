// The real clock: CLOCK_MONOTONIC scaled by the rate factor. The door's
// deadlines are turned back into real monotonic times, so sleeps are
// absolute (clock_nanosleep with TIMER_ABSTIME) and do not drift.
#include "door/platform/real_clock.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "door/console.h"

namespace door {
namespace {

constexpr int64_t kLatestNs = kNoDeadline - 1;

int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}

// What the door's waits poll: every descriptor given, for input; the
// negative ones are left out.
std::vector<pollfd> PolledForInput(std::span<const int> fds) {
  std::vector<pollfd> polled;
  polled.reserve(fds.size());
  for (int fd : fds) {
    if (fd >= 0) polled.push_back(pollfd{fd, POLLIN, 0});
  }
  return polled;
}

timespec ToTimespec(int64_t ns) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(ns / kNsPerSecond);
  ts.tv_nsec = static_cast<long>(ns % kNsPerSecond);
  return ts;
}

}  // namespace

int64_t ParseClockRate(const char* text) {
  if (text == nullptr) return 1;
  std::string_view digits(text);
  // Eighteen digits always fit in 64 bits.
  if (digits.empty() || digits.size() > 18) return 1;
  int64_t rate = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 1;
    rate = rate * 10 + (c - '0');
  }
  return rate > 0 ? rate : 1;
}

int64_t ClockRateFromEnvironment() {
  return ParseClockRate(std::getenv("BALLGAME_CLOCK_RATE"));
}

int64_t DoorNsAfter(int64_t realNs, int64_t rate) {
  if (realNs <= 0) return 0;
  if (realNs > kLatestNs / rate) return kLatestNs;
  return realNs * rate;
}

int64_t RealNsUntil(int64_t doorNs, int64_t rate) {
  if (doorNs == kNoDeadline) return kNoDeadline;
  if (doorNs <= 0) return 0;
  // Rounded up: at the real time returned the door's clock has got there.
  return doorNs / rate + (doorNs % rate != 0 ? 1 : 0);
}

RealClock::RealClock(int64_t rate)
    : rate_(rate > 0 ? rate : 1), originNs_(MonotonicNs()) {}

int64_t RealClock::RealElapsedNs() const { return MonotonicNs() - originNs_; }

int64_t RealClock::NowNs() { return DoorNsAfter(RealElapsedNs(), rate_); }

void RealClock::SleepUntilNs(int64_t deadlineNs) {
  int64_t realNs = RealNsUntil(deadlineNs, rate_);
  int64_t absoluteNs =
      realNs > kNoDeadline - originNs_ ? kNoDeadline : originNs_ + realNs;
  timespec until = ToTimespec(absoluteNs);
  // A signal cuts the sleep short so the door can notice a request to end;
  // the door's delay sleeps again for what is left.
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

void RealClock::PauseWatching(std::span<const int> fds, int64_t deadlineNs) {
  std::vector<pollfd> polled = PolledForInput(fds);
  int64_t realNs = RealNsUntil(deadlineNs, rate_);
  int timeoutMs = -1;
  if (realNs != kNoDeadline) {
    // Rounded up to whole milliseconds, so the pause never wakes early
    // and spins; the caller's deadline is absolute, so nothing drifts.
    int64_t leftNs = std::max<int64_t>(0, realNs - RealElapsedNs());
    timeoutMs = static_cast<int>(std::min<int64_t>((leftNs + 999'999) / 1'000'000,
                                                   INT32_MAX));
  }
  poll(polled.data(), polled.size(), timeoutMs);
}

void RealClock::WaitInput(std::span<const int> fds, int64_t deadlineNs) {
  std::vector<pollfd> polled = PolledForInput(fds);
  timespec timeout{};
  timespec* limit = nullptr;  // no deadline: block until input or a signal
  int64_t realNs = RealNsUntil(deadlineNs, rate_);
  if (realNs != kNoDeadline) {
    int64_t leftNs = realNs - RealElapsedNs();
    timeout = ToTimespec(leftNs > 0 ? leftNs : 0);
    limit = &timeout;
  }
  // EINTR simply returns: the signal is the door's business.
  ppoll(polled.data(), polled.size(), limit, nullptr);
}

}  // namespace door

// The door's sense of time: a monotonic clock that can sleep and wait for
// input. The real clock reads CLOCK_MONOTONIC; tests plug in a virtual clock
// whose sleeps and waits advance it at once. Everything above this seam counts
// in the door's own units: clock ticks (18.2 a second) and door seconds
// (18 ticks).
#pragma once

#include <cstdint>
#include <span>

namespace door {

class Clock {
 public:
  virtual ~Clock() = default;

  // Nanoseconds since the clock was made, never going backwards.
  virtual int64_t NowNs() = 0;
  // Sleeps until NowNs() has reached the given time, or until a signal
  // arrives; callers that must wait the whole time sleep again.
  virtual void SleepUntilNs(int64_t deadlineNs) = 0;
  // Blocks until one of the descriptors is readable or the deadline passes,
  // whichever comes first. Negative descriptors are ignored.
  virtual void WaitInput(std::span<const int> fds, int64_t deadlineNs) = 0;
  // A pause that watches the line: sleeps until the deadline, or until one
  // of the descriptors is readable (a caller who hangs up makes his line
  // readable), whichever comes first.
  virtual void PauseWatching(std::span<const int> fds, int64_t deadlineNs) {
    WaitInput(fds, deadlineNs);
  }
};

constexpr int64_t kNsPerSecond = 1'000'000'000;

// The PC timer's rate, 18.2 ticks a second: 91 ticks in five seconds.
constexpr int64_t kTicksPerFiveSeconds = 91;
// A door second: 18 ticks, a little shorter than a second.
constexpr int64_t kTicksPerDoorSecond = 18;

// Clock ticks elapsed at a clock reading.
constexpr int64_t TicksAt(int64_t ns) { return ns * kTicksPerFiveSeconds / (5 * kNsPerSecond); }

// The first clock reading at which the tick counter shows `ticks`.
constexpr int64_t NsOfTick(int64_t ticks) {
  return (ticks * 5 * kNsPerSecond + kTicksPerFiveSeconds - 1) / kTicksPerFiveSeconds;
}

constexpr int64_t DoorSecondsAt(int64_t ns) { return TicksAt(ns) / kTicksPerDoorSecond; }

}  // namespace door

// The door's clock on Linux: CLOCK_MONOTONIC, sleeping with
// clock_nanosleep and waiting for input with ppoll, so a door that waits
// uses no CPU. A rate factor lets end-to-end tests run the door's clock
// faster than real time (BALLGAME_CLOCK_RATE=N: N door seconds pass in each
// real one); it changes no behaviour, only how long the waits take.
#pragma once

#include <cstdint>
#include <span>

#include "door/clock.h"

namespace door {

// The rate named by a BALLGAME_CLOCK_RATE value: a positive decimal
// integer; nullptr, empty, zero, negative, out of range or anything but
// digits means 1.
int64_t ParseClockRate(const char* text);
// The rate the environment asks for.
int64_t ClockRateFromEnvironment();

// The door's clock reading after `realNs` of real time at `rate`; it stops
// just short of kNoDeadline rather than overflow.
int64_t DoorNsAfter(int64_t realNs, int64_t rate);
// The real time after which the door's clock has reached `doorNs`, or
// kNoDeadline when that lies beyond any real time.
int64_t RealNsUntil(int64_t doorNs, int64_t rate);

class RealClock final : public Clock {
 public:
  explicit RealClock(int64_t rate = 1);

  int64_t NowNs() override;
  void SleepUntilNs(int64_t deadlineNs) override;
  // Returns when a descriptor is readable (or hung up), at the deadline, or
  // when a signal arrives.
  void WaitInput(std::span<const int> fds, int64_t deadlineNs) override;
  // The same wait in poll rather than ppoll: ppoll is kept for the waits
  // for a key alone, so a look at the door from outside (/proc/PID/syscall)
  // tells a key wait from a pause.
  void PauseWatching(std::span<const int> fds, int64_t deadlineNs) override;

  int64_t rate() const { return rate_; }

 private:
  // Real CLOCK_MONOTONIC nanoseconds since the clock was made.
  int64_t RealElapsedNs() const;

  int64_t rate_;
  int64_t originNs_;
};

}  // namespace door

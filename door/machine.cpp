// The machine utilities on the door's clock: tick count, door seconds and
// the sleeping delay.
#include <algorithm>
#include <array>

#include "door/door.h"

namespace door {

int64_t Door::TickCount() { return TicksAt(clock_.NowNs()); }

int32_t Door::DoorSeconds() {
  return static_cast<int32_t>(DoorSecondsAt(clock_.NowNs()));
}

void Door::DelayTicks(int count) {
  int64_t ticks = count < 0 ? -static_cast<int64_t>(count) : count;
  if (ticks == 0) return;
  // The wait ends when the tick counter has changed `ticks` times.
  int64_t deadline = NsOfTick(TickCount() + ticks);
  PushOutput();
  // A caller who hangs up during a pause (the title's, a play message's) is
  // noticed at once, not at the next key wait: his hang-up wakes the pause,
  // a line whose lost carrier wakes nothing is looked at every tick, and a
  // hang-up ends the call through the usual carrier-lost pause, which
  // itself is not watched.
  const bool watchCarrier = !localMode_ && settings_[Setting::kWatchCarrier] == 1 && !endingCall_;
  const bool everyTick = transport_.CarrierNeedsLooking();
  while (clock_.NowNs() < deadline) {
    if (watchCarrier) {
      const std::array<int, 2> fds = {transport_.InputFd(), stopFd_};
      clock_.PauseWatching(fds, everyTick ? std::min(deadline, NsOfTick(TickCount() + 1))
                                          : deadline);
      transport_.WaitEnded();
      if (transport_.CarrierLost()) CarrierLost();
    } else {
      clock_.SleepUntilNs(deadline);
    }
    CheckStopRequest();
  }
}

}  // namespace door

// The machine utilities on the door's clock: tick count, door seconds and
// the sleeping delay.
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
  while (clock_.NowNs() < deadline) {
    clock_.SleepUntilNs(deadline);
    CheckStopRequest();
  }
}

}  // namespace door

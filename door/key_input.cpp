// Key input: DoorGetKey takes a key from whichever side types first while
// the door keeps the call under watch: the idle caller is warned and hung
// up, a lost carrier ends the call, the status line's clock runs on and the
// sysop's Alt keys are served. Waiting sleeps in poll until input arrives on
// either side, a signal comes, or the next door second at which something
// changes by itself: the status row's minutes, the idle caller's warning
// and hang-up, the call's time warning and its end. A caller who thinks at
// a menu wakes the door about once a minute.
#include <algorithm>
#include <array>

#include "door/clock.h"
#include "door/door.h"

namespace door {

namespace {
// How long the caller reads that the sysop is back before his screen is.
constexpr int kShellEndTicks = 36;
}  // namespace

int64_t Door::NextDoorSecondNs() {
  int64_t second = DoorSeconds();
  return NsOfTick((second + 1) * kTicksPerDoorSecond);
}

int64_t Door::WatchedUntilNs(int64_t untilNs) {
  // A line whose lost carrier wakes no wait is looked at every door second.
  if (transport_.CarrierNeedsLooking()) return std::min(untilNs, NextDoorSecondNs());
  return untilNs;
}

int64_t Door::NextChangeNs(int32_t idleStart, bool warned) {
  const int64_t now = DoorSeconds();
  int64_t next = int64_t{idleStart} + inactivityLimit_ + 1;  // the hang-up
  if (!warned) {
    next = std::min(next, int64_t{idleStart} + inactivityLimit_ - kIdleWarningLeadSeconds + 1);
  }
  if (settings_[Setting::kTimeCheck] > 0) {
    const int64_t end = int64_t{callStart_} + timeLimit_;  // the time limit
    const int64_t remaining = end - now;
    next = std::min(next, end);
    // The time field shows remaining / 60 + 1, which changes one second
    // after remaining passes a whole minute.
    if (remaining > 0) next = std::min(next, now + remaining % 60 + 1);
    if (warningGiven_ == 0 && settings_[Setting::kTimeWarningSeconds] > 0) {
      next = std::min(next, end - settings_[Setting::kTimeWarningSeconds] + 1);
    }
  }
  // A moment already passed is acted on at the next second, as before.
  next = std::max(next, now + 1);
  // A notice that goes by itself goes on time.
  return WatchedUntilNs(std::min(NsOfTick(next * kTicksPerDoorSecond), coverEndsNs_));
}

void Door::WaitForActivity(int64_t deadlineNs) {
  std::array<int, 3> fds = {transport_.InputFd(), console_.InputFd(),
                            stopFd_};
  PushOutput();
  // An escape sequence begun on either side is decided when its window
  // closes.
  clock_.WaitInput(fds, std::min({deadlineNs, console_.NextDeadlineNs(), terminal_.DeadlineNs()}));
  transport_.WaitEnded();
  console_.WaitEnded();
  console_.Pump(clock_.NowNs());
}

int Door::DoorIdleCheck() {
  int lost = 0;
  if (!localMode_ && settings_[Setting::kWatchCarrier] == 1) lost = transport_.CarrierLost();
  CheckStopRequest();
  terminal_.Advance(clock_.NowNs());
  if (!shellActive_) {
    console_.Pump(clock_.NowNs());
    // Every Alt key that came is served now: one that waited in the queue
    // would wait for the door's next wake-up, up to a minute at a menu
    // (a sysop holding Alt-equals sends a burst of them).
    for (const LocalKey* key = console_.PeekKey(); key != nullptr && key->alt;
         key = console_.PeekKey()) {
      LocalKey command = *key;
      console_.PopKey();
      RunSysopCommand(command);
    }
  }
  if (lost) CarrierLost();
  TakeLateProbeAnswers();
  return lost;
}

void Door::RunSysopCommand(const LocalKey& key) {
  switch (key.scan) {
    case scan::kAltR:
    case scan::kAltX:
      if (settings_[Setting::kSysopMayExit] == 1) DoorExit("the sysop sent the caller back to the board");
      break;
    case scan::kAltH:
      EndOfCallNotice(Message::kSysopHangUp);
      DoorHangUp();
      DoorExit("the sysop hung up");
    case scan::kAltJ:
      if (shellAllowed_) {
        DosShell();
      } else {
        StatusMessage("The sysop shell is off (start the door with --sysop-shell)");
      }
      break;
    case scan::kAltC:
      if (settings_[Setting::kChatActive] == 0) SysopChat();
      break;
    case scan::kAltMinus:
      if (settings_[Setting::kSysopMayChangeTime] == 1 && settings_[Setting::kTimeCheck] != 0) {
        callStart_ -= 60;
        // Shown now, not at the next minute: the wait may sleep until then.
        StatusUpdate(0);
      }
      break;
    case scan::kAltEquals:
      if (settings_[Setting::kSysopMayChangeTime] == 1 && settings_[Setting::kTimeCheck] != 0) {
        callStart_ += 60;
        // Added time may bring the two-minute warning again.
        warningGiven_ = 0;
        StatusUpdate(0);
      }
      break;
    default:
      break;  // any other Alt key is dropped
  }
}

int Door::DoorKeyWaiting() {
  DoorIdleCheck();
  int flag = transport_.DataWaiting() ? 1 : 0;
  const LocalKey* key = console_.PeekKey();
  if (key != nullptr && !key->alt) flag = -1;
  return flag;
}

std::string Door::DoorInkey() {
  DoorIdleCheck();
  const LocalKey* key = console_.PeekKey();
  if (key != nullptr && !key->alt) {
    std::string text = KeyText(*key);
    console_.PopKey();
    return text;  // the local keyboard wins
  }
  return terminal_.ReadKey();
}

std::string Door::DoorGetKey() {
  StatusUpdate(0);
  for (;;) {
    DoorWaitInput();
    std::string key = DoorInkey();
    if (!key.empty()) return key;
  }
}

void Door::DoorWaitInput() {
  int waiting = 0;
  int32_t start = DoorSeconds();
  bool warned = false;
  for (;;) {
    if (waiting != 0) {
      // A key takes every notice off the screen.
      GiveScreenBack();
      return;
    }
    int32_t t = DoorSeconds();
    StatusUpdate(0);
    waiting = DoorKeyWaiting();
    if (settings_[Setting::kRestartIdleTimer] == 1) {
      // After chat or a shell the caller gets a fresh timer.
      settings_[Setting::kRestartIdleTimer] = 0;
      waiting = 0;
      start = DoorSeconds();
      continue;
    }
    int32_t idle = t - start;
    if (idle > inactivityLimit_ - kIdleWarningLeadSeconds && !warned) {
      DoorBeep();
      DoorBeep();
      ShowNotice(messages_[Message::kIdleWarning]);
      warned = true;
    }
    if (idle > inactivityLimit_) {
      EndOfCallNotice(Message::kIdleHangUp);
      DoorHangUp();
      DoorExit("idle for " + std::to_string(inactivityLimit_) + " seconds: hung up");
    }
    if (waiting == 0) WaitForActivity(NextChangeNs(start, warned));
  }
}

void Door::DosShell() {
  shellActive_ = true;
  // The shell's notices are drawn over the screen, which comes back after
  // them.
  covered_.set();
  drawingOver_ = true;
  DoorPrintLine("\r\n" + messages_[Message::kShellStarted]);
  console_.Clear();
  LocalWrite("\r\n" + messages_[Message::kShellLocal]);
  console_.SetCursor(settings_[Setting::kShellRow], 1);
  PushOutput();
  console_.RunShell();
  settings_[Setting::kRestartIdleTimer] = 1;
  StatusUpdate(2);
  DoorPrintLine("\r\n" + messages_[Message::kShellEnded] + "\r\n");
  DelayTicks(kShellEndTicks);
  drawingOver_ = false;
  GiveScreenBack();
  shellActive_ = false;
}

}  // namespace door

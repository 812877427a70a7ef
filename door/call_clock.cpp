// The call clock and the status line: the minutes granted for the call,
// the time field on row 25, the two-minute warning and the end of the call
// when the time is up. The monotonic clock never passes midnight, so the old
// midnight corrections have no place here.
#include <algorithm>

#include "door/door.h"
#include "door/text.h"

namespace door {

namespace {
constexpr int kStatusRow = 25;
constexpr int kTimeFieldCol = 72;
constexpr int kExceededCol = 70;
// How long the two-minute warning stays over the screen without a key.
constexpr int64_t kTimeWarningNs = 5 * kNsPerSecond;

// The most minutes a call is granted, about 32 years. A drop file may name
// any number; beyond this the limit is never reached anyway, and seconds
// of it still leave room for every sum with the door's clock in 32 bits.
constexpr int64_t kLongestCallMinutes = int64_t{1} << 24;

// The time field runs from column 72 to the edge of the row.
constexpr size_t kTimeFieldWidth = 80 - kTimeFieldCol + 1;
// The largest figure the field has room for; longer calls show it.
constexpr int32_t kLargestMinutesShown = 9999;

// A signed number with a blank before values of 0 and above.
std::string SignedField(int32_t value) {
  return (value >= 0 ? " " : "") + IntToText(value);
}

// The minutes and their unit, cut to the field and padded with blanks so
// a shorter text covers a longer one.
std::string TimeField(int32_t minutes, std::string_view unit) {
  std::string text =
      SignedField(std::min(minutes, kLargestMinutesShown)) + std::string(unit);
  text.resize(kTimeFieldWidth, ' ');
  return text;
}
}  // namespace

void Door::CallClockStart() {
  int64_t minutes = std::clamp<int64_t>(ParseInt(messages_[Message::kMinutesLeft]),
                                        -kLongestCallMinutes, kLongestCallMinutes);
  timeLimit_ = static_cast<int32_t>(minutes * 60);
  callStart_ = DoorSeconds() - 1;
}

int32_t Door::DoorMinutesLeft() {
  StatusUpdate(-1);
  return (timeLimit_ - DoorSeconds() + callStart_) / 60 + 1;
}

void Door::WriteTimeField(std::string_view text) {
  if (text == timeFieldShown_) return;
  console_.WriteStatus(kStatusRow, kTimeFieldCol, text, -1);
  timeFieldShown_ = text;
}

void Door::StatusUpdate(int mode) {
  int32_t elapsed = DoorSeconds() - callStart_;
  if (mode == 0) {
    if (coverEndsNs_ != kNoDeadline && clock_.NowNs() >= coverEndsNs_) GiveScreenBack();
    if (settings_[Setting::kTimeCheck] > 0) {
      int32_t remaining = timeLimit_ - elapsed;
      if (settings_[Setting::kStatusShown] != 0) {
        WriteTimeField(TimeField(remaining / 60 + 1, messages_[Message::kMinutesUnit]));
      }
      if (remaining <= 0) TimeLimitExceeded();
      if (remaining < settings_[Setting::kTimeWarningSeconds] && warningGiven_ == 0 &&
          settings_[Setting::kTimeWarningSeconds] > 0) {
        DoorBeep();
        warningGiven_ = 1;
        ShowNotice(messages_[Message::kTimeWarning], kTimeWarningNs);
      }
    } else {
      WriteTimeField(messages_[Message::kPaused]);
    }
  } else if (mode == 2 && settings_[Setting::kStatusShown] != 0) {
    StatusClear();
    console_.WriteStatus(kStatusRow, 2, messages_[Message::kCallerName], -1);
    console_.WriteStatus(kStatusRow, settings_[Setting::kSpeedColumn],
                         localMode_ ? messages_[Message::kLocalMode] : messages_[Message::kBaudText], -1);
    if (settings_[Setting::kCallerRows] < 24) {
      console_.WriteStatus(settings_[Setting::kCallerRows] + 1, 1,
                           messages_[Message::kSecondStatusRow], -1);
    }
  }
}

void Door::StatusClear() {
  if (settings_[Setting::kStatusShown] == 0) return;
  const std::string blanks(80, ' ');
  for (int row = settings_[Setting::kCallerRows] + 1; row <= kStatusRow; ++row) {
    console_.WriteStatus(row, 1, blanks, settings_[Setting::kStatusColour]);
  }
  timeFieldShown_.clear();
}

void Door::StatusMessage(std::string_view text) {
  int col = std::max(1, (80 - static_cast<int>(text.size())) / 2);
  console_.WriteStatus(kStatusRow, 1, std::string(80, ' '), -1);
  console_.WriteStatus(kStatusRow, col, text, -1);
  timeFieldShown_.clear();
}

void Door::TimeLimitExceeded() {
  console_.WriteStatus(settings_[Setting::kCallerRows] + 1, kExceededCol,
                       messages_[Message::kExceeded], -1);
  DoorBeep();
  EndOfCallNotice(Message::kTimeLimitExceeded);
  DoorHangUp();
  DoorExit("the call's time ran out");
}

}  // namespace door

// The door's two configuration tables, the texts it shows and the settings
// it runs by, with a name for every entry. Start-up fills them (app/) and
// hands them to DoorInit; the door reads each entry by its name. The numbers
// are the entries' places in the tables, which keep their order.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace door {

// The 38 texts, by place.
enum class Message : int {
  kChatEntered = 1,     // chat begins
  kChatEscHint,         // chat begins, local screen only: ESC ends it
  kChatHello,           // chat begins: the sysop greets the caller
  kChatSysopColour,     // colour of the sysop's typing in chat
  kChatCallerColour,    // colour of the caller's typing in chat
  kChatEnded,           // chat ends
  kIdleWarning,         // the idle caller is warned (kIdleWarningLeadSeconds)
  kIdleHangUp,          // the idle caller is hung up
  kErrorPrefix,         // not shown
  kPagedStopHeader,     // above a text file the caller may stop or pause
  kPagedHeader,         // above a text file the caller may pause
  kPauseKey,            // the key that pauses a text file
  kStopKey,             // the key that stops a text file
  kHangingUp,           // status row: DoorHangUp
  kNoCarrier,           // status row: CarrierLost
  kFileNotFound,        // a display file is missing
  kReturningToBbs,      // status row: DoorExit
  kExceeded,            // status row: the call's time ran out
  kTimeLimitExceeded,   // to the caller: the call's time ran out
  kMorePrompt,          // the paging prompt
  kYesKey,              // the paging prompt's keys
  kNoKey,
  kAfterMore,           // sent after the paging prompt's answer
  kSecondStatusRow,     // the row below the caller's window, when there is one
  kPaused,              // status row's time field while chat runs
  kShellStarted,        // the sysop's shell begins
  kShellLocal,          // the sysop's shell begins, local screen only
  kShellEnded,          // the sysop's shell ends
  kTimeWarning,         // the call's time is nearly up (setting kTimeWarningSeconds)
  kCallerName,          // status row
  kCallerCity,          // not shown by the door
  kBaudText,            // status row, remote calls
  kCommPort,            // read by DoorInit: "0" is a local call
  kAnsiFlag,            // read by DoorInit: "1" ANSI, "0" plain
  kMinutesLeft,         // read by DoorInit: the call's minutes
  kLocalMode,           // status row, local calls
  kMinutesUnit,         // status row's time field, after the minutes
  kSysopHangUp,         // to the caller: the sysop hung up (Alt-H)
};
inline constexpr int kMessageCount = 38;

// The 18 settings, by place. Those marked "state" change while the call runs.
enum class Setting : int {
  kHangUpTicks = 1,       // ticks DTR is held low to hang up
  kPagedPauseSeconds,     // longest pause of a text file's P
  kInactivitySeconds,     // the idle caller is hung up after these
  kNoCarrierTicks,        // the pause after "No Carrier" before leaving
  kNotFoundTicks,         // the pause after "Data file not found."
  kCallerRows,            // rows of the caller's window; status rows below
  kWatchCarrier,          // 1: a lost carrier ends the call
  kStatusColour,          // colour attribute of the status rows
  kTimeCheck,             // state: 1 the call's time runs, 0 while chat runs
  kChatMinutes,           // state: minutes left when chat began
  kShellRow,              // local row the sysop's shell starts at
  kSysopMayExit,          // 1: Alt-R and Alt-X end the door
  kTimeWarningSeconds,    // the call's time warning this long before its end
  kSysopMayChangeTime,    // 1: Alt-minus and Alt-equals change the time left
  kRestartIdleTimer,      // state: 1 gives the caller a fresh idle timer
  kChatActive,            // state: 1 while chat runs
  kStatusShown,           // 1: the status row is drawn
  kSpeedColumn,           // status-row column of "Local Mode" or the speed
};
inline constexpr int kSettingCount = 18;

// The idle caller is warned this many seconds before the hang-up; the
// warning's text names the same figure.
inline constexpr int kIdleWarningLeadSeconds = 30;

// The texts the door shows. Place 0 is unused.
struct MessageTable {
  std::array<std::string, kMessageCount + 1> text;
  std::string& operator[](Message m) { return text.at(static_cast<int>(m)); }
  const std::string& operator[](Message m) const { return text.at(static_cast<int>(m)); }
};

// The settings of the door. Place 0 is unused.
struct SettingsTable {
  std::array<int16_t, kSettingCount + 1> value{};
  int16_t& operator[](Setting s) { return value.at(static_cast<int>(s)); }
  int16_t operator[](Setting s) const { return value.at(static_cast<int>(s)); }
};

static_assert(static_cast<int>(Message::kSysopHangUp) == kMessageCount);
static_assert(static_cast<int>(Setting::kSpeedColumn) == kSettingCount);

}  // namespace door

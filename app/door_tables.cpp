// The door's 37 messages and 18 settings, filled from the call texts and the
// colour texts. Colours are empty for a caller without ANSI, so the same
// entries then carry no escape sequences. A text that names a key or a
// figure is made from the entry or constant the door acts on, so the two
// cannot drift apart.
#include "app/door_tables.h"

#include <string>

#include "door/clock.h"

namespace app {

// Builds the texts and numbers that DoorInit is given, plus the colour sequences that go into
// them. The colours are plain strings joined into the messages when the table is built, so a later
// change to the call texts or colours does not reach a finished table. Both tables are addressed
// by number from 1, so an entry's position is its meaning and must not shift. No state is kept
// between calls.
Colours AnsiColours() {
  Colours c;
  c.reset = "\x1b[0m";
  c.bold = "\x1b[1m";
  c.blink = "\x1b[5m";
  c.black = "\x1b[30m";
  c.red = "\x1b[31m";
  c.green = "\x1b[32m";
  c.yellow = "\x1b[33m";
  c.blue = "\x1b[34m";
  c.magenta = "\x1b[35m";
  c.cyan = "\x1b[36m";
  c.white = "\x1b[37m";
  c.onBlack = "\x1b[40m";
  c.onGreen = "\x1b[42m";
  c.onBlue = "\x1b[44m";
  c.onWhite = "\x1b[47m";
  return c;
}

namespace {

// The call's time warning comes this long before its end, and its text
// names the same minutes.
constexpr int16_t kTimeWarningSeconds = 120;
static_assert(kTimeWarningSeconds % 60 == 0, "the warning names whole minutes");

}  // namespace

door::MessageTable BuildMessageTable(const CallTexts& call,
                                     const Colours& c) {
  using door::Message;
  const std::string crlf = "\r\n";
  const std::string ff = "\f";
  door::MessageTable m;
  m[Message::kChatEntered] = crlf + crlf + c.reset + c.bold + c.green + "Sysop Chat Mode Entered...";
  m[Message::kChatEscHint] = c.yellow + "\xFE ESC to End Chat Mode" + crlf;
  m[Message::kChatHello] = crlf + c.green + "Hello " + call.callerName + ", this is the Sysop." + crlf;
  m[Message::kChatSysopColour] = c.cyan;
  m[Message::kChatCallerColour] = c.magenta;
  m[Message::kChatEnded] = c.green + crlf + crlf + "Sysop Chat Mode Ended." + crlf;
  // The notices the door boxes over the screen: its warnings and the
  // words that end a call, each one plain sentence.
  m[Message::kIdleWarning] = "Still there? Without a key the call ends in " +
                             std::to_string(door::kIdleWarningLeadSeconds) + " seconds.";
  m[Message::kIdleHangUp] = "No key came in time: the call ends here. Goodbye!";
  m[Message::kErrorPrefix] = "ERROR: ";
  m[Message::kPauseKey] = "P";
  m[Message::kStopKey] = "S";
  m[Message::kPagedStopHeader] = c.reset + ff + "Press " + m[Message::kStopKey] + " to Stop or " +
                                 m[Message::kPauseKey] + " to Pause" + crlf;
  m[Message::kPagedHeader] = c.reset + ff + "Press " + m[Message::kPauseKey] + " to Pause" + crlf;
  m[Message::kHangingUp] = " Hanging Up...";
  m[Message::kNoCarrier] = "No Carrier, Communication Lost.";
  m[Message::kFileNotFound] = crlf + crlf + "Data file not found." + crlf;
  m[Message::kReturningToBbs] = "  Returning to BBS...";
  m[Message::kExceeded] = "Exceeded  ";
  m[Message::kTimeLimitExceeded] = "Your time for this call is up. Call back tomorrow!";
  m[Message::kYesKey] = "Y";
  m[Message::kNoKey] = "N";
  // Worded as the lists' "More [Y/n]": Y, the space bar and ENTER go on.
  m[Message::kMorePrompt] = c.bold + c.green + "More [" + c.yellow + m[Message::kYesKey] + c.green +
                            "/" + c.yellow + "n" + c.green + "] ";
  m[Message::kAfterMore] = c.reset + std::string(12, '\b');
  m[Message::kSecondStatusRow] = "Needs a Revision 5 Fossil Communication Driver to Operate.";
  m[Message::kPaused] = "Paused   ";
  m[Message::kShellStarted] = crlf + c.red + "The Sysop has shelled to DOS...";
  m[Message::kShellLocal] =
      c.reset + "DOS Shell Function:" + crlf + crlf + "Type <EXIT> to Return to DOOR";
  m[Message::kShellEnded] =
      c.bold + c.green + ff + "The Sysop has Returned from DOS, Thanks for Waiting!";
  m[Message::kTimeWarning] = "Less than " + std::to_string(kTimeWarningSeconds / 60) +
                             " minutes remain in this call.";
  m[Message::kCallerName] = call.callerName;
  m[Message::kCallerCity] = call.callerCity;
  m[Message::kBaudText] = call.baudText;
  m[Message::kCommPort] = call.commPortText;
  m[Message::kAnsiFlag] = call.ansiFlag;
  m[Message::kMinutesLeft] = call.minutesLeftText;
  m[Message::kLocalMode] = "Local Mode";
  m[Message::kMinutesUnit] = " min. ";
  m[Message::kSysopHangUp] = "The sysop has ended this call. Goodbye!";
  return m;
}

door::SettingsTable BuildSettingsTable() {
  using door::Setting;
  door::SettingsTable s;
  s[Setting::kHangUpTicks] = 55;
  s[Setting::kPagedPauseSeconds] = 15;
  s[Setting::kInactivitySeconds] = 120;
  s[Setting::kNoCarrierTicks] = door::kTicksPerDoorSecond;
  s[Setting::kNotFoundTicks] = 72;
  s[Setting::kCallerRows] = 24;
  s[Setting::kWatchCarrier] = 1;
  s[Setting::kStatusColour] = 1 * 16 + 11;  // light cyan on blue
  s[Setting::kTimeCheck] = 1;
  s[Setting::kChatMinutes] = 0;
  s[Setting::kShellRow] = 5;
  s[Setting::kSysopMayExit] = 1;
  s[Setting::kTimeWarningSeconds] = kTimeWarningSeconds;
  s[Setting::kSysopMayChangeTime] = 1;
  s[Setting::kRestartIdleTimer] = 0;
  s[Setting::kChatActive] = 0;
  s[Setting::kStatusShown] = 1;
  s[Setting::kSpeedColumn] = 42;
  return s;
}

}  // namespace app

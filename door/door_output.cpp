// The door's output path and the ends of a call: DoorInit, the writes to
// the caller and the local screen, the small layout operations, and
// DoorExit, DoorHangUp and CarrierLost.
#include <algorithm>

#include "door/door.h"
#include "door/text.h"

namespace door {

namespace {
constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kFormFeed = "\f";
constexpr std::string_view kClearAndHome = "\x1b[2J\x1b[H";

// True when the text shows differently on the terminals the probe tells
// apart: a byte above 127, or byte 2.
bool HangsOnTerminal(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\x02') return true;
  }
  return false;
}
}  // namespace

Door::Door(Clock& clock, Transport& line, Console& console)
    : clock_(clock), terminal_(line), transport_(terminal_), console_(console) {}

void Door::SetStopRequest(int fd, std::function<bool()> requested) {
  stopFd_ = fd;
  stopRequested_ = std::move(requested);
}

void Door::CheckStopRequest() {
  if (stopRequested_ && stopRequested_()) {
    stopRequested_ = nullptr;  // DoorExit's own output must not come back here
    DoorExit("a stop signal asked the door to end");
  }
}

void Door::DoorInit(const MessageTable& messages,
                    const SettingsTable& settings, int flowControl, int irq) {
  // The tables, limits, port number, call clock and graphics flag.
  messages_ = messages;
  settings_ = settings;
  inactivityLimit_ = settings_[Setting::kInactivitySeconds];
  commPort_ = ParseInt(messages_[Message::kCommPort]);
  CallClockStart();
  graphics_ = ParseInt(messages_[Message::kAnsiFlag]);
  // A caller handed over on a socket or standard I/O is remote whatever
  // port the drop file names.
  localMode_ = !transport_.Remote();

  // Take over the caller's line.
  if (!localMode_) {
    transport_.Open(commPort_, irq, flowControl);
    transport_.SetCarrierWatch(1);
    transportOpen_ = true;
  }

  // Draw the status line, look at the line once, clear both screens.
  StatusUpdate(1);
  StatusUpdate(2);
  DoorIdleCheck();
  DoorPrint(kFormFeed);
}

void Door::DoorPrint(std::string_view text) { DoorWrite(text); }

void Door::DoorPrintLine(std::string_view text) {
  std::string line(text);
  line += kCrLf;
  DoorWrite(line);
}

void Door::DoorWrite(std::string_view text) {
  // The time check comes first, so an expired call sends nothing more.
  CheckStopRequest();
  StatusUpdate(0);
  SendDirect(text);
}

void Door::SendDirect(std::string_view text) {
  // A chat or the shell's notices are drawn over the door's screen, which
  // comes back after them.
  if (!drawingOver_) screen_.Feed(text);
  SendOver(text);
}

void Door::SendOver(std::string_view text) {
  if (!localMode_) SendToCaller(text);
  LocalWrite(text);
}

void Door::SendToCaller(std::string_view text) {
  if (probeDeadlineNs_ >= 0 &&
      (clock_.NowNs() >= probeDeadlineNs_ || HangsOnTerminal(text))) {
    FinishProbe();
  }
  // A caller without ANSI keeps the form feed: it is all he can clear with.
  if (graphics_ == 0 || text.find('\f') == std::string_view::npos) {
    transport_.SendText(text);
    return;
  }
  std::string sent;
  sent.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\f') {
      sent += kClearAndHome;
    } else {
      sent += c;
    }
  }
  transport_.SendText(sent);
}

void Door::LocalWrite(std::string_view text) {
  size_t runStart = 0;
  auto flushRun = [&](size_t end) {
    if (end > runStart) console_.Write(text.substr(runStart, end - runStart));
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\b') {
      flushRun(i);
      console_.Write("\b \b");  // the local backspace erases
      runStart = i + 1;
    } else if (c == '\f') {
      flushRun(i);
      console_.Clear();
      timeFieldShown_.clear();
      StatusUpdate(2);
      runStart = i + 1;
    }
  }
  flushRun(text.size());
  // The local screen is never ahead of the caller's.
  if (console_.Full()) PushOutput();
}

void Door::PushOutput() {
  transport_.Push();
  console_.Push();
}

void Door::DoorLocate(int row, int col) {
  DoorPrint("\x1b[" + IntToText(row) + ";" + IntToText(col) + "H");
}

void Door::DoorBackspace(int count) {
  if (count > 0) DoorPrint(std::string(count, '\b'));
}

void Door::DoorNewLines(int count) {
  for (int i = 0; i < count; ++i) DoorPrint(kCrLf);
}

// The form feed's local write already clears the local screen and draws
// the status line again.
void Door::DoorClearScreen() { DoorPrint(kFormFeed); }

void Door::DoorBeep() {
  if (!localMode_) transport_.SendText("\a");
}

void Door::DoorFlushInput() { transport_.Flush(); }

std::string Door::CenterText(std::string_view text) const {
  int n = std::max(0, (80 - static_cast<int>(text.size())) / 2);
  std::string out;
  if (graphics_ == 1) {
    // Cursor forward by 0 would move one column on most terminals.
    if (n > 0) out = "\x1b[" + IntToText(n) + "C";
  } else {
    out.assign(n, ' ');
  }
  out += text;
  return out;
}

void Door::DoorExit(std::string_view reason, int status) {
  Log().Write("call end: " + std::string(reason));
  StatusMessage(messages_[Message::kReturningToBbs]);
  if (graphics_ == 1 && endNoticeShown_) {
    // Under the notice, not at the cursor: a line end on the last rows
    // would scroll the notice up the screen.
    SendDirect("\x1b[16;1H\x1b[0m");
  } else if (graphics_ > 0) {
    SendDirect("\r\n \x1b[0m\r\n");
  }
  if (transportOpen_) {
    transport_.Close();  // DTR stays as it is: the caller stays on line
    transportOpen_ = false;
  }
  throw CallEnded(status);
}

// Every hang-up ends the call. A line that goes away with DTR (a modem, a
// socket) is what the door asked for, not a lost carrier: the pause does not
// watch it, so the call ends for the reason it was hung up. Only a modem
// needs DTR held low a while to drop the call; a socket or a pipe is closed
// at once, and waiting there would only keep the board's node busy.
void Door::DoorHangUp() {
  endingCall_ = true;
  StatusMessage(messages_[Message::kHangingUp]);
  transport_.SetDtr(false);
  if (transport_.SettlesAfterLostCarrier()) DelayTicks(settings_[Setting::kHangUpTicks]);
  transport_.SetDtr(true);
}

void Door::CarrierLost() {
  endingCall_ = true;
  StatusMessage(messages_[Message::kNoCarrier]);
  if (transport_.SettlesAfterLostCarrier()) DelayTicks(settings_[Setting::kNoCarrierTicks]);
  DoorExit("carrier lost");
}

}  // namespace door

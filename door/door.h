// The door runtime: the call state and every operation through which the
// game talks to the caller and to the sysop. A Door is made over three
// seams (clock, transport, console) and started once with DoorInit. Every
// end of the call runs DoorExit, which throws CallEnded; main catches it in
// one place, restores the terminal and ends the program.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "door/caller_terminal.h"
#include "door/clock.h"
#include "door/console.h"
#include "door/door_log.h"
#include "door/screen_model.h"
#include "door/shown_name.h"
#include "door/tables.h"
#include "door/terminal_probe.h"
#include "door/text.h"
#include "door/transport.h"

namespace door {

class DisplayFile;

// Thrown by DoorExit: the call is over and the program ends with `status`.
class CallEnded : public std::runtime_error {
 public:
  explicit CallEnded(int status)
      : std::runtime_error("call ended"), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

// Display modes of DoorTypeFile.
namespace display {
constexpr int kPrompt = 1;        // the text itself, then a hot key
constexpr int kMenu = 4;          // file bytes with hot keys, then a hot key
constexpr int kShow = 5;          // file bytes with hot keys, then return
constexpr int kPagedStop = 8;     // text lines, P pauses, S stops
constexpr int kPagedNoStop = 9;   // text lines, P pauses
}  // namespace display

// How the caller's terminal is chosen.
enum class TerminalChoice {
  kProbe,      // asked at the start of the call
  kCp437,      // code page 437 (--cp437); the probe still asks about byte 2
  kUtf8,       // UTF-8 (--utf8), no probe
  kUnprobed,   // code page 437 with byte 2 and no probe (a serial line)
};

class Door {
 public:
  // `line` is the caller's line; the door speaks to it through the
  // caller's terminal (CallerTerminal).
  Door(Clock& clock, Transport& line, Console& console);
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  // --- Output and call state -------------------------------------------
  void DoorInit(const MessageTable& messages, const SettingsTable& settings,
                int flowControl, int irq);
  void DoorPrint(std::string_view text);
  void DoorPrintLine(std::string_view text);
  void DoorWrite(std::string_view text);
  void LocalWrite(std::string_view text);
  void DoorLocate(int row, int col);
  void DoorBackspace(int count);
  void DoorNewLines(int count);
  void DoorClearScreen();
  void DoorBeep();
  void DoorFlushInput();
  std::string CenterText(std::string_view text) const;
  // Ends the call: `reason` goes to the door log, `status` is the
  // program's exit status (0 for a call that ended normally).
  [[noreturn]] void DoorExit(std::string_view reason = "the caller left",
                             int status = 0);
  void DoorHangUp();
  [[noreturn]] void CarrierLost();

  // --- Notices over the screen ------------------------------------------
  // Shows a message (its colours and words; its line ends are dropped) in
  // a box over the middle of the caller's screen, without moving the
  // door's cursor or colours. For `moment` ns at the most, or until the
  // next key when kNoDeadline; then the covered cells come back.
  void ShowNotice(std::string_view message, int64_t momentNs = kNoDeadline);
  // Draws again, from the door's model of the caller's screen, every cell
  // a notice or a chat covered.
  void GiveScreenBack();
  // The door's model of the caller's screen.
  const ScreenModel& screenModel() const { return screen_; }

  // --- Call clock and status line --------------------------------------
  void CallClockStart();
  int32_t DoorMinutesLeft();
  void StatusUpdate(int mode);
  void StatusClear();
  void StatusMessage(std::string_view text);
  [[noreturn]] void TimeLimitExceeded();

  // --- Key input, inactivity and sysop keys ----------------------------
  std::string DoorGetKey();
  std::string DoorInkey();
  int DoorKeyWaiting();
  void DoorWaitInput();
  int DoorIdleCheck();

  // --- Sysop chat -------------------------------------------------------
  void SysopChat();

  // --- Text and ANSI file display --------------------------------------
  void DoorShowFile(std::string_view baseName, std::string_view hotKeys,
                    std::string& outKey, int mode);
  void DoorShowTextFile(std::string_view fileName, int flag);
  void DoorTypeFile(std::string_view nameOrText, int& mode,
                    std::string& hotKeys);
  void MorePrompt(std::string_view prompt, std::string_view keys,
                  std::string& answer, int kind);
  void FileNotFoundNotice();
  // A display file that is there but no regular file: told to the sysop's
  // status row and the log ("" tells nothing).
  void TellRefusedFile(const std::string& refusal);

  // --- Machine utilities ------------------------------------------------
  void DelayTicks(int count);
  int64_t TickCount();
  int32_t DoorSeconds();

  // A signal asked the program to end (SIGTERM, SIGHUP, SIGINT): `fd` wakes
  // the door's waits, `requested` tells whether to leave. The door ends the
  // call through DoorExit at its next output, wait or delay.
  void SetStopRequest(int fd, std::function<bool()> requested);

  // Alt-J runs the sysop's shell only when this was turned on: on a board
  // that runs the door on a pty, the "sysop's terminal" may be the caller's.
  void AllowShell(bool on) { shellAllowed_ = on; }

  // The door log the call's events go to; a log that writes nowhere until
  // one is set. The door does not own it.
  DoorLog& Log() { return log_ ? *log_ : noLog_; }
  void SetLog(DoorLog* log) { log_ = log; }

  // How the caller's terminal is chosen; kProbe unless set.
  void SetTerminalChoice(TerminalChoice choice);
  // The longest wait for the probe's answers, on the door's clock;
  // kProbeWaitNs unless set (a test aid sets it).
  void SetProbeWait(int64_t ns) { probeWaitNs_ = ns; }
  // At the start of a remote ANSI call: sends the probe's request to the
  // caller alone. Its answers are awaited, until the probe's wait after it
  // at the most, only when the first byte that depends on them goes out.
  void ProbeTerminal();
  // Answers that come after that wait still count for kLateProbeNs after
  // the request, and for as long as the caller is held here (the title
  // holds him until its key): when they change what the terminal gets, the
  // caller's screen is cleared and drawn again from the door's model of it.
  void HoldForLateProbeAnswers(bool on) { probeHeld_ = on; }
  CallerTerminal& terminal() { return terminal_; }
  // A name, city or other outside text made safe to show on the caller's
  // line, in code page 437 bytes either way (ShownName).
  std::string Shown(std::string_view text) const {
    return ShownName(text, terminal_.utf8() ? ShownOn::kUtf8Line : ShownOn::kCp437Line);
  }

  // --- State read by the rest of the program and by tests ---------------
  const MessageTable& messages() const { return messages_; }
  const SettingsTable& settings() const { return settings_; }
  bool localMode() const { return localMode_; }
  int graphics() const { return graphics_; }
  Clock& clock() { return clock_; }

 private:
  // Sends straight to the line and the local screen, skipping the time
  // check of DoorWrite (warnings, expiry, the exit line).
  void SendDirect(std::string_view text);
  // Sends what the caller's line and then the local screen have gathered.
  void PushOutput();
  // Sends to the caller's line, for an ANSI caller a form feed as the ANSI
  // clear and home: terminals of the xterm family take a bare form feed for
  // a line feed.
  void SendToCaller(std::string_view text);
  // Sends bytes drawn over the door's screen, which its model keeps out of.
  void SendOver(std::string_view text);
  // The notice that ends the call (the idle hang-up, the time limit, the
  // sysop's hang-up), left up a moment for the caller to read.
  void EndOfCallNotice(Message which);
  // Waits for the probe's answers, then sets the caller's terminal.
  void FinishProbe();
  // Sets the caller's terminal to what the reports say and logs it (`late`:
  // they came after the wait); true when that changed what it gets.
  bool ApplyProbeReports(const std::vector<CursorReport>& reports, bool late);
  // Takes the probe's late answers off the line; once they are all in and
  // change the terminal, draws the caller's screen again in its new form.
  void TakeLateProbeAnswers();
  // The caller's whole screen again, from the model, as his terminal now
  // wants it.
  void RedrawCallerScreen();
  // Sleeps until input may be waiting on either side or the deadline.
  void WaitForActivity(int64_t deadlineNs);
  // The next door-second boundary after now.
  int64_t NextDoorSecondNs();
  // When a key wait begun at door second idleStart must next look at the
  // call: the next moment the status row, the inactivity rule or the call's
  // time limit changes by itself.
  int64_t NextChangeNs(int32_t idleStart, bool warned);
  // untilNs, or the next door second on a line whose carrier must be looked
  // at that often.
  int64_t WatchedUntilNs(int64_t untilNs);
  void RunSysopCommand(const LocalKey& key);
  void DosShell();
  // DoorTypeFile's file modes over a file already opened.
  void TypeDisplayFile(DisplayFile& file, int& mode, std::string& hotKeys);
  void TypeFileBytes(DisplayFile& file, int mode, std::string& hotKeys,
                     int& stop);
  void TypeFileLines(DisplayFile& file, int& mode, int& stop);
  void WaitHotKey(int mode, std::string& hotKeys, int& stop);
  void KeyCheck(int mode, std::string& hotKeys, int& stop);
  void Pause();
  void CheckStopRequest();
  void WriteTimeField(std::string_view text);

  Clock& clock_;
  CallerTerminal terminal_;
  Transport& transport_;
  Console& console_;

  MessageTable messages_;
  SettingsTable settings_;
  TerminalChoice terminalChoice_ = TerminalChoice::kProbe;
  // The caller's screen as the door drew it, the cells a notice or chat
  // covers, and when a notice goes by itself.
  ScreenModel screen_;
  ScreenModel::CellSet covered_;
  int64_t coverEndsNs_ = kNoDeadline;
  // True once the notice that ends the call stands on the screen.
  bool endNoticeShown_ = false;
  // True while a chat or the shell's notices take the whole screen.
  bool drawingOver_ = false;
  // When the probe's wait ends; -1 while no probe is under way.
  int64_t probeDeadlineNs_ = -1;
  int64_t probeWaitNs_ = kProbeWaitNs;
  // Until when late answers count (-1: none awaited), the answers in so
  // far, and whether the caller is held for them.
  int64_t probeLateUntilNs_ = -1;
  std::vector<CursorReport> probeReports_;
  bool probeHeld_ = false;
  int commPort_ = 0;
  bool localMode_ = true;
  int graphics_ = 0;
  int inactivityLimit_ = 120;
  bool shellActive_ = false;
  bool shellAllowed_ = false;
  bool transportOpen_ = false;
  int stopFd_ = -1;
  DoorLog* log_ = nullptr;
  DoorLog noLog_;
  std::function<bool()> stopRequested_;
  // What the status row's time field shows now, so that unchanged minutes
  // are not drawn again on every output.
  std::string timeFieldShown_;

  // Call clock, in door seconds.
  int32_t timeLimit_ = 0;
  int32_t callStart_ = 0;
  int warningGiven_ = 0;
  // The minutes the caller had when sysop chat began; he gets them back.
  int32_t minutesAtChat_ = 0;
  // The call is ending for a lost carrier: its last pause watches nothing.
  bool endingCall_ = false;
};

}  // namespace door

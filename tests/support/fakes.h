// Fakes for the door's three seams, for tests that run a whole call in
// milliseconds: a virtual clock whose sleeps and waits advance it at once, a
// scripted caller on the line, and a recording console with scripted local
// keys. Scripted keys are typed the way a person types: each step is
// released when the door next waits for input, after the step's delay.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "door/clock.h"
#include "door/console.h"
#include "door/transport.h"
#include "tests/support/screen.h"

namespace testing_support {

constexpr int64_t Seconds(double s) {
  return static_cast<int64_t>(s * door::kNsPerSecond);
}
// Nanoseconds of `n` door seconds (18 ticks each).
constexpr int64_t DoorSecondsNs(int64_t n) { return door::NsOfTick(n * 18); }

// Something that delivers scripted input at moments of virtual time.
class ScriptedSource {
 public:
  virtual ~ScriptedSource() = default;
  // Arms the next step if needed; the time it arrives, or kNoDeadline.
  virtual int64_t NextArrivalNs(int64_t nowNs) = 0;
  // Delivers every armed step that is due.
  virtual void Deliver(int64_t nowNs) = 0;
  // The door goes to sleep: a delay or a wait for input.
  virtual void DoorSleeps() {}
  // A pause that watches the line: when the next step may happen during
  // one (a hang-up), the time it happens; else kNoDeadline.
  virtual int64_t NextDuringPauseNs(int64_t) { return door::kNoDeadline; }
};

class VirtualClock final : public door::Clock {
 public:
  int64_t NowNs() override { return now_; }
  void SleepUntilNs(int64_t deadlineNs) override;
  void WaitInput(std::span<const int> fds, int64_t deadlineNs) override;
  // Keys are typed when the door waits for input, not during a pause; a
  // scripted hang-up happens during a pause too.
  void PauseWatching(std::span<const int> fds, int64_t deadlineNs) override;

  void Advance(int64_t ns) { now_ += ns; }
  void AddSource(ScriptedSource& source) { sources_.push_back(&source); }
  int64_t waits() const { return waits_; }

 private:
  int64_t now_ = 0;
  int64_t waits_ = 0;
  std::vector<ScriptedSource*> sources_;
};

// One scripted step: bytes (or a hang-up) after a delay.
struct ScriptStep {
  int64_t delayNs = 0;
  std::string bytes;
  bool hangUp = false;
  std::optional<int64_t> armedAt;
};

class ScriptedCaller final : public door::Transport, public ScriptedSource {
 public:
  explicit ScriptedCaller(VirtualClock& clock, bool remote = true);

  // The caller types these bytes once the door waits, after `delayNs`.
  ScriptedCaller& Type(std::string bytes, int64_t delayNs = 0);
  // The bytes are in the receive ring at once.
  ScriptedCaller& TypeNow(std::string bytes);
  // The caller's terminal is of this kind and answers what the door asks
  // of it (a cursor position report), `lagNs` after it was asked (a slow
  // link); unless told, it is an ANSI-BBS terminal that answers nothing.
  ScriptedCaller& AnswerAs(TerminalKind kind, int64_t lagNs = 0);
  // The caller drops the line once the door waits, after `delayNs`.
  ScriptedCaller& HangUp(int64_t delayNs = 0);
  bool scriptDone() const { return steps_.empty(); }

  // Everything the door sent, and the caller's screen.
  const std::string& received() const { return received_; }
  // The virtual time at which the first copy of `text` had been sent.
  std::optional<int64_t> SentAtNs(std::string_view text) const;
  Screen& screen() { return screen_; }
  // Events on the line, one per line: "open 1", "dtr off", "flush", ...
  const std::string& log() const { return log_; }
  int flushes() const { return flushes_; }
  bool dtrOn() const { return dtr_; }
  // A real line holds small writes until the door pushes them: the bytes
  // sent since the last push, and how often the door went to sleep with
  // some of them still held.
  size_t held() const { return held_; }
  int sleepsWithOutputHeld() const { return sleepsWithOutputHeld_; }

  // Transport
  void Open(int commPort, int irq, int flowControl) override;
  void Close() override;
  void SetCarrierWatch(int mode) override;
  void Flush() override;
  bool DataWaiting() override;
  int ReadByte() override;
  void SendText(std::string_view bytes) override;
  void Push() override { held_ = 0; }
  bool CarrierLost() override;
  void SetDtr(bool on) override;
  int InputFd() const override { return -1; }
  bool Remote() const override { return remote_; }
  bool SettlesAfterLostCarrier() const override { return serial_; }
  // The line stands for a serial line (a modem) rather than a socket.
  void ActAsSerialLine() { serial_ = true; }

  // ScriptedSource
  int64_t NextArrivalNs(int64_t nowNs) override;
  void Deliver(int64_t nowNs) override;
  int64_t NextDuringPauseNs(int64_t nowNs) override;
  void DoorSleeps() override {
    if (held_ > 0) ++sleepsWithOutputHeld_;
  }

 private:
  VirtualClock& clock_;
  bool remote_;
  bool serial_ = false;
  size_t held_ = 0;
  int sleepsWithOutputHeld_ = 0;
  std::deque<ScriptStep> steps_;
  std::deque<unsigned char> ring_;
  std::string received_;
  // After each send: the length of received_ and the time.
  std::vector<std::pair<size_t, int64_t>> sendTimes_;
  std::string log_;
  Screen screen_{24, 80};
  bool answers_ = false;
  int64_t answerLagNs_ = 0;
  // Answers on their way: when each reaches the door, and its bytes.
  std::deque<std::pair<int64_t, std::string>> answersComing_;
  bool carrier_ = true;
  bool dtr_ = true;
  int flushes_ = 0;
};

class RecordingConsole final : public door::Console, public ScriptedSource {
 public:
  explicit RecordingConsole(VirtualClock& clock, bool present = true);

  // The sysop presses keys once the door waits, after `delayNs`.
  RecordingConsole& Press(char key, int64_t delayNs = 0);
  RecordingConsole& PressExtended(int scanCode, int64_t delayNs = 0);
  RecordingConsole& PressAlt(int scanCode, int64_t delayNs = 0);
  RecordingConsole& PressNow(door::LocalKey key);

  // The local copy of the caller's window (rows 1-24) and row 25.
  Screen& screen() { return screen_; }
  // The status area's characters on a row (80 of them) and attributes.
  std::string StatusText(int row = 25) const;
  int StatusAttr(int row, int col) const;
  const std::string& written() const { return written_; }
  // Every status write, one per line: "row,col:text".
  const std::string& statusLog() const { return statusLog_; }
  int shellRuns() const { return shellRuns_; }
  int restores() const { return restores_; }
  // Runs inside RunShell, standing for the sysop's work in the shell.
  std::function<void()> onShell;

  // Console
  bool Present() const override { return present_; }
  void Write(std::string_view bytes) override;
  void Clear() override;
  void SetCursor(int row, int col) override;
  void WriteStatus(int row, int col, std::string_view text, int attr) override;
  int InputFd() const override { return -1; }
  void Pump(int64_t) override {}
  const door::LocalKey* PeekKey() override;
  void PopKey() override;
  void RunShell() override;
  void Restore() override { ++restores_; }

  // ScriptedSource
  int64_t NextArrivalNs(int64_t nowNs) override;
  void Deliver(int64_t nowNs) override;

 private:
  struct KeyStep {
    int64_t delayNs;
    door::LocalKey key;
    std::optional<int64_t> armedAt;
  };
  void ClearStatus();

  VirtualClock& clock_;
  bool present_;
  std::deque<KeyStep> steps_;
  std::deque<door::LocalKey> keys_;
  Screen screen_{25, 80};
  std::string written_;
  std::string statusLog_;
  std::string statusChars_[26];
  std::vector<int> statusAttrs_[26];
  int shellRuns_ = 0;
  int restores_ = 0;
};

}  // namespace testing_support

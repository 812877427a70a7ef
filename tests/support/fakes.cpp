// The fakes of the door's seams.
#include "tests/support/fakes.h"

#include <algorithm>
#include <stdexcept>

namespace testing_support {

// Runs the door on virtual time: a wait asks each registered source when its next input arrives,
// jumps to the earliest of those times or the deadline, then lets the sources deliver. A plain
// sleep moves the time but delivers nothing; what falls due meanwhile comes in at the next wait,
// or when a poll such as DataWaiting or PeekKey calls Deliver itself. The caller and the console
// add themselves to the clock when constructed, and it keeps bare pointers, so they must live as
// long as it is used.
void VirtualClock::SleepUntilNs(int64_t deadlineNs) {
  for (ScriptedSource* source : sources_) source->DoorSleeps();
  now_ = std::max(now_, deadlineNs);
}

void VirtualClock::WaitInput(std::span<const int>, int64_t deadlineNs) {
  ++waits_;
  for (ScriptedSource* source : sources_) source->DoorSleeps();
  int64_t next = deadlineNs;
  for (ScriptedSource* source : sources_) {
    next = std::min(next, source->NextArrivalNs(now_));
  }
  // Neither a deadline nor a scripted step can end this wait, so the test stops here instead of
  // jumping to a meaningless time.
  if (next == door::kNoDeadline) {
    throw std::logic_error("the door waits for ever with nothing scripted");
  }
  now_ = std::max(now_, next);
  for (ScriptedSource* source : sources_) source->Deliver(now_);
}

// A key armed by an earlier wait doesn't shorten the pause, but Deliver still hands it over at the
// end if its time has come.
void VirtualClock::PauseWatching(std::span<const int>, int64_t deadlineNs) {
  for (ScriptedSource* source : sources_) source->DoorSleeps();
  int64_t next = deadlineNs;
  for (ScriptedSource* source : sources_) {
    next = std::min(next, source->NextDuringPauseNs(now_));
  }
  now_ = std::max(now_, next);
  for (ScriptedSource* source : sources_) source->Deliver(now_);
}

// --- ScriptedCaller -------------------------------------------------------

ScriptedCaller::ScriptedCaller(VirtualClock& clock, bool remote)
    : clock_(clock), remote_(remote) {
  clock_.AddSource(*this);
}

ScriptedCaller& ScriptedCaller::Type(std::string bytes, int64_t delayNs) {
  // The delay starts only when a wait finds this step at the front, so delays follow one another:
  // if a second step with delay 5 is first seen at 8, it arrives at 13.
  steps_.push_back(ScriptStep{delayNs, std::move(bytes), false, {}});
  return *this;
}

ScriptedCaller& ScriptedCaller::TypeNow(std::string bytes) {
  for (unsigned char c : bytes) ring_.push_back(c);
  return *this;
}

ScriptedCaller& ScriptedCaller::AnswerAs(TerminalKind kind, int64_t lagNs) {
  screen_.SetKind(kind);
  answers_ = true;
  answerLagNs_ = lagNs;
  return *this;
}

ScriptedCaller& ScriptedCaller::HangUp(int64_t delayNs) {
  steps_.push_back(ScriptStep{delayNs, {}, true, {}});
  return *this;
}

int64_t ScriptedCaller::NextArrivalNs(int64_t nowNs) {
  const int64_t answer =
      answersComing_.empty() ? door::kNoDeadline : answersComing_.front().first;
  if (steps_.empty()) return answer;
  ScriptStep& step = steps_.front();
  // Armed once only: with delay 50 first seen at 100 the step stays due at 150, even if that wait
  // ends at a deadline of 120 and another follows.
  if (!step.armedAt) step.armedAt = nowNs + step.delayNs;
  return std::min(*step.armedAt, answer);
}

// A pause that watches the line wakes for a hang-up and for the terminal's
// answers, never for a key.
int64_t ScriptedCaller::NextDuringPauseNs(int64_t nowNs) {
  const int64_t answer =
      answersComing_.empty() ? door::kNoDeadline : answersComing_.front().first;
  // A hang-up counts only at the front of the script; keys queued before it must be delivered by
  // then.
  if (steps_.empty() || !steps_.front().hangUp) return answer;
  return std::min(NextArrivalNs(nowNs), answer);
}

void ScriptedCaller::Deliver(int64_t nowNs) {
  // Answers go in ahead of a step due at the same moment. Looking at the front alone is enough
  // while the lag stays the same, since the clock doesn't run backwards.
  while (!answersComing_.empty() && answersComing_.front().first <= nowNs) {
    for (unsigned char c : answersComing_.front().second) ring_.push_back(c);
    answersComing_.pop_front();
  }
  if (steps_.empty()) return;
  ScriptStep& step = steps_.front();
  if (!step.armedAt || *step.armedAt > nowNs) return;
  if (step.hangUp) {
    // Bytes already in the ring stay readable after the carrier drops.
    carrier_ = false;
    log_ += "caller hung up\n";
  }
  for (unsigned char c : step.bytes) ring_.push_back(c);
  steps_.pop_front();
}

void ScriptedCaller::Open(int commPort, int irq, int flowControl) {
  log_ += "open " + std::to_string(commPort) + " irq " + std::to_string(irq) +
          " flow " + std::to_string(flowControl) + "\n";
}
void ScriptedCaller::Close() { log_ += "close\n"; }
void ScriptedCaller::SetCarrierWatch(int mode) {
  log_ += "carrier watch " + std::to_string(mode) + "\n";
}
void ScriptedCaller::Flush() {
  ++flushes_;
  // Only bytes that have arrived are dropped; later steps and answers still on their way are kept.
  ring_.clear();
}

bool ScriptedCaller::DataWaiting() {
  // Releases a step that is armed and due but arms none, so polling without ever waiting doesn't
  // start the script.
  Deliver(clock_.NowNs());
  return !ring_.empty();
}

int ScriptedCaller::ReadByte() {
  Deliver(clock_.NowNs());
  // An empty ring reads as 0, just like a NUL byte; DataWaiting tells the two apart.
  if (ring_.empty()) return 0;
  int byte = ring_.front();
  ring_.pop_front();
  return byte;
}

void ScriptedCaller::SendText(std::string_view bytes) {
  if (!carrier_) return;  // a dead line drops what is sent
  held_ += bytes.size();
  received_ += bytes;
  sendTimes_.push_back({received_.size(), clock_.NowNs()});
  screen_.Feed(bytes);
  // Taken even when answers are off, so that old ones don't come out after a later AnswerAs.
  std::string answers = screen_.TakeAnswers();
  if (answers_ && answerLagNs_ > 0) {
    if (!answers.empty()) answersComing_.push_back({clock_.NowNs() + answerLagNs_, answers});
  } else if (answers_) {
    for (unsigned char c : answers) ring_.push_back(c);
  }
}

// Finds the first send whose running total covers the end of the text. After sends of 10 and 5
// bytes the totals are 10 and 15; a text of 4 bytes at offset 8 ends at 12, so the second send's
// time is returned.
std::optional<int64_t> ScriptedCaller::SentAtNs(std::string_view text) const {
  size_t at = received_.find(text);
  if (at == std::string::npos) return std::nullopt;
  size_t end = at + text.size();
  for (const auto& [size, ns] : sendTimes_) {
    if (size >= end) return ns;
  }
  return std::nullopt;
}

bool ScriptedCaller::CarrierLost() {
  Deliver(clock_.NowNs());
  return !carrier_;
}

void ScriptedCaller::SetDtr(bool on) {
  dtr_ = on;
  log_ += on ? "dtr on at tick " : "dtr off at tick ";
  log_ += std::to_string(door::TicksAt(clock_.NowNs())) + "\n";
}

// --- RecordingConsole -----------------------------------------------------

RecordingConsole::RecordingConsole(VirtualClock& clock, bool present)
    : clock_(clock), present_(present) {
  clock_.AddSource(*this);
  // Keeps scrolling within rows 1 to 24, so the caller's text doesn't push row 25 up.
  screen_.Feed("\x1b[1;24r");
  ClearStatus();
}

void RecordingConsole::ClearStatus() {
  for (int r = 0; r <= 25; ++r) {
    statusChars_[r] = std::string(80, ' ');
    statusAttrs_[r].assign(80, 7);
  }
}

RecordingConsole& RecordingConsole::Press(char key, int64_t delayNs) {
  door::LocalKey k;
  k.code = static_cast<unsigned char>(key);
  steps_.push_back(KeyStep{delayNs, k, {}});
  return *this;
}

RecordingConsole& RecordingConsole::PressExtended(int scanCode,
                                                  int64_t delayNs) {
  door::LocalKey k;
  k.scan = scanCode;
  steps_.push_back(KeyStep{delayNs, k, {}});
  return *this;
}

RecordingConsole& RecordingConsole::PressAlt(int scanCode, int64_t delayNs) {
  door::LocalKey k;
  k.scan = scanCode;
  k.alt = true;
  steps_.push_back(KeyStep{delayNs, k, {}});
  return *this;
}

RecordingConsole& RecordingConsole::PressNow(door::LocalKey key) {
  keys_.push_back(key);
  return *this;
}

int64_t RecordingConsole::NextArrivalNs(int64_t nowNs) {
  if (steps_.empty()) return door::kNoDeadline;
  KeyStep& step = steps_.front();
  if (!step.armedAt) step.armedAt = nowNs + step.delayNs;
  return *step.armedAt;
}

void RecordingConsole::Deliver(int64_t nowNs) {
  if (steps_.empty()) return;
  KeyStep& step = steps_.front();
  if (!step.armedAt || *step.armedAt > nowNs) return;
  keys_.push_back(step.key);
  steps_.pop_front();
}

// The pointer leads into keys_ and is good only until PopKey removes that key.
const door::LocalKey* RecordingConsole::PeekKey() {
  Deliver(clock_.NowNs());
  return keys_.empty() ? nullptr : &keys_.front();
}

void RecordingConsole::PopKey() {
  if (!keys_.empty()) keys_.pop_front();
}

void RecordingConsole::Write(std::string_view bytes) {
  // Only Write adds to written_; Clear and SetCursor change the screen model alone.
  written_ += bytes;
  screen_.Feed(bytes);
}

void RecordingConsole::Clear() {
  screen_.Feed("\x1b[2J\x1b[H");
  ClearStatus();
}

void RecordingConsole::SetCursor(int row, int col) {
  screen_.Feed("\x1b[" + std::to_string(row) + ";" + std::to_string(col) +
               "H");
}

void RecordingConsole::WriteStatus(int row, int col, std::string_view text,
                                   int attr) {
  // Rows outside 1 to 25 are not even logged.
  if (row < 1 || row > 25) return;
  statusLog_ += std::to_string(row) + "," + std::to_string(col) + ":" +
                std::string(text) + "\n";
  for (size_t i = 0; i < text.size(); ++i) {
    // Text is clipped to the row, not wrapped: "ABCD" at column 79 stores A and B at indexes 78
    // and 79 and drops the rest, though the log holds it whole.
    int c = col - 1 + static_cast<int>(i);
    if (c < 0 || c >= 80) continue;
    statusChars_[row][c] = text[i];
    // A negative attr changes the characters and keeps the colours already there.
    if (attr >= 0) statusAttrs_[row][c] = attr;
  }
}

std::string RecordingConsole::StatusText(int row) const {
  return statusChars_[row];
}

int RecordingConsole::StatusAttr(int row, int col) const {
  return statusAttrs_[row][col - 1];
}

void RecordingConsole::RunShell() {
  ++shellRuns_;
  if (onShell) onShell();
}

}  // namespace testing_support

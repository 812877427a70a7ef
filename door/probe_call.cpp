// The door's side of the terminal probe: the choice the sysop made, the
// request at the start of the call and the wait for its answers, which
// ends at the first byte that depends on them or half a second after the
// request. Answers a slow link brings later still count for a few seconds
// (and while the title holds the caller): the screen is then drawn again
// in what the terminal turned out to want.
#include <array>
#include <vector>

#include "door/door.h"
#include "door/terminal_probe.h"

namespace door {

void Door::SetTerminalChoice(TerminalChoice choice) {
  terminalChoice_ = choice;
  terminal_.SetUtf8(choice == TerminalChoice::kUtf8);
}

void Door::ProbeTerminal() {
  if (localMode_ || graphics_ != 1 || probeDeadlineNs_ >= 0) return;
  if (terminalChoice_ == TerminalChoice::kUtf8 ||
      terminalChoice_ == TerminalChoice::kUnprobed) {
    return;
  }
  // To the caller alone: the sysop's terminal would answer too.
  terminal_.ExpectReports(kProbeReports);
  transport_.SendText(ProbeRequest());
  transport_.Push();
  probeDeadlineNs_ = clock_.NowNs() + probeWaitNs_;
}

void Door::FinishProbe() {
  const int64_t deadline = probeDeadlineNs_;
  probeDeadlineNs_ = -1;
  std::vector<CursorReport> reports = terminal_.TakeReports();
  transport_.Push();
  while (reports.size() < static_cast<size_t>(kProbeReports) && clock_.NowNs() < deadline) {
    // A pause until the answers come, not a wait for a key: the caller's
    // keys wait for the screen they are meant for.
    const std::array<int, 2> fds = {transport_.InputFd(), stopFd_};
    clock_.PauseWatching(fds, deadline);
    transport_.WaitEnded();
    if (transport_.CarrierLost()) break;  // the next look at the line ends the call
    for (const CursorReport& report : terminal_.TakeReports()) reports.push_back(report);
    if (stopRequested_ && stopRequested_()) break;
  }
  ApplyProbeReports(reports, false);
  if (reports.size() < static_cast<size_t>(kProbeReports)) {
    // The rest may still come: those in so far are kept for them.
    probeReports_ = std::move(reports);
    probeLateUntilNs_ = deadline - probeWaitNs_ + kLateProbeNs;
  }
}

bool Door::ApplyProbeReports(const std::vector<CursorReport>& reports, bool late) {
  const TerminalFindings findings = JudgeReports(reports);
  const bool utf8Was = terminal_.utf8();
  const bool glyphsWere = terminal_.drawsControlGlyphs();
  const bool cp437Given = terminalChoice_ == TerminalChoice::kCp437;
  if (late && !findings.answered) {
    Log().Write("terminal: a late answer to the probe that tells nothing; code page 437 stays");
    return false;
  }
  if (!cp437Given) terminal_.SetUtf8(findings.answered && findings.utf8);
  if (findings.answered) terminal_.SetDrawsControlGlyphs(findings.controlGlyphs);
  std::string text = "terminal: " + FindingsText(findings);
  if (late) text += ", which came late";
  if (cp437Given && findings.answered && findings.utf8) {
    text += "; code page 437 all the same, as --cp437 says";
  }
  const bool changed =
      terminal_.utf8() != utf8Was || terminal_.drawsControlGlyphs() != glyphsWere;
  if (late && changed) text += ": the screen is drawn again";
  Log().Write(text);
  return changed;
}

void Door::TakeLateProbeAnswers() {
  if (probeLateUntilNs_ < 0) return;
  if (!probeHeld_ && clock_.NowNs() >= probeLateUntilNs_) {
    probeLateUntilNs_ = -1;
    probeReports_.clear();
    return;
  }
  for (const CursorReport& report : terminal_.TakeReports()) probeReports_.push_back(report);
  // A chat or the shell's notices stand over the door's screen: the
  // answers wait for them to end.
  if (probeReports_.size() < static_cast<size_t>(kProbeReports) || drawingOver_) return;
  probeLateUntilNs_ = -1;
  std::vector<CursorReport> reports;
  reports.swap(probeReports_);
  if (ApplyProbeReports(reports, true)) RedrawCallerScreen();
}

void Door::RedrawCallerScreen() {
  // Until now a UTF-8 terminal read code page 437 bytes. The character
  // the last of them may have begun is ended by continuation bytes, sent
  // as they are (a lead byte takes at most three, and 0xA0 makes no C1
  // control with any), and a string a pair of them may have opened (a lead
  // byte before a continuation makes a C1 control) by the string
  // terminator; the clear takes what they drew.
  if (terminal_.utf8()) terminal_.line().SendText("\xA0\xA0\xA0\x1b\\");
  std::string bytes = "\x1b[0m\x1b[2J";
  ScreenModel::CellSet shown;
  for (int row = 0; row < ScreenModel::kRows; ++row) {
    for (int col = 0; col < ScreenModel::kCols; ++col) {
      const ScreenModel::Cell& cell = screen_.At(row, col);
      // A blank on black is what the clear leaves.
      if (cell.glyph != ' ' || (cell.attr & 0x70) != 0) shown.set(row * ScreenModel::kCols + col);
    }
  }
  bytes += screen_.Redraw(shown);
  transport_.SendText(bytes);
  transport_.Push();
}

}  // namespace door

// The door's side of the terminal probe: the choice the sysop made, the
// request at the start of the call and the wait for its answers, which
// ends at the first byte that depends on them (the title before it is
// plain text) or half a second after the request (the probe's wait).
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
    const std::array<int, 2> fds = {transport_.InputFd(), stopFd_};
    clock_.WaitInput(fds, deadline);
    transport_.WaitEnded();
    if (transport_.CarrierLost()) break;  // the next look at the line ends the call
    for (const CursorReport& report : terminal_.TakeReports()) reports.push_back(report);
    if (stopRequested_ && stopRequested_()) break;
  }
  const TerminalFindings findings = JudgeReports(reports);
  const bool cp437Given = terminalChoice_ == TerminalChoice::kCp437;
  if (!cp437Given) terminal_.SetUtf8(findings.answered && findings.utf8);
  if (findings.answered) terminal_.SetDrawsControlGlyphs(findings.controlGlyphs);
  std::string text = "terminal: " + FindingsText(findings);
  if (cp437Given && findings.answered && findings.utf8) {
    text += "; code page 437 all the same, as --cp437 says";
  }
  Log().Write(text);
}

}  // namespace door

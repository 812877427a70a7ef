// The terminal probe's request and the meaning of its answers.
#include "door/terminal_probe.h"

namespace door {
namespace {
constexpr std::string_view kAt = "\x1b[10;1H";
constexpr std::string_view kReport = "\x1b[6n";
}  // namespace

std::string ProbeRequest() {
  std::string request;
  request += kAt;
  request += kReport;
  request += "\xC3\xA9";  // one cell on a UTF-8 terminal, two on any other
  request += kReport;
  request += kAt;
  request += '\x02';  // a face where control glyphs are drawn, else nothing
  request += kReport;
  request += kAt;
  request += "\x1b[2K";
  return request;
}

TerminalFindings JudgeReports(std::span<const CursorReport> reports) {
  TerminalFindings findings;
  if (reports.size() < kProbeReports) return findings;
  const CursorReport& home = reports[0];
  auto moved = [&](const CursorReport& report) {
    return report.row == home.row ? report.col - home.col : -1;
  };
  const int letter = moved(reports[1]);
  const int figure = moved(reports[2]);
  if ((letter != 1 && letter != 2) || (figure != 0 && figure != 1)) return findings;
  findings.answered = true;
  findings.utf8 = letter == 1;
  findings.controlGlyphs = figure == 1;
  return findings;
}

std::string FindingsText(const TerminalFindings& findings) {
  if (!findings.answered) return "no answer to the probe: code page 437, fielders as byte 2";
  if (findings.utf8) return "UTF-8 (the probe's answer)";
  if (findings.controlGlyphs) return "code page 437 that draws byte 2 (the probe's answer)";
  return "code page 437 that does not draw byte 2: fielders and runners as 254 (the probe's "
         "answer)";
}

}  // namespace door

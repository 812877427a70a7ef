// The start-up probe of the caller's terminal, as data: the bytes that ask
// it, with the cursor position report, how far a UTF-8 character and byte
// 2 move its cursor, and what its answers mean. The door sends the request
// once, away from row 1 (xterm's Shift-F3 looks like a report for row 1),
// and erases what it drew; the answers come back through CallerTerminal.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "door/caller_terminal.h"

namespace door {

// The reports the request asks for.
inline constexpr int kProbeReports = 3;
// The longest the door waits for them, overlapped with the title.
inline constexpr int64_t kProbeWaitNs = 500'000'000;
// How long after the request answers that missed the wait still count
// (a slow link): the title's art is on the screen by then.
inline constexpr int64_t kLateProbeNs = 5'000'000'000;

// The request: at row 10, column 1 a report; "é" in UTF-8 and a report;
// back at column 1, byte 2 and a report; then the row erased.
std::string ProbeRequest();

struct TerminalFindings {
  bool answered = false;      // every report came and made sense
  bool utf8 = false;          // a UTF-8 character took one cell
  bool controlGlyphs = true;  // byte 2 took a cell
};

// What the reports, in the order asked, say; not answered when any is
// missing or none of the two answers a terminal can give.
TerminalFindings JudgeReports(std::span<const CursorReport> reports);

// The door log's words for what the call's terminal gets and why.
std::string FindingsText(const TerminalFindings& findings);

}  // namespace door

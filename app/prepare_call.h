// The first steps of start-up, before the door is started: from the parsed
// command line to the call texts, the drop-file kind, the colour texts and
// the "EO" option, or to the error lines for the local screen when the drop
// file cannot be read. Nothing is shown and no line is opened here; the
// only outside thing touched is the drop file, read once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/call_texts.h"
#include "app/command_line.h"
#include "app/drop_file.h"

namespace app {

struct PreparedCall {
  CallTexts texts;
  int dropFileKind = kind::kNone;
  Colours colours;  // empty unless the caller has ANSI
  bool eoOption = false;
  std::optional<Door32Line> door32;  // the line DOOR32.SYS names
  // When not empty the call cannot go on: clear the local screen, write
  // these lines there (never to the caller) and end the program.
  std::vector<std::string> errorLines;
  bool ok() const { return errorLines.empty(); }
};

PreparedCall PrepareCall(const CommandLine& line);

}  // namespace app

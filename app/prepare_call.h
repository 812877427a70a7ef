// The first steps of start-up, before the door is started: from the parsed
// command line to the call texts, the drop-file kind, the colour texts and
// the "EO" option, or to the reason the call cannot start when the drop
// file cannot be read. Nothing is shown and no line is opened here; the
// only outside thing touched is the drop file, read once.
#pragma once

#include <optional>
#include <string>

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
  // When not empty the call cannot go on: the one line for the sysop that
  // names the cause and what to do (never shown to the caller).
  std::string error;
  bool ok() const { return error.empty(); }
};

PreparedCall PrepareCall(const CommandLine& line);

// The name of a drop-file kind as the sysop knows it ("DOOR.SYS"), or
// "no drop file" for a local call.
std::string KindName(int dropFileKind);

}  // namespace app

// The start of a call before the door opens: the argument text, the drop
// file or the local defaults, the caller's name in proper case and the colour texts.
#include "app/prepare_call.h"

#include "door/text.h"

namespace app {
namespace {

std::vector<std::string> NotFoundLines(const std::string& path) {
  return {"", "ERROR: " + path + " not found or BBS type not recognized", ""};
}

}  // namespace

PreparedCall PrepareCall(const CommandLine& line) {
  PreparedCall call;
  // The upper-cased argument text names the kind and holds "EO";
  // the text as typed is the path, since Linux paths keep their case.
  const std::string& path = line.argumentText;
  call.eoOption = line.upperArgumentText.find("EO") != std::string::npos;

  if (path.empty()) {
    // No argument: a local call for the sysop.
    call.texts = LocalDefaults();
  } else {
    // A file that is missing and a name of no known kind end
    // the same way; the kind is found first so an unknown file stays unread.
    call.dropFileKind = DropFileKind(line.upperArgumentText);
    std::optional<DropFile> dropFile = ReadDropFile(path, call.dropFileKind);
    if (!dropFile) {
      call.dropFileKind = kind::kNone;
      call.errorLines = NotFoundLines(path);
      return call;
    }
    call.texts = dropFile->texts;
    call.door32 = dropFile->door32;
  }

  // The caller's name in proper case, and the colours an ANSI caller gets.
  call.texts.callerName = door::ProperName(call.texts.callerName);
  if (TextGreater(call.texts.ansiFlag, "0")) call.colours = AnsiColours();
  return call;
}

}  // namespace app

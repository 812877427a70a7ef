// Start-up before the door: the drop file or the local defaults, the
// caller's name in proper case and the colour texts.
#include "app/prepare_call.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "door/text.h"

namespace app {
namespace {

// Why `path` cannot be the call's drop file, empty when it may be read.
// A FIFO would hold the door until someone writes it, a directory holds
// nothing, so only a plain file is opened.
std::string DropFileProblem(const std::string& path, int kind) {
  if (kind == kind::kNone) {
    return path + " is no drop file the door knows: give it a DORINFO*.DEF, "
                  "DOOR.SYS, INFO.BBS, CALLINFO.BBS, SF*.DAT, CHAIN.TXT, "
                  "PCBOARD.SYS or DOOR32.SYS";
  }
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    return "the drop file " + path + " cannot be read (" + std::strerror(errno) +
           "): check the path the board starts the door with";
  }
  if (!S_ISREG(st.st_mode)) {
    const char* what = S_ISDIR(st.st_mode) ? "a directory" : S_ISFIFO(st.st_mode) ? "a FIFO"
                                                                                  : "no plain file";
    return "the drop file " + path + " is " + what +
           ": have the board write the drop file as a plain file";
  }
  return {};
}

}  // namespace

std::string KindName(int dropFileKind) {
  switch (dropFileKind) {
    case kind::kDorinfo: return "DORINFO";
    case kind::kDoorSys: return "DOOR.SYS";
    case kind::kInfoBbs: return "INFO.BBS";
    case kind::kCallinfo: return "CALLINFO.BBS";
    case kind::kSfDat: return "SF*.DAT";
    case kind::kChainTxt: return "CHAIN.TXT";
    case kind::kPcboard: return "PCBOARD.SYS";
    case kind::kDoor32: return "DOOR32.SYS";
    default: return "no drop file";
  }
}

PreparedCall PrepareCall(const CommandLine& line) {
  PreparedCall call;
  // The upper-cased path names the kind; the path as typed is opened,
  // since Linux paths keep their case.
  const std::string& path = line.argumentText;
  call.eoOption = line.eoOption;

  if (path.empty()) {
    // A local call for the sysop.
    call.texts = LocalDefaults();
  } else {
    // The kind is found first, so a file of no known kind stays unread.
    call.dropFileKind = DropFileKind(line.upperArgumentText);
    call.error = DropFileProblem(path, call.dropFileKind);
    std::optional<DropFile> dropFile;
    if (call.ok()) dropFile = ReadDropFile(path, call.dropFileKind);
    if (!dropFile) {
      if (call.ok()) call.error = "the drop file " + path + " cannot be read";
      call.dropFileKind = kind::kNone;
      return call;
    }
    if (!dropFile->unrecognised.empty()) {
      // Some other file in the drop file's place (a link to a system file,
      // a board's wrong setting): its lines are no caller's, so neither
      // the log nor the screen ever gets one.
      call.error = "the drop file " + path + " is no " + KindName(call.dropFileKind) +
                   " file (" + dropFile->unrecognised +
                   "): have the board write that kind of drop file there";
      call.dropFileKind = kind::kNone;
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

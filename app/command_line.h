// The command line of ballgame: the options, which begin with "--" and are
// taken out first, and the argument text, which is what remains. The
// argument text names the drop file in the case the user typed; its
// upper-cased copy is what the drop-file kind and the "EO" option are read
// from. Parsing only: nothing here opens a file or a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

struct CommandLine {
  bool help = false;
  bool version = false;
  bool stdio = false;        // the caller is on standard input and output
  int socketFd = -1;         // --socket FD: an inherited connected socket
  std::string devicePath;    // --device PATH: the tty of the comm port
  bool raw = false;          // the socket carries no telnet protocol
  bool utf8 = false;         // the caller's terminal wants UTF-8, not CP437
  bool check = false;        // --check: report on the game's data files
  bool repair = false;       // --repair (with --check): mend what it finds
  std::string argumentText;       // leading blanks removed, case kept
  std::string upperArgumentText;  // a to z turned into capitals
};

struct CommandLineParse {
  CommandLine line;
  std::string error;  // empty when the command line is sound
  bool ok() const { return error.empty(); }
};

// `words` are the program's arguments without the program name. A lone
// "--" ends the options, so a path that begins with "--" can still be named.
CommandLineParse ParseCommandLine(const std::vector<std::string>& words);
CommandLineParse ParseCommandLine(int argc, const char* const argv[]);

// What --help prints.
std::string UsageText();
// What --version prints.
std::string VersionText();

}  // namespace app

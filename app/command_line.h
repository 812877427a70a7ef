// The command line of ballgame: the options, which begin with "--" and are
// taken out first, then the drop file's path, in the case the user typed
// (its upper-cased copy names the drop-file kind), and the door's words
// after it. The "EO" option is read from those words and from the drop
// file's own name, never from the directories above it. Parsing only:
// nothing here opens a file or a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interbbs/league_command.h"

namespace app {

struct CommandLine {
  bool help = false;
  bool version = false;
  bool stdio = false;        // the caller is on standard input and output
  int socketFd = -1;         // --socket FD: an inherited connected socket
  std::string devicePath;    // --device PATH: the tty of the comm port
  bool raw = false;          // the socket carries no telnet protocol
  bool utf8 = false;         // the caller's terminal wants UTF-8, not CP437
  bool cp437 = false;        // the caller's terminal wants code page 437
  bool check = false;        // --check: report on the game's data files
  bool repair = false;       // --repair (with --check): mend what it finds
  bool sysopShell = false;   // Alt-J may open the sysop's shell
  std::string connectHost;   // --connect [HOST:]PORT: the board's listener
  int connectPort = -1;      // -1 when not given
  // --league-send, --league-receive, --league-sync, --league-key,
  // --league-admin, --league-join: no call, the league across boards
  interbbs::LeagueCommand league = interbbs::LeagueCommand::kNone;
  std::vector<std::string> leagueWords;  // with --league-admin: what to do
  bool bulletins = false;    // --bulletins [DIR]: no call, the score bulletins
  std::string bulletinsDir;  // DIR, empty for the game directory
  std::string argumentText;       // the drop file's path, leading blanks removed
  std::string upperArgumentText;  // a to z turned into capitals
  std::vector<std::string> doorWords;  // the words after the path
  bool eoOption = false;     // "EO" in the path's base name or a door word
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
// The options the parser takes by name, the league commands among them,
// without "--".
std::vector<std::string> OptionNames();
// What --version prints.
std::string VersionText();

}  // namespace app

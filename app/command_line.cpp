// Parsing of ballgame's command line and the texts of --help and --version,
// the parser and --help both from one table of the options.
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "door/text.h"

#ifndef BALLGAME_VERSION
// Turns the program's arguments into one CommandLineParse. Each word that looks like an option
// goes through ApplyOption, which either writes to the CommandLine or returns an error text; the
// other words are set aside in order. Once all words are read, the rules between options are
// checked, and only then are the path, the door's words and the EO option worked out from the
// words set aside. The first error ends the parse with the line half filled, so ok() has to be
// asked before the line is used.
#define BALLGAME_VERSION "unknown"
#endif

namespace app {
namespace {

// A descriptor number: decimal digits only, within the range of an int.
std::optional<int> ParseDescriptor(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [stop, status] = std::from_chars(text.data(), end, value);
  // from_chars takes a minus sign, so that is refused by hand; it takes no plus sign or leading
  // blank itself. The test of stop refuses trailing characters such as the x of "7x", and status
  // catches a number too large for an int. The test for empty text must come before text[0] is
  // read.
  if (text.empty() || text[0] == '-' || status != std::errc() || stop != end) {
    return std::nullopt;
  }
  return value;
}

// What an option does when it is given.
enum class Does {
  kSwitch,    // turns `flag` on
  kValue,     // takes a value, read by ApplyOption
  kLeague,    // a league command, `league`
  kEndsList,  // "--": what follows is not an option (the parser's own)
};

// The groups --help lists the options in, each with the column its texts
// start at.
enum class Group { kCall, kLeague };

// Every option, from which the parser and --help both come. `argument` is
// what --help shows after the name (several lines apart by '\n'), `help`
// its text, its lines apart by '\n'.
struct Option {
  std::string_view name;  // without "--"
  std::string_view argument;
  Does does;
  Group group;
  std::string_view help;
  bool CommandLine::*flag = nullptr;
  interbbs::LeagueCommand league = interbbs::LeagueCommand::kNone;
};

constexpr Option kOptions[] = {
    {"help", "", Does::kSwitch, Group::kCall, "show this text and end", &CommandLine::help},
    {"version", "", Does::kSwitch, Group::kCall, "show the program's version and end",
     &CommandLine::version},
    {"stdio", "", Does::kSwitch, Group::kCall, "the caller is on standard input and output",
     &CommandLine::stdio},
    {"socket", "FD", Does::kValue, Group::kCall,
     "the caller is on the connected TCP socket FD,\n"
     "inherited from the board"},
    {"device", "PATH", Does::kValue, Group::kCall,
     "the tty of the drop file's comm port (by default\n"
     "/dev/ttyS<N-1> for comm port N)"},
    {"raw", "", Does::kSwitch, Group::kCall, "the socket carries plain bytes, no telnet protocol",
     &CommandLine::raw},
    {"connect", "[HOST:]PORT", Does::kValue, Group::kCall,
     "connect to the board's port (HOST an IP address,\n"
     "127.0.0.1 unless given) and talk plain bytes with\n"
     "the caller there"},
    {"utf8", "", Does::kSwitch, Group::kCall, "send the caller UTF-8 in place of code page 437",
     &CommandLine::utf8},
    {"cp437", "", Does::kSwitch, Group::kCall,
     "send the caller code page 437 (on a socket or\n"
     "standard I/O the door asks the caller's terminal\n"
     "which of the two it wants unless one is given)",
     &CommandLine::cp437},
    {"check", "", Does::kSwitch, Group::kCall,
     "check the data files of the game directory (the\n"
     "current one) and report; exit 0 when all is well,\n"
     "1 when something is wrong",
     &CommandLine::check},
    {"repair", "", Does::kSwitch, Group::kCall,
     "with --check: mend what it finds, each changed file\n"
     "copied to FILE.BAK first",
     &CommandLine::repair},
    // DIR is a word after the options, not the option's value.
    {"bulletins", "[DIR]", Does::kSwitch, Group::kCall,
     "write the score bulletins SCORES.ANS and SCORES.ASC\n"
     "and the page scores.html (with the league across\n"
     "boards also WORLD.ANS, WORLD.ASC and world.html) into\n"
     "DIR, the game directory unless given",
     &CommandLine::bulletins},
    {"sysop-shell", "", Does::kSwitch, Group::kCall,
     "let Alt-J open a shell on the sysop's terminal; off\n"
     "unless given, since on a board that runs the door on\n"
     "a pty that terminal may be the caller's",
     &CommandLine::sysopShell},
    {"", "", Does::kEndsList, Group::kCall, "end of options; what follows is the drop file"},
    {"league-send", "", Does::kLeague, Group::kLeague,
     "write this board's standings for every peer into\n"
     "the mailer's outbound",
     nullptr, interbbs::LeagueCommand::kSend},
    {"league-receive", "", Does::kLeague, Group::kLeague,
     "take the peers' standings from the secure inbound", nullptr,
     interbbs::LeagueCommand::kReceive},
    {"league-sync", "", Does::kLeague, Group::kLeague, "receive, then send", nullptr,
     interbbs::LeagueCommand::kSync},
    {"league-key", "", Does::kLeague, Group::kLeague,
     "print this board's public league key (made at its\n"
     "first use and kept in LEAGUE.KEY) and its fingerprint",
     nullptr, interbbs::LeagueCommand::kKey},
    {"league-join", "", Does::kLeague, Group::kLeague,
     "mail the coordinator this board's request to join", nullptr,
     interbbs::LeagueCommand::kJoin},
    {"league-admin",
     "add ADDRESS NAME [via HUB] [key KEY] | remove ADDRESS\n"
     "| epoch ADDRESS | renew | rekey [force] | list",
     Does::kLeague, Group::kLeague,
     "on the coordinator: change or show the node list,\n"
     "or change the coordinator's key",
     nullptr, interbbs::LeagueCommand::kAdmin},
};

// The option of that name (without "--"), or null.
const Option* OptionNamed(std::string_view name) {
  for (const Option& option : kOptions) {
    if (option.does != Does::kEndsList && name == option.name) return &option;
  }
  return nullptr;
}

bool TakesValue(std::string_view name) {
  const Option* option = OptionNamed(name);
  return option && option->does == Does::kValue;
}

// --connect's value: a port, or a host and a port with a colon between.
std::string ApplyConnect(const std::string& value, CommandLine& line) {
  const std::string bad = "--connect needs [HOST:]PORT, not '" + value + "'";
  // The last colon divides host from port: "board:2323" gives "board" and 2323, while "2323" alone
  // gets the loopback host. ":2323" leaves an empty host and is refused below.
  size_t colon = value.rfind(':');
  std::string host = colon == std::string::npos ? "127.0.0.1" : value.substr(0, colon);
  std::string port = colon == std::string::npos ? value : value.substr(colon + 1);
  std::optional<int> number = ParseDescriptor(port);
  if (host.empty() || !number || *number < 1 || *number > 65535) return bad;
  // The line is written only after both parts have passed, so a bad value leaves connectPort at
  // -1, which means not given.
  line.connectHost = host;
  line.connectPort = *number;
  return {};
}

bool ContainsEo(std::string text) {
  // The text is a copy, so the capitals stay in here. The two letters may stand anywhere in the
  // word: "geo7" counts as well as "EO".
  door::UpperInPlace(text);
  return text.find("EO") != std::string::npos;
}

// Two of the commands that run instead of a call: only one would run.
constexpr const char* kOneCommand =
    "--check, --bulletins and the league commands (--league-send, --league-receive, "
    "--league-sync, --league-key, --league-join, --league-admin) each run alone; give one of "
    "them";

// Applies one option; returns the error text, empty when it was sound.
// `value` is set for the options that take one.
std::string ApplyOption(std::string_view name,
                        const std::optional<std::string>& value,
                        CommandLine& line) {
  if (TakesValue(name) && !value) {
    return "--" + std::string(name) + " needs a value";
  }
  if (!TakesValue(name) && value) {
    return "--" + std::string(name) + " takes no value";
  }
  const Option* option = OptionNamed(name);
  if (!option) return "unknown option '--" + std::string(name) + "'";
  if (option->does == Does::kSwitch) {
    line.*option->flag = true;
    return {};
  }
  if (option->does == Does::kLeague) {
    if (line.league != interbbs::LeagueCommand::kNone && line.league != option->league) {
      return kOneCommand;
    }
    line.league = option->league;
    return {};
  }
  if (name == "connect") return ApplyConnect(*value, line);
  if (name == "socket") {
    std::optional<int> fd = ParseDescriptor(*value);
    if (!fd) return "--socket needs a descriptor number, not '" + *value + "'";
    line.socketFd = *fd;
    return {};
  }
  if (name == "device") {
    if (value->empty()) return "--device needs a path";
    line.devicePath = *value;
    return {};
  }
  return "unknown option '--" + std::string(name) + "'";
}

// The lines --help gives the options of one group: each name with its
// argument, then its text from `column` on (on the next line when the name
// reaches that far).
std::string OptionLines(Group group, size_t column) {
  std::string lines;
  const std::string indent(column, ' ');
  auto indented = [&](std::string_view text) {
    std::string out;
    for (size_t at = 0, end; at <= text.size(); at = end + 1) {
      end = std::min(text.find('\n', at), text.size());
      if (at > 0) out += "\n" + indent;
      out += text.substr(at, end - at);
    }
    return out;
  };
  for (const Option& option : kOptions) {
    if (option.group != group) continue;
    std::string head = "  --" + std::string(option.name);
    if (!option.argument.empty()) head += " " + indented(option.argument);
    const size_t lastLine = head.size() - (head.rfind('\n') + 1);
    head += lastLine + 2 <= column ? std::string(column - lastLine, ' ') : "\n" + indent;
    lines += head + indented(option.help) + "\n";
  }
  return lines;
}

bool IsOption(const std::string& word) {
  // The length test keeps a lone "--" from being an option; the caller handles it as the end mark.
  // A word with a single dash is an ordinary word.
  return word.size() > 2 && word.compare(0, 2, "--") == 0;
}

}  // namespace

CommandLineParse ParseCommandLine(const std::vector<std::string>& words) {
  CommandLineParse parse;
  std::vector<std::string> rest;
  bool optionsEnded = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (optionsEnded || !IsOption(word)) {
      if (word == "--" && !optionsEnded) {
        optionsEnded = true;
      } else {
        rest.push_back(word);
      }
      continue;
    }
    std::string name = word.substr(2);
    std::optional<std::string> value;
    if (size_t equals = name.find('='); equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    } else if (TakesValue(name) && i + 1 < words.size() &&
               words[i + 1].rfind("--", 0) != 0) {
      value = words[++i];
    }
    parse.error = ApplyOption(name, value, parse.line);
    if (!parse.ok()) return parse;
  }
  if (parse.line.repair && !parse.line.check) {
    parse.error = "--repair goes with --check";
    return parse;
  }
  CommandLine& line = parse.line;
  if ((line.check ? 1 : 0) + (line.bulletins ? 1 : 0) +
          (line.league != interbbs::LeagueCommand::kNone ? 1 : 0) > 1) {
    parse.error = kOneCommand;
    return parse;
  }
  if (line.league == interbbs::LeagueCommand::kAdmin) {
    line.leagueWords = rest;
    return parse;
  }
  if (line.bulletins) {
    // The one word after the options is the folder to write into.
    if (rest.size() > 1) {
      parse.error = "--bulletins takes one folder, not '" + rest[1] + "'";
      return parse;
    }
    if (!rest.empty()) line.bulletinsDir = rest[0];
    if (!rest.empty() && rest[0].empty()) {
      parse.error = "--bulletins needs a folder's name, not an empty word";
      return parse;
    }
    return parse;
  }
  if ((line.stdio ? 1 : 0) + (line.socketFd >= 0 ? 1 : 0) + (line.connectPort >= 0 ? 1 : 0) > 1) {
    parse.error = "--stdio, --socket and --connect each name the caller's line; give one of them";
    return parse;
  }
  if (line.utf8 && line.cp437) {
    parse.error = "--utf8 and --cp437 each name the caller's character set; give one of them";
    return parse;
  }
  // The path is the first word that is not blank; the rest are the door's.
  size_t first = 0;
  while (first < rest.size() && rest[first].find_first_not_of(' ') == std::string::npos) {
    ++first;
  }
  if (first < rest.size()) {
    std::string text = rest[first];
    text.erase(0, text.find_first_not_of(' '));
    line.argumentText = text;
    line.doorWords.assign(rest.begin() + first + 1, rest.end());
  }
  // A line of the board's own is a caller's call: without the drop file
  // every caller would play as the sysop, with one club for all.
  if (line.argumentText.empty() && (line.stdio || line.socketFd >= 0 || line.connectPort >= 0)) {
    const char* option = line.stdio ? "--stdio" : line.socketFd >= 0 ? "--socket" : "--connect";
    parse.error = std::string(option) +
                  " needs the drop file: give the path of the drop file the board writes for "
                  "the call after the options";
    return parse;
  }
  line.upperArgumentText = line.argumentText;
  door::UpperInPlace(line.upperArgumentText);
  const size_t slash = line.argumentText.find_last_of('/');
  line.eoOption = ContainsEo(slash == std::string::npos ? line.argumentText
                                                        : line.argumentText.substr(slash + 1));
  for (const std::string& word : line.doorWords) line.eoOption |= ContainsEo(word);
  return parse;
}

CommandLineParse ParseCommandLine(int argc, const char* const argv[]) {
  std::vector<std::string> words;
  // Starts at 1 to pass over the program name.
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
  return ParseCommandLine(words);
}

std::vector<std::string> OptionNames() {
  std::vector<std::string> names;
  for (const Option& option : kOptions) {
    if (option.does != Does::kEndsList) names.emplace_back(option.name);
  }
  return names;
}

std::string UsageText() {
  return
      "ballgame: a baseball game for one caller, run as a door of a bulletin\n"
      "board. The caller manages a club of nine batters and nine pitchers and\n"
      "plays it against the computer's club, Byte Bombers.\n"
      "\n"
      "Usage: ballgame [options] [drop file] [words...]\n"
      "\n"
      "The drop file is the one the board writes for the call. Its name says\n"
      "its kind, whatever the case: DORINFO*.DEF, DOOR.SYS, INFO.BBS,\n"
      "CALLINFO.BBS, SF*.DAT, CHAIN.TXT, PCBOARD.SYS or DOOR32.SYS. Without\n"
      "one the game runs a local call for the sysop; --stdio, --socket and\n"
      "--connect need one. The letters EO in a word\n"
      "after the drop file (ballgame DOOR.SYS EO), or in the drop file's own\n"
      "name, turn on the EO option: every batted ball is more likely to be a\n"
      "hit. The directories of the path never do.\n"
      "\n"
      "Options:\n" +
      OptionLines(Group::kCall, 17) +
      "\n"
      "League across boards (with INTERBBS.CFG in the game directory):\n" +
      OptionLines(Group::kLeague, 20) +
      "Exit status: 0 a call that ended normally; 1 a call that failed; 2 a\n"
      "wrong command line; a refused start: 3 the drop file, 4 the caller's\n"
      "line, 5 COMPARM.DAT, 6 the game directory (or root in a game\n"
      "directory another user owns); 7 a forfeited game's loss that could\n"
      "not be saved; 8 a folder that is not the game directory. Each refusal\n"
      "and failure is told on standard error and in BALLGAME.LOG in the game\n"
      "directory (8 and root's 6 on standard error only: nothing is written\n"
      "there).\n"
      "\n"
      "Test aids (environment):\n"
      "  BALLGAME_CLOCK_RATE=N  run the door's clock N times as fast\n"
      "  BALLGAME_SEED=N        seed the random draws with N for a\n"
      "                         repeatable game\n";
}

// The literals are joined at compile time, so BALLGAME_VERSION must be defined as a quoted string,
// not a bare number.
std::string VersionText() { return "ballgame " BALLGAME_VERSION "\n"; }

}  // namespace app

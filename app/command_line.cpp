// Parsing of ballgame's command line and the texts of --help and --version.
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "door/text.h"

#ifndef BALLGAME_VERSION
#define BALLGAME_VERSION "unknown"
#endif

namespace app {
namespace {

// A descriptor number: decimal digits only, within the range of an int.
std::optional<int> ParseDescriptor(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [stop, status] = std::from_chars(text.data(), end, value);
  if (text.empty() || text[0] == '-' || status != std::errc() || stop != end) {
    return std::nullopt;
  }
  return value;
}

bool TakesValue(std::string_view name) {
  return name == "socket" || name == "device";
}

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
  if (name == "help") {
    line.help = true;
  } else if (name == "version") {
    line.version = true;
  } else if (name == "stdio") {
    line.stdio = true;
  } else if (name == "raw") {
    line.raw = true;
  } else if (name == "utf8") {
    line.utf8 = true;
  } else if (name == "check") {
    line.check = true;
  } else if (name == "repair") {
    line.repair = true;
  } else if (name == "socket") {
    std::optional<int> fd = ParseDescriptor(*value);
    if (!fd) return "--socket needs a descriptor number, not '" + *value + "'";
    line.socketFd = *fd;
  } else if (name == "device") {
    if (value->empty()) return "--device needs a path";
    line.devicePath = *value;
  } else {
    return "unknown option '--" + std::string(name) + "'";
  }
  return {};
}

bool IsOption(const std::string& word) {
  return word.size() > 2 && word.compare(0, 2, "--") == 0;
}

std::string JoinWithBlanks(const std::vector<std::string>& words) {
  std::string text;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += ' ';
    text += words[i];
  }
  return text;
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
  if (parse.line.stdio && parse.line.socketFd >= 0) {
    parse.error = "--stdio and --socket name two callers; give one of them";
    return parse;
  }
  std::string text = JoinWithBlanks(rest);
  text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
  parse.line.argumentText = text;
  door::UpperInPlace(text);
  parse.line.upperArgumentText = text;
  return parse;
}

CommandLineParse ParseCommandLine(int argc, const char* const argv[]) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
  return ParseCommandLine(words);
}

std::string UsageText() {
  return
      "ballgame: a baseball game for one caller, run as a door of a bulletin\n"
      "board. The caller manages a club of nine batters and nine pitchers and\n"
      "plays it against the computer's club, Byte Bombers.\n"
      "\n"
      "Usage: ballgame [options] [drop file]\n"
      "\n"
      "The drop file is the one the board writes for the call. Its name says\n"
      "its kind, whatever the case: DORINFO*.DEF, DOOR.SYS, INFO.BBS,\n"
      "CALLINFO.BBS, SF*.DAT, CHAIN.TXT, PCBOARD.SYS or DOOR32.SYS. Without\n"
      "one the game runs a local call for the sysop. The letters EO anywhere\n"
      "in the drop-file text, a directory name such as VIDEO included, turn\n"
      "on the EO option: every batted ball is more likely to be a hit.\n"
      "\n"
      "Options:\n"
      "  --help         show this text and end\n"
      "  --version      show the program's version and end\n"
      "  --stdio        the caller is on standard input and output\n"
      "  --socket FD    the caller is on the connected TCP socket FD,\n"
      "                 inherited from the board\n"
      "  --device PATH  the tty of the drop file's comm port (by default\n"
      "                 /dev/ttyS<N-1> for comm port N)\n"
      "  --raw          the socket carries plain bytes, no telnet protocol\n"
      "  --utf8         send the caller UTF-8 in place of code page 437\n"
      "  --check        check the data files of the game directory (the\n"
      "                 current one) and report; exit 0 when all is well,\n"
      "                 1 when something is wrong\n"
      "  --repair       with --check: mend what it finds, each changed file\n"
      "                 copied to FILE.BAK first\n"
      "  --             end of options; what follows is the drop file\n"
      "\n"
      "Test aids (environment):\n"
      "  BALLGAME_CLOCK_RATE=N  run the door's clock N times as fast\n"
      "  BALLGAME_SEED=N        seed the random draws with N for a\n"
      "                         repeatable game\n";
}

std::string VersionText() { return "ballgame " BALLGAME_VERSION "\n"; }

}  // namespace app

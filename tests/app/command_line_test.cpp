// The command line: options taken out wherever they stand, the argument
// text left over, and a clear error for every option that is wrong.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace app {
namespace {

// Flattens a parsed line into one string, so that a single EXPECT_EQ compares many fields and a
// failure prints both sides with each value named. A field missing from this string is not
// compared: bulletins and bulletinsDir are not in it, so the bulletins test checks them itself. A
// new field of CommandLine has to be added here before the big case table can notice it.
std::string Describe(const CommandLine& l) {
  return "help=" + std::to_string(l.help) + " version=" +
         std::to_string(l.version) + " stdio=" + std::to_string(l.stdio) +
         " socket=" + std::to_string(l.socketFd) + " device='" + l.devicePath +
         "' raw=" + std::to_string(l.raw) + " utf8=" + std::to_string(l.utf8) +
         " cp437=" + std::to_string(l.cp437) +
         " text='" + l.argumentText + "' upper='" + l.upperArgumentText + "' words=" +
         testing::PrintToString(l.doorWords) + " eo=" + std::to_string(l.eoOption) +
         " shell=" + std::to_string(l.sysopShell) + " connect='" + l.connectHost + "' " +
         std::to_string(l.connectPort) + " check=" + std::to_string(l.check) +
         " repair=" + std::to_string(l.repair) +
         " league=" + std::to_string(static_cast<int>(l.league));
}

// Starts from a default CommandLine, so a field that a case does not set is expected to keep its
// default after parsing. The upper-case text is passed in by hand, not worked out from `text`, so
// the parser's own conversion is tested against an independent value.
CommandLine Expect(std::string text, std::string upper, std::vector<std::string> words = {}) {
  CommandLine l;
  l.argumentText = text;
  l.upperArgumentText = upper;
  l.doorWords = std::move(words);
  return l;
}

TEST(ParseCommandLine, TakesOutOptionsThenThePathThenTheDoorsWords) {
  CommandLine socket = Expect("/bbs/door32.sys", "/BBS/DOOR32.SYS");
  socket.socketFd = 5;
  // 0 is a descriptor like any other and must come through as 0, not be treated as no socket
  // given.
  CommandLine socketZero = Expect("door32.sys", "DOOR32.SYS");
  socketZero.socketFd = 0;
  CommandLine stdio = Expect("C:\\bbs\\door.sys", "C:\\BBS\\DOOR.SYS");
  stdio.stdio = true;
  // Neither --device nor the flags beside it ask for a drop file, so this line parses with empty
  // argument text, where --stdio, --socket and --connect would be refused.
  CommandLine all = Expect("", "");
  all.help = all.version = all.raw = all.utf8 = true;
  all.devicePath = "/dev/ttyUSB0";
  CommandLine device = Expect("door.sys", "DOOR.SYS");
  device.devicePath = "/dev/ttyS1";
  CommandLine shell = Expect("door.sys", "DOOR.SYS");
  shell.sysopShell = true;
  CommandLine cp437 = Expect("door.sys", "DOOR.SYS");
  cp437.cp437 = true;
  // A port given without a host means this machine: "--connect 5000" is expected to fill in
  // 127.0.0.1.
  CommandLine port = Expect("door.sys", "DOOR.SYS");
  port.connectHost = "127.0.0.1";
  port.connectPort = 5000;
  CommandLine lastPort = Expect("door.sys", "DOOR.SYS");
  lastPort.connectHost = "127.0.0.1";
  lastPort.connectPort = 65535;
  // Copied from lastPort to keep the same texts and host; only the port differs, giving 1 and
  // 65535 as the two ends of the accepted range.
  CommandLine firstPort = lastPort;
  firstPort.connectPort = 1;
  CommandLine lastSocket = Expect("door.sys", "DOOR.SYS");
  lastSocket.socketFd = 2147483647;
  CommandLine hostAndPort = Expect("door.sys", "DOOR.SYS");
  hostAndPort.connectHost = "bbs.example.org";
  hostAndPort.connectPort = 23;
  // EO is recognized without dashes: it sets eoOption and also stays in the door's words.
  CommandLine eo = Expect("DORINFO1.DEF", "DORINFO1.DEF", {"EO"});
  eo.eoOption = true;
  CommandLine repair = Expect("", "");
  repair.check = repair.repair = true;
  CommandLine check = Expect("", "");
  check.check = true;
  CommandLine send = Expect("", "");
  send.league = interbbs::LeagueCommand::kSend;
  CommandLine receive = Expect("", "");
  receive.league = interbbs::LeagueCommand::kReceive;
  CommandLine sync = Expect("", "");
  sync.league = interbbs::LeagueCommand::kSync;

  // The first word left after the options becomes the argument text and the rest become doorWords,
  // as "my door.sys" shows. Leading blanks are dropped and trailing ones kept, and a word that is
  // empty or all blanks is passed over, so the next word becomes the path. After "--" even "--raw"
  // is an ordinary word, while "-x" with its single dash is never an option. Upper-casing changes
  // ASCII letters only: the two bytes of the accented letter stay as they are.
  struct Case {
    std::vector<std::string> words;
    CommandLine line;
  } cases[] = {
      {{}, Expect("", "")},
      {{"/bbs/node1/door.sys"}, Expect("/bbs/node1/door.sys", "/BBS/NODE1/DOOR.SYS")},
      {{"--socket", "5", "/bbs/door32.sys"}, socket},
      {{"/bbs/door32.sys", "--socket=5"}, socket},
      {{"--socket", "0", "door32.sys"}, socketZero},
      {{"C:\\bbs\\door.sys", "--stdio"}, stdio},
      {{"--device", "/dev/ttyUSB0", "--raw", "--utf8", "--help", "--version"}, all},
      {{"--device=/dev/ttyS1", "door.sys"}, device},
      {{"my", "door.sys"}, Expect("my", "MY", {"door.sys"})},
      {{"DORINFO1.DEF", "EO"}, eo},
      {{"--sysop-shell", "door.sys"}, shell},
      {{"--cp437", "door.sys"}, cp437},
      {{"--connect", "5000", "door.sys"}, port},
      {{"--connect=bbs.example.org:23", "door.sys"}, hostAndPort},
      // The numbers at their bounds.
      {{"--connect", "65535", "door.sys"}, lastPort},
      {{"--connect", "1", "door.sys"}, firstPort},
      {{"--socket", "2147483647", "door.sys"}, lastSocket},
      {{"--repair", "--check"}, repair},
      {{"--check"}, check},
      {{"--league-send"}, send},
      {{"--league-receive"}, receive},
      {{"--league-sync"}, sync},
      {{"", "  door.sys"}, Expect("door.sys", "DOOR.SYS")},
      {{"  /a b/Door.Sys "}, Expect("/a b/Door.Sys ", "/A B/DOOR.SYS ")},
      {{"   "}, Expect("", "")},
      {{"--", "--odd.sys", "--raw"}, Expect("--odd.sys", "--ODD.SYS", {"--raw"})},
      {{"-x", "--"}, Expect("-x", "-X")},
      {{"caf\xC3\xA9.sys"}, Expect("caf\xC3\xA9.sys", "CAF\xC3\xA9.SYS")},
  };
  for (const Case& c : cases) {
    // The error is checked apart from the fields, so a refused line shows its message as well as
    // the difference in the fields.
    CommandLineParse parse = ParseCommandLine(c.words);
    EXPECT_TRUE(parse.ok()) << parse.error;
    EXPECT_EQ(Describe(parse.line), Describe(c.line));
  }
}

// The whole message is compared, so a change of wording in the parser has to be repeated here. A
// following word that starts with "--" is not taken as a value, so "--socket --raw" lacks one,
// while "-1" is taken and then refused as a number. "--socket=" does have a value, an empty one,
// and gets the number message instead. 65536 and 2147483648 lie one past the accepted bounds, and
// 0 is refused as a port though it is a valid descriptor.
TEST(ParseCommandLine, NamesWhatIsWrong) {
  // Shared by the cases that combine two of these commands. --repair does not count as one of
  // them, since it goes with --check.
  const char* const kOneCommand =
      "--check, --bulletins and the league commands (--league-send, --league-receive, "
      "--league-sync, --league-key, --league-join, --league-admin) each run alone; give one of "
      "them";
  struct Case {
    std::vector<std::string> words;
    const char* error;
  } cases[] = {
      {{"door.sys", "--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--Help"}, "unknown option '--Help'"},
      {{"--socket"}, "--socket needs a value"},
      {{"--socket", "--raw"}, "--socket needs a value"},
      {{"--socket", "abc"}, "--socket needs a descriptor number, not 'abc'"},
      {{"--socket", "-1"}, "--socket needs a descriptor number, not '-1'"},
      {{"--socket", "3x"}, "--socket needs a descriptor number, not '3x'"},
      {{"--socket="}, "--socket needs a descriptor number, not ''"},
      {{"--socket", "99999999999"},
       "--socket needs a descriptor number, not '99999999999'"},
      {{"--device"}, "--device needs a value"},
      {{"--device", "--", "door.sys"}, "--device needs a value"},
      {{"--device="}, "--device needs a path"},
      {{"--raw=yes"}, "--raw takes no value"},
      {{"--stdio", "--socket", "3"},
       "--stdio, --socket and --connect each name the caller's line; give one of them"},
      {{"--connect", "5000", "--stdio"},
       "--stdio, --socket and --connect each name the caller's line; give one of them"},
      {{"--utf8", "--cp437"},
       "--utf8 and --cp437 each name the caller's character set; give one of them"},
      {{"--cp437=1"}, "--cp437 takes no value"},
      // A caller's line without the drop file would play every caller as
      // the sysop.
      {{"--stdio"}, "--stdio needs the drop file: give the path of the drop file the board "
                    "writes for the call after the options"},
      {{"--socket", "5", "  "}, "--socket needs the drop file: give the path of the drop file "
                                "the board writes for the call after the options"},
      {{"--raw", "--connect", "5000"}, "--connect needs the drop file: give the path of the drop "
                                       "file the board writes for the call after the options"},
      {{"--connect"}, "--connect needs a value"},
      {{"--connect", "host:"}, "--connect needs [HOST:]PORT, not 'host:'"},
      {{"--connect", ":23"}, "--connect needs [HOST:]PORT, not ':23'"},
      {{"--connect", "70000"}, "--connect needs [HOST:]PORT, not '70000'"},
      {{"--connect", "65536"}, "--connect needs [HOST:]PORT, not '65536'"},
      {{"--connect", "h:99999999999"}, "--connect needs [HOST:]PORT, not 'h:99999999999'"},
      {{"--socket", "2147483648"}, "--socket needs a descriptor number, not '2147483648'"},
      {{"--connect", "0"}, "--connect needs [HOST:]PORT, not '0'"},
      {{"--sysop-shell=yes"}, "--sysop-shell takes no value"},
      {{"--repair"}, "--repair goes with --check"},
      {{"--league-sync=now"}, "--league-sync takes no value"},
      {{"--league"}, "unknown option '--league'"},
      // Commands that run instead of a call: one would be dropped unsaid.
      {{"--check", "--bulletins"}, kOneCommand},
      {{"--league-sync", "--bulletins", "/var/www"}, kOneCommand},
      {{"--check", "--repair", "--league-receive"}, kOneCommand},
      {{"--league-send", "--league-receive"}, kOneCommand},
      {{"--league-admin", "list", "--check"}, kOneCommand},
  };
  for (const Case& c : cases) {
    // front() labels a failure and needs at least one word, so a case with an empty word list
    // cannot be added to this table.
    EXPECT_EQ(ParseCommandLine(c.words).error, c.error) << c.words.front();
  }
}

// With --bulletins the leftover word is the output folder instead of a drop file, and it may stand
// before or after the option. It is never joined with "=", and after "--" it may itself begin with
// dashes. No folder at all is accepted and leaves bulletinsDir empty, but an empty word is an
// error.
TEST(ParseCommandLine, BulletinsTakeOneFolderOrNone) {
  struct Case {
    std::vector<std::string> words;
    const char* dir;
    const char* error;
  } cases[] = {
      {{"--bulletins"}, "", ""},
      {{"--bulletins", "/var/www/bbs"}, "/var/www/bbs", ""},
      {{"/var/www/bbs", "--bulletins"}, "/var/www/bbs", ""},
      {{"--bulletins", "--", "--odd"}, "--odd", ""},
      {{"--bulletins", "a", "b"}, "", "--bulletins takes one folder, not 'b'"},
      {{"--bulletins", ""}, "", "--bulletins needs a folder's name, not an empty word"},
      {{"--bulletins=/www"}, "", "--bulletins takes no value"},
  };
  for (const Case& c : cases) {
    CommandLineParse parse = ParseCommandLine(c.words);
    EXPECT_EQ(parse.error, c.error) << c.words.back();
    // A refused line has only its error to compare; the fields below matter for the accepted
    // cases.
    if (!parse.ok()) continue;
    EXPECT_TRUE(parse.line.bulletins);
    EXPECT_EQ(parse.line.bulletinsDir, c.dir);
  }
}

TEST(ParseCommandLine, ReadsArgvWithoutTheProgramName) {
  const char* argv[] = {"./ballgame", "--stdio", "/bbs/DORINFO1.DEF"};
  // The count of 3 includes the program's name, as in main; were that name not skipped, it would
  // end up as the argument text in place of the drop file.
  CommandLineParse parse = ParseCommandLine(3, argv);
  ASSERT_TRUE(parse.ok());
  EXPECT_TRUE(parse.line.stdio);
  EXPECT_EQ(parse.line.argumentText, "/bbs/DORINFO1.DEF");
}

TEST(UsageText, ListsEveryOptionAndTestAid) {
  std::string usage = UsageText();
  for (const char* word :
       {"Usage: ballgame [options] [drop file] [words...]", "--help", "--version",
        "--stdio", "--socket FD", "--device PATH", "--raw", "--utf8", "--cp437",
        "--connect [HOST:]PORT", "--sysop-shell", "--check", "--repair", "--league-send",
        "--league-receive", "--league-sync", "--bulletins [DIR]",
        "BALLGAME_CLOCK_RATE", "BALLGAME_SEED", "DOOR32.SYS", "EO"}) {
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  }
  // rfind with position 0 can match only at the very start, so this asks whether the text begins
  // with "ballgame ".
  EXPECT_EQ(VersionText().rfind("ballgame ", 0), 0u);
}

// An option's text starts at its group's column, on the line of its name
// or, when the name and its argument reach that far, on the next; its
// further lines start there too.
TEST(UsageText, SetsEachOptionsTextAtItsColumn) {
  const std::string usage = UsageText();
  // Each sample begins with a newline, so it matches only from the start of a line. In the first
  // group the text starts after 17 characters: "  --socket FD" takes 13 and is padded with 4
  // blanks, while "  --connect [HOST:]PORT" takes 23 and pushes its text to the next line. The
  // league group is wider and starts its text after 20.
  for (const char* lines : {
           "\n  --help         show this text and end\n",
           "\n  --socket FD    the caller is on the connected TCP socket FD,\n"
           "                 inherited from the board\n",
           "\n  --connect [HOST:]PORT\n"
           "                 connect to the board's port (HOST an IP address,\n",
           "\n  --             end of options; what follows is the drop file\n\n",
           "\n  --league-receive  take the peers' standings from the secure inbound\n",
           "\n  --league-admin add ADDRESS NAME [via HUB] [key KEY] | remove ADDRESS\n"
           "                    | epoch ADDRESS | renew | rekey [force] | list\n"
           "                    on the coordinator: change or show the node list,\n",
       }) {
    EXPECT_NE(usage.find(lines), std::string::npos) << lines;
  }
}

// The options --help lists, each a word "--name" at the start of a line.
std::set<std::string> OptionsOf(const std::string& text, const std::string& lineStart) {
  std::set<std::string> options;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(lineStart, 0) != 0) continue;
    // Cuts the line before its description, so that options mentioned in the description are not
    // collected. The search starts at 2 to step over the indent, which would otherwise match as
    // the two-blank separator at once. "  --socket FD    the caller" becomes "  --socket FD"; with
    // no separator the whole line is kept.
    const std::string cell = line.substr(0, line.find(lineStart == "|" ? " | " : "  ", 2));
    // One cell may name several options, so the search goes on behind each "--" it finds; single
    // hyphens inside a name do not match.
    for (size_t at = cell.find("--"); at != std::string::npos; at = cell.find("--", at + 2)) {
      const size_t end = cell.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-", at + 2);
      // A name that runs to the end of the cell gives npos, which passes the test and lets substr
      // take the rest. A bare "--" is therefore collected when it ends the cell, as in --help, but
      // not when another character such as a backquote follows it.
      if (end > at + 2) options.insert(cell.substr(at, end - at));
    }
  }
  return options;
}

// The README's command line and option table say what --help says.
TEST(UsageText, TheReadmeShowsTheSameCommandLineAndOptions) {
  std::ifstream in(std::string(BALLGAME_SOURCE_DIR) + "/README.md");
  const std::string readme((std::istreambuf_iterator<char>(in)), {});
  // A file that could not be opened also leaves the string empty, so the test stops here instead
  // of reporting every option as missing.
  ASSERT_FALSE(readme.empty());
  const std::string usage = UsageText();
  // 7 is the length of "Usage: "; what follows, up to the newline, must stand in the README as a
  // line indented by four blanks.
  const std::string shown = usage.substr(usage.find("Usage: ") + 7);
  EXPECT_NE(readme.find("    " + shown.substr(0, shown.find('\n')) + "\n"), std::string::npos)
      << "the README's command line differs from --help's";
  std::set<std::string> help = OptionsOf(usage, "  --");
  // The end-of-options line of --help comes out of OptionsOf as "--", while a README cell with
  // "--" in backquotes yields nothing, so it is removed before the sets are compared.
  help.erase("--");
  EXPECT_EQ(OptionsOf(readme, "| `--"), help);
}

// --help lists every option the parser takes, each with a value where the
// parser wants one, and the parser takes every option --help lists.
TEST(UsageText, ListsWhatTheParserTakes) {
  const std::string usage = UsageText();
  std::set<std::string> listed = OptionsOf(usage, "  --");
  listed.erase("--");
  // OptionNames gives the names without their dashes, which are added for the lookup.
  for (const std::string& name : OptionNames()) {
    EXPECT_TRUE(listed.count("--" + name)) << "--" << name << " is not in --help";
  }
  for (const std::string& option : listed) {
    // "--socket FD" shows a value after the name, "--bulletins [DIR]" an
    // optional one, which is a word of its own.
    const size_t at = usage.find("\n  " + option);
    ASSERT_NE(at, std::string::npos) << option;
    // The 3 steps over the newline and the two blanks of the indent, so this is the character
    // right behind the name. For "--socket FD" it is a blank followed by 'F', which means a value;
    // for "--help" a second blank follows, which means none.
    const char after = usage[at + 3 + option.size()];
    const bool takesValue =
        after == ' ' && usage[at + 4 + option.size()] != ' ' && usage[at + 4 + option.size()] != '[';
    std::vector<std::string> words{option};
    // --connect is named outright because its value is shown as "[HOST:]PORT" and so begins with a
    // bracket, like an optional one. "7" will do as a descriptor, a port or a path.
    if (option == "--connect" || takesValue) words.push_back("7");
    if (option == "--repair") words.insert(words.begin(), "--check");
    const CommandLineParse parse = ParseCommandLine(words);
    // Only these two messages count as a mismatch. Others are expected from such short lines:
    // "--stdio" alone, for one, is refused for want of a drop file, yet that shows the parser
    // knows the option.
    EXPECT_EQ(parse.error.find("unknown option"), std::string::npos) << option << ": " << parse.error;
    EXPECT_EQ(parse.error.find("needs a value"), std::string::npos) << option << ": " << parse.error;
  }
}

}  // namespace
}  // namespace app

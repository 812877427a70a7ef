// ballgame: a baseball game run as a door of a bulletin board system.
// main puts the pieces together: the command line and the drop file, the
// game directory and its serial settings, the caller's line, the real
// clock, the sysop's terminal and the random source; then it runs the call
// and, whichever way the call ends, restores the terminal in this one
// place. A start it must refuse is told to the sysop on standard error and
// in the door log, with its own exit status, before any data file is
// touched.
#include <time.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/call.h"
#include "app/comm_settings.h"
#include "app/command_line.h"
#include "app/forfeit.h"
#include "app/game_directory.h"
#include "app/prepare_call.h"
#include "bulletins/bulletin_command.h"
#include "challenge/challenge_mail.h"
#include "club/club_check.h"
#include "club/run_botnine.h"
#include "door/door.h"
#include "door/door_log.h"
#include "door/exit_status.h"
#include "door/platform/connect_out.h"
#include "door/platform/make_transport.h"
#include "door/platform/real_clock.h"
#include "door/platform/stop_signals.h"
#include "door/platform/terminal_console.h"
#include "door/shown_name.h"
#include "door/text.h"
#include "game/rules/random.h"
#include "records/game_folder.h"
#include "records/record_file.h"

namespace {

namespace exit_status = door::exit_status;

// A log the door cannot write is told on standard error at the start.
void TellLogProblem(const door::DoorLog& log) {
  if (std::string problem = log.Problem(); !problem.empty()) {
    std::fprintf(stderr, "ballgame: %s\n", door::ShownLogText(problem).c_str());
  }
}

// A start the door refuses, or a call that failed: one line on standard
// error (the sysop's, unless a pty board shows it to the caller as well)
// and one in the door log.
int Refuse(door::DoorLog& log, int status, const std::string& why,
           const char* end = "refused") {
  log.Write("error: " + why);
  log.Write(std::string("call end: ") + end + ", exit status " + std::to_string(status));
  std::fprintf(stderr, "ballgame: %s\n", door::ShownLogText(why).c_str());
  return status;
}

game::Random MakeRandom() {
  if (const char* seed = std::getenv("BALLGAME_SEED"); seed && *seed) {
    return game::Random::Seeded(std::strtoull(seed, nullptr, 10));
  }
  return game::Random([] {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000u +
           static_cast<uint64_t>(now.tv_nsec);
  });
}

// BALLGAME_PROBE_WAIT=N, a test aid: the probe waits up to N seconds of
// the door's clock for its answers (1 to 86400), so a test's terminal that
// answers is heard however loaded the machine.
void SetProbeWaitFromEnvironment(door::Door& door) {
  const char* text = std::getenv("BALLGAME_PROBE_WAIT");
  if (text == nullptr) return;
  const std::string_view digits(text);
  int64_t seconds = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
  if (error != std::errc() || end != digits.data() + digits.size() || seconds < 1 ||
      seconds > 86400) {
    return;
  }
  door.SetProbeWait(seconds * 1'000'000'000);
}

door::platform::LineOptions LineOptionsFor(const app::CommandLine& line,
                                           const app::PreparedCall& prepared,
                                           const door::StopSignals& signals,
                                           std::function<bool()> stopRequested) {
  door::platform::LineOptions options;
  options.commPort = door::ParseInt(prepared.texts.commPortText);
  options.stdio = line.stdio;
  options.socketFd = line.socketFd;
  options.device = line.devicePath;
  options.raw = line.raw;
  options.utf8 = line.utf8;
  if (prepared.door32) {
    options.door32CommType = prepared.door32->commType;
    options.door32Handle = prepared.door32->commHandle;
  }
  options.hangUpFlag = signals.hangUpFlag();
  options.stopRequested = std::move(stopRequested);
  return options;
}

// ballgame --check [--repair] in the game directory: the report on
// standard output; 0 when all is well (or all was mended), 1 otherwise.
// What a repair changed, and a repair that stopped, go into the door log
// as well, since they change the callers' clubs; a stop is told on
// standard error too.
int CheckFiles(bool repair) {
  game::Random random = MakeRandom();
  random.Reseed();
  club::CheckResult result = club::CheckGameFiles(
      ".", repair, [&random] { return random.Uniform(); },
      [] { return club::RunBotnine(club::BotninePath(), "."); });
  door::DoorLog log(door::kDoorLogFile);
  TellLogProblem(log);
  for (const std::string& line : result.lines) {
    std::printf("%s\n", line.c_str());
    const bool stopped = line.rfind("repair stopped: ", 0) == 0;
    if (stopped || line.rfind("repaired: ", 0) == 0) log.Write("check --repair: " + line);
    if (stopped) std::fprintf(stderr, "ballgame: %s\n", door::ShownLogText(line).c_str());
  }
  if (repair && result.faults > 0) {
    log.Write("check --repair: " + std::to_string(result.faults) + " faults found, " +
              std::to_string(result.left) + " left");
  }
  return (repair ? result.left : result.faults) == 0 ? 0 : 1;
}

// What the sysop should do about a line that did not open.
std::string LineAdvice(const door::platform::LineOptions& options) {
  if (!options.connectedTo.empty()) return "check the port the board listens on";
  if (options.socketFd >= 0) {
    return "give --socket the descriptor the board hands the caller's socket on, or start the "
           "door with --stdio";
  }
  if (options.door32CommType == door::platform::kDoor32Telnet) {
    return "start the door with --stdio, or have the board hand over the socket it names";
  }
  return "name the caller's tty with --device, or start the door with --stdio when the board "
         "runs doors on standard I/O or a pty";
}

// The terminal probe asks on a socket or standard I/O; a serial line
// keeps code page 437 unless --utf8 says otherwise.
door::TerminalChoice TerminalChoiceFor(const app::CommandLine& line,
                                       const door::platform::LineOptions& options) {
  if (line.utf8) return door::TerminalChoice::kUtf8;
  const bool probed = options.stdio || options.socketFd >= 0 ||
                      options.door32CommType == door::platform::kDoor32Telnet;
  if (!probed) return door::TerminalChoice::kUnprobed;
  return line.cp437 ? door::TerminalChoice::kCp437 : door::TerminalChoice::kProbe;
}

int RunDoor(const app::CommandLine& line) {
  // First, so that no write (the log's included) raises SIGPIPE or SIGXFSZ.
  door::StopSignals signals;
  // The log is in the game directory, the door's working directory; its
  // lines name the node and the caller as soon as the drop file does.
  door::DoorLog log(door::kDoorLogFile);
  TellLogProblem(log);
  app::PreparedCall prepared = app::PrepareCall(line);
  log.SetNode(prepared.texts.node);
  if (!prepared.ok()) return Refuse(log, exit_status::kDropFile, prepared.error);
  log.SetCaller(prepared.texts.callerName);

  if (std::string problem = app::GameDirectoryProblem("."); !problem.empty()) {
    return Refuse(log, exit_status::kGameDirectory, problem);
  }
  app::CommSettings comm;
  try {
    comm = app::ReadCommSettings(".");
  } catch (const records::DataFileError& error) {
    return Refuse(log, exit_status::kCommSettings,
                  std::string(error.what()) +
                      ": install the door's files again, or write COMPARM.DAT's two lines "
                      "(flow control, IRQ) yourself");
  }
  if (prepared.door32 && prepared.door32->commType == door::platform::kDoor32Telnet &&
      prepared.door32->commHandle < 0 && !line.stdio && line.socketFd < 0 &&
      line.connectPort < 0) {
    return Refuse(log, exit_status::kCallerLine,
                  "DOOR32.SYS names socket handle " +
                      std::to_string(prepared.door32->commHandle) +
                      ", so the board keeps the caller on standard I/O: start the door with "
                      "--stdio");
  }

  // On standard I/O a hang-up is the caller's line going away: the door
  // notices it as a lost carrier, not as a request to end.
  const bool hangUpEndsCall = !line.stdio;
  auto stopRequested = [&signals, hangUpEndsCall] {
    return signals.requested(hangUpEndsCall);
  };
  door::platform::LineOptions options = LineOptionsFor(line, prepared, signals, stopRequested);
  if (line.connectPort >= 0) {
    // The board listens and the door calls it: plain bytes, no telnet.
    std::string error;
    options.socketFd = door::platform::ConnectToPort(line.connectHost, line.connectPort, error);
    options.raw = true;
    options.connectedTo = line.connectHost + ":" + std::to_string(line.connectPort);
    if (options.socketFd < 0) {
      return Refuse(log, exit_status::kCallerLine,
                    "cannot connect to the board at " + error + ": " + LineAdvice(options));
    }
  }
  std::unique_ptr<door::Transport> transport = door::platform::MakeTransport(options);
  // The line is taken over before the first word to anyone, so a line that
  // cannot be opened is a refused start, not a silent "No Carrier".
  transport->Open(options.commPort, comm.irq, comm.flowControl);
  if (std::string failure = transport->OpenFailure(); !failure.empty()) {
    return Refuse(log, exit_status::kCallerLine,
                  "the caller's line cannot be opened (" + failure + "): " + LineAdvice(options));
  }
  log.Write("call start: " + app::KindName(prepared.dropFileKind) + ", " +
            door::platform::LineName(options));

  door::RealClock clock(door::ClockRateFromEnvironment());
  // Standard input and output are the sysop's terminal unless they carry
  // the caller.
  std::unique_ptr<door::Console> console =
      line.stdio ? std::make_unique<door::HeadlessConsole>()
                 : door::OpenLocalConsole(STDIN_FILENO, STDOUT_FILENO);
  game::Random random = MakeRandom();

  door::Door door(clock, *transport, *console);
  door.SetStopRequest(signals.fd(), stopRequested);
  door.SetLog(&log);
  door.SetTerminalChoice(TerminalChoiceFor(line, options));
  SetProbeWaitFromEnvironment(door);
  door.AllowShell(line.sysopShell);
  int status = exit_status::kCallEnded;
  std::string lossNotSaved;
  try {
    challenge::LeagueRosters rosters(".");
    app::RunCall(door, prepared, comm, random, ".", &rosters);
  } catch (const app::LossNotSaved& lost) {
    status = lost.status();
    lossNotSaved = lost.why();
  } catch (const door::CallEnded& end) {
    status = end.status();
  } catch (const std::exception& error) {
    console->Restore();
    return Refuse(log, exit_status::kFailed, error.what(), "failed");
  }
  console->Restore();
  if (status == exit_status::kLossNotSaved) {
    std::fprintf(stderr,
                 "ballgame: the loss of %s, who forfeited a game, was not saved (%s): "
                 "the caller's won-lost record lacks it; make the game directory and its "
                 "club files writable by the board's user\n",
                 door::ShownName(prepared.texts.callerName, door::ShownOn::kLogText).c_str(),
                 door::ShownLogText(lossNotSaved).c_str());
  } else if (status == exit_status::kGameDirectory) {
    std::fprintf(stderr, "ballgame: the game directory's files cannot be used: see BALLGAME.LOG\n");
  } else if (status != exit_status::kCallEnded) {
    std::fprintf(stderr, "ballgame: the call failed: see BALLGAME.LOG\n");
  }
  return status;
}

// A start refused before any file is opened: standard error only, since
// the log itself would be a file made where none may be.
int RefuseUnopened(int status, const std::string& why) {
  std::fprintf(stderr, "ballgame: %s\n", door::ShownLogText(why).c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  app::CommandLineParse parsed = app::ParseCommandLine(argc, argv);
  // Whatever the command, nothing is written in a folder that is not the
  // game directory, nor by root in a game directory another user owns.
  std::string unopened;
  int unopenedStatus = door::exit_status::kCallEnded;
  if (!records::LooksLikeGameDirectory(".")) {
    std::error_code ignored;
    unopened = std::filesystem::current_path(ignored).string() + ": " +
               records::kNotGameDirectory;
    unopenedStatus = door::exit_status::kNotGameDirectory;
  } else if (std::string why = records::RootInOthersDirectory(".", {argv, argv + argc});
             !why.empty()) {
    unopened = why;
    unopenedStatus = door::exit_status::kGameDirectory;
  }
  if (!parsed.ok()) {
    if (!unopened.empty()) {
      RefuseUnopened(door::exit_status::kCommandLine, parsed.error);
    } else {
      // A refused start like any other: the sysop finds it in the log too.
      door::StopSignals signals;
      door::DoorLog log(door::kDoorLogFile);
      TellLogProblem(log);
      Refuse(log, door::exit_status::kCommandLine, parsed.error);
    }
    std::fputs("Try 'ballgame --help'.\n", stderr);
    return door::exit_status::kCommandLine;
  }
  if (parsed.line.help) {
    std::fputs(app::UsageText().c_str(), stdout);
    return 0;
  }
  if (parsed.line.version) {
    std::fputs(app::VersionText().c_str(), stdout);
    return 0;
  }
  if (!unopened.empty()) return RefuseUnopened(unopenedStatus, unopened);
  if (parsed.line.league != interbbs::LeagueCommand::kNone) {
    challenge::ChallengeMail challenges(".");
    return interbbs::RunLeagueCommand(parsed.line.league, ".", stdout, stderr,
                                      parsed.line.leagueWords, &challenges);
  }
  if (parsed.line.bulletins) {
    const std::string& dir = parsed.line.bulletinsDir;
    return bulletins::RunBulletins(".", dir.empty() ? "." : dir, ::time(nullptr), stdout, stderr);
  }
  if (parsed.line.check) return CheckFiles(parsed.line.repair);
  return RunDoor(parsed.line);
}

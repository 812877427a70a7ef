// ballgame: a baseball game run as a door of a bulletin board system.
// main puts the pieces together: the command line and the drop file, the
// serial settings, the real clock, the sysop's terminal, the caller's line
// and the random source; then it runs the call and, whichever way the call
// ends, restores the terminal in this one place.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/call.h"
#include "app/club/club_check.h"
#include "app/club/run_botnine.h"
#include "app/command_line.h"
#include "app/prepare_call.h"
#include "app/records/record_file.h"
#include "door/door.h"
#include "door/text.h"
#include "door/platform/make_transport.h"
#include "door/platform/real_clock.h"
#include "door/platform/stop_signals.h"
#include "door/platform/terminal_console.h"
#include "game/rules/random.h"

namespace {

// Before the door starts, messages go to the sysop's terminal only: never
// to standard output when the caller is on it.
void ShowLocalLines(bool callerOnStdio, const std::vector<std::string>& lines) {
  int fd = !callerOnStdio && isatty(STDOUT_FILENO) ? STDOUT_FILENO : STDERR_FILENO;
  std::string text = isatty(fd) ? "\x1b[H\x1b[2J" : "";
  for (const std::string& line : lines) text += line + "\r\n";
  [[maybe_unused]] ssize_t ignored = write(fd, text.data(), text.size());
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
int CheckFiles(bool repair) {
  game::Random random = MakeRandom();
  random.Reseed();
  app::CheckResult result = app::CheckGameFiles(
      ".", repair, [&random] { return random.Uniform(); },
      [] { return app::RunBotnine(app::BotninePath(), "."); });
  for (const std::string& line : result.lines) std::printf("%s\n", line.c_str());
  return (repair ? result.left : result.faults) == 0 ? 0 : 1;
}

int RunDoor(const app::CommandLine& line) {
  app::PreparedCall prepared = app::PrepareCall(line);
  if (!prepared.ok()) {
    ShowLocalLines(line.stdio, prepared.errorLines);
    return 1;
  }
  app::CommSettings comm;
  try {
    comm = app::ReadCommSettings(".");
  } catch (const app::DataFileError& error) {
    ShowLocalLines(line.stdio, {"", std::string("ERROR: ") + error.what(), ""});
    return 1;
  }

  door::StopSignals signals;
  // On standard I/O a hang-up is the caller's line going away: the door
  // notices it as a lost carrier, not as a request to end.
  const bool hangUpEndsCall = !line.stdio;
  auto stopRequested = [&signals, hangUpEndsCall] {
    return signals.requested(hangUpEndsCall);
  };
  door::RealClock clock(door::ClockRateFromEnvironment());
  std::unique_ptr<door::Console> console =
      line.stdio ? std::make_unique<door::HeadlessConsole>()
                 : door::OpenLocalConsole(STDIN_FILENO, STDOUT_FILENO);
  std::unique_ptr<door::Transport> transport =
      door::platform::MakeTransport(
          LineOptionsFor(line, prepared, signals, stopRequested));
  game::Random random = MakeRandom();

  door::DoorLog log("BALLGAME.LOG");
  log.SetCaller(prepared.texts.callerName);
  door::Door door(clock, *transport, *console);
  door.SetStopRequest(signals.fd(), stopRequested);
  door.SetLog(&log);
  door.SetUtf8Line(line.utf8);
  int status = 0;
  std::vector<std::string> sysopLines;
  try {
    app::RunCall(door, prepared, comm, random, ".", &sysopLines);
  } catch (const door::CallEnded& end) {
    status = end.status();
  } catch (const std::exception& error) {
    console->Restore();
    std::fprintf(stderr, "ballgame: %s\n", error.what());
    return 1;
  }
  console->Restore();
  for (const std::string& text : sysopLines) std::fprintf(stderr, "ballgame: %s\n", text.c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  app::CommandLineParse parsed = app::ParseCommandLine(argc, argv);
  if (!parsed.ok()) {
    std::fprintf(stderr, "ballgame: %s\nTry 'ballgame --help'.\n",
                 parsed.error.c_str());
    return 2;
  }
  if (parsed.line.help) {
    std::fputs(app::UsageText().c_str(), stdout);
    return 0;
  }
  if (parsed.line.version) {
    std::fputs(app::VersionText().c_str(), stdout);
    return 0;
  }
  if (parsed.line.check) return CheckFiles(parsed.line.repair);
  return RunDoor(parsed.line);
}

// The far end of a remote call for runs of the real ballgame: a telnet or
// serial caller whose received bytes go into a screen model, a loopback
// socket pair to hand the door its line on, and starting and waiting for a
// door that has no terminal of its own.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/game_dir.h"
#include "tests/support/screen.h"

namespace testing_support {

// A DORINFO1.DEF for the caller "Telnet Tester" on comm port `port`
// ("COM1"), with ANSI and an hour left.
std::string RemoteDorinfo(const std::string& port);

// A DORINFO1.DEF for the sysop's own local call: the caller a local call
// without a drop file plays as.
std::string SysopDorinfo();

// The caller's end of the line: what arrives goes into a screen model, with
// the telnet protocol's commands taken out when `telnet`.
class CallerEnd {
 public:
  CallerEnd(int fd, bool telnet);
  ~CallerEnd();
  CallerEnd(const CallerEnd&) = delete;
  CallerEnd& operator=(const CallerEnd&) = delete;

  // Hangs up: the door sees its peer go away.
  void Close();
  bool WaitFor(const std::string& text,
               std::chrono::milliseconds limit = std::chrono::seconds(20));
  void Type(const std::string& bytes);
  // Takes in whatever arrives within `timeoutMs`; true when something came.
  bool Pump(int timeoutMs);

  Screen& screen() { return screen_; }
  const std::string& commands() const { return commands_; }
  // True once the door has closed its end of the line.
  bool peerClosed() const { return peerClosed_; }

 private:
  int fd_;
  bool telnet_;
  int state_ = 0;
  bool peerClosed_ = false;
  Screen screen_{24, 80};
  std::string commands_;
};

// Runs in a door's child process just before the program starts: resource
// limits, signal dispositions, a change of user.
using ChildSetup = std::function<void()>;

// Runs ballgame (or `program`) with `args` in the game directory, handing
// it `lineFd` as descriptor 3 when given; no terminal, so the local screen
// is headless.
pid_t StartDoor(const GameDir& dir, const std::vector<std::string>& args,
                int lineFd = -1, const ChildSetup& setup = {}, const std::string& program = {});

// The exit status (128 + signal when one ended it), or -1 when the door is
// still running after `limit`; it is then killed.
int WaitDoor(pid_t pid, std::chrono::milliseconds limit = std::chrono::seconds(20));

// A connected loopback pair: the door's end and the caller's.
std::pair<int, int> TcpPair();

// A serial line made of two pseudo-terminals joined by socat, their names
// links in `dir`: the door opens doorDevice(), the caller has callerFd().
class SerialLine {
 public:
  explicit SerialLine(const std::filesystem::path& dir);
  ~SerialLine();
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  bool ok() const { return callerFd_ >= 0; }
  const std::string& doorDevice() const { return doorDevice_; }
  // The caller's end, opened once; CallerEnd takes it over.
  int callerFd() const { return callerFd_; }
  // Cuts the line: socat ends and both terminals hang up.
  void Cut();

 private:
  std::string doorDevice_;
  pid_t socat_ = -1;
  int callerFd_ = -1;
};

}  // namespace testing_support

// Calls of the real ballgame from a remote caller: a telnet client on an
// inherited loopback socket, and a serial line made of a socat pty pair.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/e2e/game_dir.h"
#include "tests/support/screen.h"

namespace testing_support {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

std::string Dorinfo(const std::string& port) {
  return "BOARD\r\nSYSOP\r\nNAME\r\n" + port +
         "\r\n38400 BAUD,N,8,1\r\n0\r\nTelnet\r\nTester\r\nTOWN\r\n1\r\n100\r\n60\r\n";
}

// The caller's end of the line: what arrives goes into a screen model, with
// the telnet protocol's commands taken out.
class CallerEnd {
 public:
  explicit CallerEnd(int fd, bool telnet) : fd_(fd), telnet_(telnet) {
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  }
  ~CallerEnd() { Close(); }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  bool WaitFor(const std::string& text, milliseconds limit = milliseconds(20000)) {
    auto end = steady_clock::now() + limit;
    while (!screen_.Contains(text) && steady_clock::now() < end) Read(50);
    return screen_.Contains(text);
  }
  void Type(const std::string& bytes) {
    [[maybe_unused]] ssize_t n = write(fd_, bytes.data(), bytes.size());
  }
  Screen& screen() { return screen_; }
  const std::string& commands() const { return commands_; }

 private:
  void Read(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return;
    char buf[4096];
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) return;
    std::string text;
    for (ssize_t i = 0; i < n; ++i) {
      unsigned char c = static_cast<unsigned char>(buf[i]);
      if (!telnet_) {
        text += static_cast<char>(c);
        continue;
      }
      switch (state_) {
        case 0:
          if (c == 255) state_ = 1; else text += static_cast<char>(c);
          break;
        case 1:  // after IAC
          if (c == 255) { text += static_cast<char>(c); state_ = 0; }
          else if (c >= 251 && c <= 254) { commands_ += static_cast<char>(c); state_ = 2; }
          else if (c == 250) state_ = 3;
          else state_ = 0;
          break;
        case 2:  // the option of WILL, WONT, DO, DONT
          commands_ += static_cast<char>(c);
          state_ = 0;
          break;
        case 3:  // inside SB until IAC SE
          if (c == 255) state_ = 4;
          break;
        case 4:
          state_ = c == 240 ? 0 : 3;
          break;
      }
    }
    screen_.Feed(text);
  }
  int fd_;
  bool telnet_;
  int state_ = 0;
  Screen screen_{24, 80};
  std::string commands_;
};

// Runs ballgame with `args` in the game directory, handing it `lineFd` as
// descriptor 3 when given; no terminal, so the local screen is headless.
pid_t StartDoor(const GameDir& dir, const std::vector<std::string>& args,
                int lineFd = -1) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    if (lineFd >= 0) dup2(lineFd, 3);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    setenv("BALLGAME_CLOCK_RATE", "20", 1);
    std::string program = dir.ballgame();
    std::vector<char*> argv{program.data()};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

// The exit status, or -1 when the door is still running after `limit`.
int WaitDoor(pid_t pid, milliseconds limit = milliseconds(20000)) {
  auto end = steady_clock::now() + limit;
  while (steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// A connected loopback pair: the door's end and the caller's.
std::pair<int, int> TcpPair() {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  listen(listener, 1);
  socklen_t len = sizeof addr;
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  int caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  connect(caller, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  int door = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  close(listener);
  return {door, caller};
}

TEST(TelnetCall, TitleMenuAndQuitOverTheSocket) {
  GameDir dir;
  dir.Write("DORINFO1.DEF", Dorinfo("COM1"));
  auto [doorFd, callerFd] = TcpPair();
  pid_t pid = StartDoor(dir, {"--socket", "3", "DORINFO1.DEF"}, doorFd);
  close(doorFd);
  CallerEnd caller(callerFd, /*telnet=*/true);
  ASSERT_TRUE(caller.WaitFor("press any key")) << caller.screen().Dump();
  EXPECT_TRUE(caller.screen().Contains("'QZ' Baseball version 1.15"));
  // The door asked for character mode: WILL ECHO, WILL SGA.
  EXPECT_NE(caller.commands().find("\xFB\x01"), std::string::npos);
  EXPECT_NE(caller.commands().find("\xFB\x03"), std::string::npos);
  caller.Type("\r\n");
  ASSERT_TRUE(caller.WaitFor("MAIN MENU")) << caller.screen().Dump();
  caller.Type("q");
  ASSERT_TRUE(caller.WaitFor("Thank you for playing")) << caller.screen().Dump();
  EXPECT_EQ(WaitDoor(pid), 0);
}

TEST(TelnetCall, CallerHangingUpMidDisplayEndsTheDoorPromptly) {
  GameDir dir;
  dir.Write("DORINFO1.DEF", Dorinfo("COM1"));
  auto [doorFd, callerFd] = TcpPair();
  pid_t pid = StartDoor(dir, {"--socket", "3", "DORINFO1.DEF"}, doorFd);
  close(doorFd);
  {
    CallerEnd caller(callerFd, /*telnet=*/true);
    ASSERT_TRUE(caller.WaitFor("'QZ' Base")) << caller.screen().Dump();
  }
  // Half-way through the title the caller is gone.
  EXPECT_EQ(WaitDoor(pid, milliseconds(5000)), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "USER.LST"));
}

TEST(SerialCall, TitleMenuAndQuitOverAPtyPair) {
  GameDir dir;
  dir.Write("DORINFO1.DEF", Dorinfo("COM1"));
  std::string door = (dir.path() / "ttyDoor").string();
  std::string far = (dir.path() / "ttyCaller").string();
  pid_t socat = fork();
  if (socat == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    execlp("socat", "socat", ("pty,raw,echo=0,link=" + door).c_str(),
           ("pty,raw,echo=0,link=" + far).c_str(), nullptr);
    _exit(127);
  }
  auto end = steady_clock::now() + milliseconds(5000);
  while ((!std::filesystem::exists(door) || !std::filesystem::exists(far)) &&
         steady_clock::now() < end) {
    std::this_thread::sleep_for(milliseconds(10));
  }
  int callerFd = open(far.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(callerFd, 0) << "socat did not make the pty pair";
  pid_t pid = StartDoor(dir, {"--device", door, "DORINFO1.DEF"});
  {
    CallerEnd caller(callerFd, /*telnet=*/false);
    ASSERT_TRUE(caller.WaitFor("press any key")) << caller.screen().Dump();
    caller.Type("x");
    ASSERT_TRUE(caller.WaitFor("MAIN MENU")) << caller.screen().Dump();
    caller.Type("Q");
    ASSERT_TRUE(caller.WaitFor("Thank you for playing")) << caller.screen().Dump();
    EXPECT_EQ(WaitDoor(pid), 0);
  }
  kill(socat, SIGTERM);
  waitpid(socat, nullptr, 0);
}

}  // namespace
}  // namespace testing_support

// The remote caller's end, the socket pair and the headless door.
#include "tests/e2e/remote_caller.h"

#include "tests/support/door_caller.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace testing_support {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Plays the far side of a remote call and runs the door as a child process. A test gets a line
// from TcpPair or SerialLine, passes the door's side to StartDoor or names its device, and wraps
// the other side in a CallerEnd. WaitFor then pumps received bytes through the telnet filter into
// the screen until a text shows, and WaitDoor collects the exit status.
std::string RemoteDorinfo(const std::string& port) {
  return DorinfoFile(port, "38400 BAUD,N,8,1", "Telnet", "Tester", 60);
}

std::string SysopDorinfo() { return DorinfoFile("COM0", "0 BAUD,N,8,1", "Unknown", "", 180); }

CallerEnd::CallerEnd(int fd, bool telnet) : fd_(fd), telnet_(telnet) {
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

CallerEnd::~CallerEnd() { Close(); }

// Setting the descriptor to -1 lets the destructor run after an explicit hang-up without closing a
// reused number, and makes later pumps return false.
void CallerEnd::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool CallerEnd::WaitFor(const std::string& text, milliseconds limit) {
  auto end = steady_clock::now() + limit;
  while (!screen_.Contains(text) && steady_clock::now() < end) Pump(50);
  return screen_.Contains(text);
}

void CallerEnd::Type(const std::string& bytes) {
  [[maybe_unused]] ssize_t n = write(fd_, bytes.data(), bytes.size());
}

bool CallerEnd::Pump(int timeoutMs) {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return false;
  char buf[4096];
  ssize_t n = read(fd_, buf, sizeof buf);
  // A reset counts as the peer closing, as end of file does; other read errors leave the flag
  // alone.
  if (n == 0 || (n < 0 && errno == ECONNRESET)) peerClosed_ = true;
  if (n <= 0) return false;
  std::string text;
  for (ssize_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(buf[i]);
    if (!telnet_) {
      text += static_cast<char>(c);
      continue;
    }
    // The state outlives the call, so a command split between two reads is still recognised. The
    // bytes 255 251 1 add 251 and 1 to commands_ and nothing to the screen.
    switch (state_) {
      case 0:
        if (c == 255) state_ = 1; else text += static_cast<char>(c);
        break;
      case 1:  // after IAC
        // A doubled 255 is one data byte of that value.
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
        // Only 240 straight after 255 ends the subnegotiation; a doubled 255 inside it goes back
        // to skipping.
        state_ = c == 240 ? 0 : 3;
        break;
    }
  }
  screen_.Feed(text);
  return true;
}

pid_t StartDoor(const GameDir& dir, const std::vector<std::string>& args,
                int lineFd, const ChildSetup& setup, const std::string& chosen) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    if (lineFd >= 0) dup2(lineFd, 3);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    setenv("BALLGAME_CLOCK_RATE", "20", 1);
    if (setup) setup();
    std::string program = chosen.empty() ? dir.ballgame() : chosen;
    std::vector<char*> argv{program.data()};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

int WaitDoor(pid_t pid, milliseconds limit) {
  auto end = steady_clock::now() + limit;
  while (steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      // A door ended by SIGKILL, signal 9, gives 137.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(milliseconds(10));
  }
  kill(pid, SIGKILL);
  // Reaps the killed child so that no zombie is left.
  waitpid(pid, nullptr, 0);
  return -1;
}

std::pair<int, int> TcpPair() {
  int caller = -1, door = -1;
  LoopbackPair(caller, door);
  // The door's end comes first, the reverse of the order LoopbackPair fills them in.
  return {door, caller};
}

SerialLine::SerialLine(const std::filesystem::path& dir)
    : doorDevice_((dir / "ttyDoor").string()) {
  std::string far = (dir / "ttyCaller").string();
  socat_ = fork();
  if (socat_ == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    execlp("socat", "socat", ("pty,raw,echo=0,link=" + doorDevice_).c_str(),
           ("pty,raw,echo=0,link=" + far).c_str(), nullptr);
    _exit(127);
  }
  // socat creates the links some time after the fork, so opening at once could miss them. If they
  // never appear, the open fails and ok() is false.
  auto end = steady_clock::now() + milliseconds(5000);
  while ((!std::filesystem::exists(doorDevice_) || !std::filesystem::exists(far)) &&
         steady_clock::now() < end) {
    std::this_thread::sleep_for(milliseconds(10));
  }
  callerFd_ = open(far.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
}

SerialLine::~SerialLine() { Cut(); }

void SerialLine::Cut() {
  // Makes a second cut harmless and keeps a failed fork's -1 away from kill, where it would signal
  // every process this user may signal.
  if (socat_ <= 0) return;
  kill(socat_, SIGTERM);
  waitpid(socat_, nullptr, 0);
  socat_ = -1;
}

}  // namespace testing_support

// The pseudo-terminal session for end-to-end tests.
#include "tests/support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace testing_support {

// Opens a 25 by 80 pseudo-terminal and forks: the child takes the slave side as its terminal, then
// becomes the program. The child cannot throw into the test, so its failures come back through
// WaitExit as 126 (directory) or 127 (program did not start).
PtySession::PtySession(const std::string& program,
                       const std::vector<std::string>& args,
                       const std::string& dir,
                       const std::vector<std::string>& env,
                       const std::function<void()>& inChild) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  // Read before the fork, while the program cannot have changed anything yet.
  tcgetattr(slave_, &before_);
  pid_ = fork();
  if (pid_ == 0) {
    // Only a session leader can take a controlling terminal, so setsid comes before TIOCSCTTY.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, 0);
    dup2(slave_, 1);
    dup2(slave_, 2);
    close(master_);
    if (slave_ > 2) close(slave_);
    if (chdir(dir.c_str()) != 0) _exit(126);
    // putenv keeps the pointer itself; the strings live until execv. TERM is set afterwards and so
    // wins over an entry in `env`.
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    setenv("TERM", "xterm", 1);
    if (inChild) inChild();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // Lets ReadAvailable drain the master until a read fails, without blocking there.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtySession::~PtySession() {
  // A status other than -1 means WaitExit has reaped the child, and its pid may by now belong to
  // another process.
  if (pid_ > 0 && status_ == -1) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

// Waits only for the first bytes, then takes all that are ready; false when the first read brings
// nothing.
bool PtySession::ReadAvailable(int timeoutMs) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return false;
  char buf[4096];
  for (bool came = false;; came = true) {
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return came;
    output_.append(buf, static_cast<size_t>(n));
    screen_.FeedUtf8(std::string_view(buf, static_cast<size_t>(n)));
  }
}

bool PtySession::WaitFor(const std::string& text,
                         std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (screen_.Contains(text)) return true;
    ReadAvailable(50);
  }
  return screen_.Contains(text);
}

int PtySession::WaitExit(std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    ReadAvailable(20);
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // Takes in what the program drew between the last read and its end.
      ReadAvailable(0);
      // A death by signal is reported as a shell does: SIGKILL (9) gives 137.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return status_;
    }
  }
  return -1;
}

void PtySession::Type(const std::string& bytes) {
  if (write(master_, bytes.data(), bytes.size()) < 0) {
    throw std::runtime_error("write to pty failed");
  }
}

void PtySession::Kill(int signal) { kill(pid_, signal); }

void PtySession::CloseTerminal() {
  if (master_ >= 0) close(master_);
  // Keeps the destructor from closing it twice; poll skips a negative descriptor, so later reads
  // just time out.
  master_ = -1;
}

termios PtySession::SettingsNow() const {
  termios now{};
  tcgetattr(slave_, &now);
  return now;
}

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace testing_support

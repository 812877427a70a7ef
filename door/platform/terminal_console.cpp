// The sysop's terminal as the door's local console: raw mode, the 24-row
// window with a status row below it, code page 437 shown as UTF-8, keys
// through the key decoder, and the sysop's shell. Output is gathered and
// sent when the door pushes.
#include "door/platform/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "door/cp437.h"

namespace door {
namespace {

// The longest a write waits for a terminal that takes nothing; after that
// the local copy is dropped rather than hold up the call.
constexpr int kStallMs = 1000;
// The door is told to push once this much is gathered; past the hard bound
// the console sends by itself, so a door that never pushes stays bounded.
constexpr size_t kFullBytes = 32 * 1024;
constexpr size_t kHardBytes = 64 * 1024;

// PC colour numbers (blue = 1, red = 4) in ANSI order (red = 1, blue = 4).
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

int64_t MonotonicMs() { return MonotonicNs() / 1'000'000; }

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

void AppendCursorTo(std::string& out, int row, int col) {
  out += "\x1b[";
  AppendNumber(out, row);
  out += ';';
  AppendNumber(out, col);
  out += 'H';
}

// Runs the shell on the terminal and waits for it. While it runs the door
// ignores the keyboard's interrupt and quit signals, as system() does, so
// the sysop's Ctrl-C stops a command in the shell and not the call.
void SpawnShellAndWait(int inFd, int outFd) {
  const char* shell = std::getenv("SHELL");
  if (shell == nullptr || *shell == '\0') shell = "/bin/sh";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inFd, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outFd, STDERR_FILENO);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all;
  sigset_t none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction oldInt {};
  struct sigaction oldQuit {};
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);

  char* argv[] = {const_cast<char*>(shell), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, shell, &actions, &attr, argv, environ) == 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }

  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace

std::string SgrForAttribute(int attr) {
  int fg = attr & 15;
  int bg = (attr >> 4) & 7;
  std::string out = "\x1b[0;";
  AppendNumber(out, (fg >= 8 ? 90 : 30) + kAnsiOfPc[fg & 7]);
  out += ';';
  AppendNumber(out, 40 + kAnsiOfPc[bg]);
  out += 'm';
  return out;
}

TerminalConsole::TerminalConsole(int inFd, int outFd)
    : inFd_(inFd), outFd_(outFd) {}

TerminalConsole::~TerminalConsole() { Restore(); }

bool TerminalConsole::Start() {
  if (started_) return true;
  if (tcgetattr(inFd_, &saved_) != 0) return false;
  started_ = true;
  OpenWriter();
  EnterRawMode();
  ResetStatusModel();
  out_ += "\x1b[?1049h\x1b[0m\x1b[1;24r\x1b[2J\x1b[H";
  Flush();
  return true;
}

void TerminalConsole::EnterRawMode() {
  termios raw = saved_;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                   IXON);
  raw.c_oflag &= ~OPOST;
  // ISIG stays on: the sysop's Ctrl-C still interrupts the door. Ctrl-Z
  // would stop the door in the middle of a call, so it is just a key.
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_cflag &= ~(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  // Reads return at once with what is there; the door polls before it reads.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(inFd_, TCSANOW, &raw);
}

void TerminalConsole::Write(std::string_view bytes) {
  if (!started_) return;
  // Kept as they came: they are shown as UTF-8 when they go out, after the
  // caller has been sent his.
  raw_.append(bytes);
  FlushWhenOverfull();
}

void TerminalConsole::TranslatePending() {
  out_.reserve(out_.size() + raw_.size() * 3);
  const std::string_view bytes = raw_;
  for (size_t i = 0; i < bytes.size();) {
    // Plain text goes over in runs; the rest byte by byte.
    size_t run = i;
    if (escape_ == Escape::kNone) {
      while (run < bytes.size() && bytes[run] >= 0x20 && bytes[run] < 0x7F) ++run;
    }
    if (run > i) {
      out_.append(bytes.data() + i, run - i);
      i = run;
    } else {
      TranslateByte(static_cast<unsigned char>(bytes[i++]));
    }
  }
  raw_.clear();
}

bool TerminalConsole::Full() const { return raw_.size() + out_.size() >= kFullBytes; }

void TerminalConsole::FlushWhenOverfull() {
  if (raw_.size() + out_.size() >= kHardBytes) Flush();
}

// Escape sequences pass through untouched; ESC, CR, LF, TAB, BEL and BS keep
// their meaning; every other byte is its code page 437 glyph.
void TerminalConsole::TranslateByte(unsigned char byte) {
  if (escape_ == Escape::kEsc) {
    if (byte >= 0x20 && byte <= 0x7E) {
      out_ += static_cast<char>(byte);
      if (byte == '[') {
        escape_ = Escape::kCsi;
      } else if (byte >= 0x30) {
        EndSequence();  // a final byte; 0x20-0x2F continue it
      }
      return;
    }
    EndSequence();
  } else if (escape_ == Escape::kCsi) {
    if (byte >= 0x20 && byte <= 0x7E) {
      out_ += static_cast<char>(byte);
      if (byte >= 0x40) {
        EndSequence();
        // Erasing in the display reaches row 25 as well: put it back.
        if (byte == 'J') RedrawStatus();
      }
      return;
    }
    EndSequence();
  }
  switch (byte) {
    case 27:
      escape_ = Escape::kEsc;
      out_ += static_cast<char>(byte);
      return;
    case 7:
    case 8:
    case 9:
    case 10:
    case 13:
      out_ += static_cast<char>(byte);
      return;
    default:
      AppendCp437Glyph(out_, byte);
  }
}

void TerminalConsole::Clear() {
  if (!started_) return;
  TranslatePending();
  out_ += "\x1b[2J\x1b[H";
  ResetStatusModel();
  FlushWhenOverfull();
}

void TerminalConsole::SetCursor(int row, int col) {
  if (!started_) return;
  TranslatePending();
  AppendCursorTo(out_, row, col);
  FlushWhenOverfull();
}

void TerminalConsole::WriteStatus(int row, int col, std::string_view text,
                                  int attr) {
  if (!started_ || row < 1 || row > kStatusRows) return;
  TranslatePending();
  int first = col < 1 ? 1 : col;
  int64_t end = static_cast<int64_t>(col) + static_cast<int64_t>(text.size());
  int last = end - 1 > kColumns ? kColumns : static_cast<int>(end - 1);
  if (first > last) return;
  statusUsed_[row] = true;
  for (int c = first; c <= last; ++c) {
    StatusCell& cell = status_[row][c - 1];
    cell.ch = static_cast<unsigned char>(text[c - col]);
    if (attr >= 0) cell.attr = attr & 0xFF;
  }
  std::string& to = escape_ == Escape::kNone ? out_ : heldStatus_;
  to += "\x1b" "7";
  AppendStatusCells(to, row, first, last - first + 1);
  to += "\x1b" "8";
  FlushWhenOverfull();
}

void TerminalConsole::AppendStatusCells(std::string& to, int row, int col, int count) {
  AppendCursorTo(to, row, col);
  int shown = -1;
  for (int c = col; c < col + count; ++c) {
    const StatusCell& cell = status_[row][c - 1];
    if (cell.attr != shown) {
      to += SgrForAttribute(cell.attr);
      shown = cell.attr;
    }
    AppendCp437Glyph(to, cell.ch);
  }
}

void TerminalConsole::EndSequence() {
  escape_ = Escape::kNone;
  ReleaseHeldStatus();
}

void TerminalConsole::ReleaseHeldStatus() {
  out_ += heldStatus_;
  heldStatus_.clear();
}

void TerminalConsole::RedrawStatus() {
  bool any = false;
  for (int row = 1; row <= kStatusRows; ++row) {
    if (!statusUsed_[row]) continue;
    if (!any) out_ += "\x1b" "7";
    any = true;
    AppendStatusCells(out_, row, 1, kColumns);
  }
  if (any) out_ += "\x1b" "8";
}

void TerminalConsole::ResetStatusModel() {
  for (auto& row : status_) row.fill(StatusCell{});
  statusUsed_.fill(false);
}

int TerminalConsole::InputFd() const {
  return started_ && !hungUp_ ? inFd_ : -1;
}

void TerminalConsole::Pump(int64_t nowNs) {
  if (started_ && !hungUp_ && quiet_.LookDue(MonotonicNs())) {
    pollfd p{inFd_, POLLIN, 0};
    if (poll(&p, 1, 0) < 0) p.revents = 0;
    if (p.revents == 0) quiet_.FoundEmpty(MonotonicNs());
    if (p.revents & POLLIN) {
      char buf[256];
      // A bounded number of reads: a flood of bytes cannot hold the door.
      // No more is read than the key queue has room for: the rest waits
      // on the terminal for the next look, so a line the sysop pastes into
      // a chat arrives whole.
      for (int i = 0; i < 16 && keys_.Room() > 0; ++i) {
        const size_t wanted = std::min(sizeof buf, keys_.Room());
        ssize_t n = read(inFd_, buf, wanted);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EIO) hungUp_ = true;
        if (n <= 0) break;
        keys_.Feed(std::string_view(buf, static_cast<size_t>(n)), nowNs);
        if (static_cast<size_t>(n) < wanted) break;
      }
    }
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) hungUp_ = true;
  }
  keys_.Advance(nowNs);
}

int64_t TerminalConsole::NextDeadlineNs() const { return keys_.DeadlineNs(); }

const LocalKey* TerminalConsole::PeekKey() { return keys_.Peek(); }

void TerminalConsole::PopKey() { keys_.Pop(); }

void TerminalConsole::RunShell() {
  if (!started_) return;
  TranslatePending();
  // The terminal as a shell expects it, the cursor where the door
  // left it.
  out_ += "\x1b" "7\x1b[r\x1b" "8\x1b[?25h";
  Flush();
  tcsetattr(inFd_, TCSANOW, &saved_);

  // The sysop's shell, until the sysop leaves it.
  SpawnShellAndWait(inFd_, outFd_);

  // Take the terminal back. A program run in the shell may have
  // left the alternate screen; the status rows are put back as they were.
  EnterRawMode();
  out_ += "\x1b[?1049h\x1b" "7\x1b[1;24r\x1b" "8";
  RedrawStatus();
  Flush();
}

void TerminalConsole::Restore() {
  if (!started_) return;
  TranslatePending();
  ReleaseHeldStatus();
  out_ += "\x1b[r\x1b[0m\x1b[?25h\x1b[?1049l";
  Flush();
  tcsetattr(inFd_, TCSANOW, &saved_);
  CloseWriter();
  started_ = false;
}

void TerminalConsole::OpenWriter() {
  const std::string path = "/proc/self/fd/" + std::to_string(outFd_);
  writeFd_ = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // Only the same terminal will do: a path that names something else now
  // is not written to.
  struct stat opened {};
  struct stat given {};
  if (writeFd_ >= 0 && (fstat(writeFd_, &opened) != 0 || fstat(outFd_, &given) != 0 ||
                        opened.st_rdev != given.st_rdev || !isatty(writeFd_))) {
    CloseWriter();
  }
}

void TerminalConsole::CloseWriter() {
  if (writeFd_ >= 0) close(writeFd_);
  writeFd_ = -1;
}

ssize_t TerminalConsole::WriteSome(const char* bytes, size_t size) {
  return write(writeFd_ >= 0 ? writeFd_ : outFd_, bytes, size);
}

bool TerminalConsole::WaitWritable(int timeoutMs) {
  pollfd p{writeFd_ >= 0 ? writeFd_ : outFd_, POLLOUT, 0};
  int n;
  while ((n = poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
  }
  return n > 0 && (p.revents & POLLOUT) && !(p.revents & (POLLERR | POLLHUP));
}

void TerminalConsole::Flush() {
  TranslatePending();
  if (out_.empty()) return;
  // Without a descriptor of its own the shared one is non-blocking only for
  // the length of this flush: its open file may be shared with the shell
  // that started the door.
  int flags = writeFd_ >= 0 ? -1 : fcntl(outFd_, F_GETFL);
  bool toggled = flags >= 0 && !(flags & O_NONBLOCK) &&
                 fcntl(outFd_, F_SETFL, flags | O_NONBLOCK) == 0;
  size_t done = 0;
  int64_t giveUpMs = MonotonicMs() + kStallMs;
  while (done < out_.size() && !hungUp_) {
    ssize_t n = WriteSome(out_.data() + done, out_.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    int error = n < 0 ? errno : 0;
    if (error == EINTR) continue;
    // A flush waits for the terminal at most kStallMs in all; one that
    // stalled is not waited for again until it has taken a whole flush.
    int64_t leftMs = giveUpMs - MonotonicMs();
    if ((error == EAGAIN || error == EWOULDBLOCK) && !stalled_ &&
        leftMs > 0 && WaitWritable(static_cast<int>(leftMs))) {
      continue;
    }
    if (error == EIO) hungUp_ = true;
    break;
  }
  stalled_ = done < out_.size();
  if (toggled) fcntl(outFd_, F_SETFL, flags);
  out_.clear();
}

std::unique_ptr<Console> OpenLocalConsole(int inFd, int outFd) {
  if (isatty(inFd) && isatty(outFd)) {
    auto console = std::make_unique<TerminalConsole>(inFd, outFd);
    if (console->Start()) return console;
  }
  return std::make_unique<HeadlessConsole>();
}

}  // namespace door

// The standard I/O transport. Standard input and output are shared with the
// BBS that started the door: their non-blocking flag and the terminal's mode
// are changed only for the call and always put back.
#include "door/platform/stdio_transport.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace door::platform {
namespace {

int NonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  return flags;
}

bool SameFile(int a, int b) {
  struct stat sa, sb;
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool IsSocket(int fd) {
  struct stat s;
  return fstat(fd, &s) == 0 && S_ISSOCK(s.st_mode);
}

}  // namespace

StdioTransport::StdioTransport(int inFd, int outFd) : in_(inFd), out_(outFd) {}

StdioTransport::~StdioTransport() { Close(); }

void StdioTransport::Open(int, int, int flowControl) {
  if (isOpen()) return;
  if (fcntl(in_, F_GETFD) < 0 || fcntl(out_, F_GETFD) < 0) {
    AttachFailed("standard input or output is closed");
    return;
  }
  // Both flags are read before either is changed: the two descriptors are
  // often one terminal.
  inFlags_ = fcntl(in_, F_GETFL);
  outFlags_ = fcntl(out_, F_GETFL);
  NonBlocking(in_);
  NonBlocking(out_);
  rawTty_ = isatty(in_) && tcgetattr(in_, &saved_) == 0;
  if (rawTty_) {
    termios raw = saved_;
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(in_, TCSANOW, &raw);
  }
  Attach(in_, out_, flowControl);
}

void StdioTransport::Close() {
  if (isOpen()) Push();
  Restore();
  Detach();
}

void StdioTransport::Restore() {
  if (rawTty_) tcsetattr(in_, TCSANOW, &saved_);
  rawTty_ = false;
  if (outFlags_ >= 0) fcntl(out_, F_SETFL, outFlags_);
  if (inFlags_ >= 0) fcntl(in_, F_SETFL, inFlags_);
  outFlags_ = inFlags_ = -1;
}

void StdioTransport::SetDtr(bool on) {
  if (on || !isOpen() || gone()) return;
  Push();
  Drain();
  Restore();
  LetGo();
  LineClosed();
}

// Lets go of the caller's line without freeing the descriptor numbers:
// a file opened later must never land on standard output. Standard error
// goes too when it is the caller's line.
void StdioTransport::LetGo() {
  int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) return;
  if (IsSocket(out_)) shutdown(out_, SHUT_RDWR);
  if (IsSocket(in_)) shutdown(in_, SHUT_RDWR);
  bool errToo = STDERR_FILENO != in_ && STDERR_FILENO != out_ &&
                (SameFile(STDERR_FILENO, in_) || SameFile(STDERR_FILENO, out_));
  dup2(null, in_);
  dup2(null, out_);
  if (errToo) dup2(null, STDERR_FILENO);
  close(null);
}

bool StdioTransport::CarrierDown() { return hangUpFlag_ && *hangUpFlag_ != 0; }

}  // namespace door::platform

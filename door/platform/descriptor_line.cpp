// The shared core of the line transports: draining into the receive ring,
// writing without ever blocking on a dead line, and the carrier checks.
#include "door/platform/descriptor_line.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

namespace door::platform {
namespace {

// How often a wait inside a send looks at the carrier again.
constexpr int kLineCheckMs = 50;
// The most one drain reads, so a flood cannot hold the door in a drain.
constexpr std::size_t kDrainLimit = 64 * 1024;
// With XON/XOFF, output goes out in pieces this big so the peer's XOFF is
// obeyed soon after it arrives.
constexpr std::size_t kXonXoffChunk = 64;
// The most protocol bytes kept for a peer that reads nothing.
constexpr std::size_t kUrgentLimit = 4096;
// Held output goes out once this much has gathered.
constexpr std::size_t kHoldLimit = 8192;

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// write(2) that never raises SIGPIPE: a reader that went away must end the
// call through the carrier check, not kill the door. SIGPIPE is held back
// for the write and a SIGPIPE the write caused is taken back out.
ssize_t WriteWithoutSigpipe(int fd, const char* bytes, std::size_t size) {
  sigset_t pipeOnly, old, pending;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  sigpending(&pending);
  bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &old);
  ssize_t n = write(fd, bytes, size);
  int error = errno;
  if (n < 0 && error == EPIPE && !alreadyPending) {
    const timespec now{0, 0};
    while (sigtimedwait(&pipeOnly, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = error;
  return n;
}

}  // namespace

void DescriptorLine::Attach(int inFd, int outFd, int flowControl) {
  inFd_ = inFd;
  outFd_ = outFd;
  open_ = true;
  gone_ = false;
  openError_.clear();
  ring_ = ReceiveRing(UsesXonXoff(flowControl));
  urgent_.clear();
  held_.clear();
  sendAtOnce_ = false;
  writeThrough_ = false;
  cts_ = UsesCts(flowControl);
  quiet_ = QuietInput();  // a line just taken over is read at once
  carrierDown_ = false;
}

void DescriptorLine::AttachFailed(std::string why) {
  Attach(-1, -1, 0);
  gone_ = true;
  openError_ = std::move(why);
}

void DescriptorLine::Detach() {
  inFd_ = -1;
  outFd_ = -1;
  open_ = false;
}

void DescriptorLine::LineClosed() {
  MarkGone();
  urgent_.clear();
  held_.clear();
  inFd_ = -1;
  outFd_ = -1;
}

int DescriptorLine::InputFd() const { return gone_ ? -1 : inFd_; }

void DescriptorLine::Flush() {
  Drain();
  ring_.Flush();
  SendOwedControl();
}

bool DescriptorLine::DataWaiting() {
  DrainWhenDue();
  return !ring_.Empty();
}

int DescriptorLine::ReadByte() {
  DrainWhenDue();
  int byte = ring_.Read();
  SendOwedControl();
  return byte;
}

void DescriptorLine::SendText(std::string_view bytes) { Put(bytes); }

bool DescriptorLine::CarrierLost() { return open_ && LineLost(); }

bool DescriptorLine::LineLost() {
  if (gone_) return true;
  if (quiet_.LookDue(NowNs())) {
    Drain();
    if (!gone_ && OutputBroken()) MarkGone();
    carrierDown_ = CarrierDown();
  }
  return gone_ || carrierDown_;
}

int64_t DescriptorLine::NowNs() const {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// A separate output descriptor (standard output) can fail on its own: a
// pipe whose reader left, a terminal that hung up.
bool DescriptorLine::OutputBroken() {
  if (outFd_ < 0 || outFd_ == inFd_) return false;
  pollfd p{outFd_, 0, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL));
}

ssize_t DescriptorLine::ReadSome(unsigned char* buffer, std::size_t size) {
  return read(inFd_, buffer, size);
}

ssize_t DescriptorLine::WriteSome(const char* bytes, std::size_t size) {
  return WriteWithoutSigpipe(outFd_, bytes, size);
}

void DescriptorLine::Received(std::span<const unsigned char> bytes) {
  for (unsigned char byte : bytes) ring_.Receive(byte);
}

void DescriptorLine::DrainWhenDue() {
  if (quiet_.LookDue(NowNs())) Drain();
}

void DescriptorLine::Drain() {
  if (inFd_ < 0 || gone_) return;
  unsigned char buffer[4096];
  std::size_t total = 0;
  while (total < kDrainLimit && !gone_) {
    ssize_t n = ReadSome(buffer, sizeof buffer);
    if (n > 0) {
      Received({buffer, static_cast<std::size_t>(n)});
      SendOwedControl();
      total += static_cast<std::size_t>(n);
      // A short read took all there was: asking again would only hear
      // "would block".
      if (static_cast<std::size_t>(n) < sizeof buffer) {
        quiet_.FoundEmpty(NowNs());
        return;
      }
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && WouldBlock(errno)) {
      quiet_.FoundEmpty(NowNs());
      return;
    } else {
      MarkGone();  // end of input, reset or hang-up
    }
  }
}

void DescriptorLine::SendOwedControl() {
  if (int byte = ring_.TakeControlByte()) {
    const char control = static_cast<char>(byte);
    Queue({&control, 1});
  }
}

void DescriptorLine::Queue(std::string_view bytes) {
  if (gone_ || outFd_ < 0) return;
  // A peer that floods us with requests while it reads nothing gets no
  // more answers than this.
  if (urgent_.size() + bytes.size() > kUrgentLimit) return;
  urgent_.append(bytes);
  SendUrgent();
}

DescriptorLine::Written DescriptorLine::WriteOnce(std::string_view& bytes) {
  for (;;) {
    ssize_t n = WriteSome(bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      return Written::kSome;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && WouldBlock(errno)) return Written::kWouldBlock;
    MarkGone();  // broken pipe, reset, hung-up terminal
    return Written::kGone;
  }
}

bool DescriptorLine::HoldingProtocol() const {
  return protocolBetweenSendsOnly_ && midSend_;
}

void DescriptorLine::SendUrgent() {
  if (HoldingProtocol()) return;
  while (!urgent_.empty() && !gone_) {
    std::string_view rest = urgent_;
    Written result = WriteOnce(rest);
    urgent_.erase(0, urgent_.size() - rest.size());
    if (result != Written::kSome) return;
  }
  if (gone_) urgent_.clear();
}

void DescriptorLine::Put(std::string_view bytes) {
  if (gone_ || outFd_ < 0) return;
  held_.append(bytes);
  if (writeThrough_ || sendAtOnce_ || held_.size() >= kHoldLimit) {
    sendAtOnce_ = false;
    Push();
  }
}

void DescriptorLine::Push() {
  if (held_.empty()) return;
  Send(held_);
  held_.clear();
}

void DescriptorLine::Send(std::string_view bytes) {
  const bool pieces = ring_.xonXoff();
  midSend_ = false;
  while (!gone_ && outFd_ >= 0) {
    SendUrgent();
    if (!urgent_.empty() && !HoldingProtocol()) {
      if (!WaitWritable()) break;
      continue;
    }
    if (bytes.empty()) break;
    if (!WaitForPermission()) break;
    // The wait's reads may have queued protocol bytes.
    if (!urgent_.empty() && !HoldingProtocol()) continue;
    midSend_ = true;
    std::string_view piece = bytes.substr(0, pieces ? kXonXoffChunk : bytes.size());
    const std::size_t size = piece.size();
    Written result = WriteOnce(piece);
    bytes.remove_prefix(size - piece.size());
    if (result == Written::kSome && pieces) {
      Drain();  // an XOFF may have come in meanwhile
    } else if (result == Written::kWouldBlock) {
      writeThrough_ = true;
      if (!WaitWritable()) break;
    }
  }
  midSend_ = false;
  SendUrgent();
}

// Waits while the peer's XOFF or a low CTS holds our sending back. With
// carrier watch on the wait gives up once the carrier is gone; it gives up
// too when the door is asked to end.
bool DescriptorLine::WaitForPermission() {
  const int64_t giveUpNs = NowNs() + stallLimitNs_;
  for (;;) {
    if (gone_) return false;
    if (!ring_.PeerStopped() && (!cts_ || ClearToSend())) return true;
    writeThrough_ = true;
    if (carrierWatch_ == 1 && LineLost()) return false;
    if (StopRequested()) return false;
    // A caller who holds our output back for minutes on end is as good as
    // gone: the door must not hang on him.
    if (NowNs() >= giveUpNs) {
      MarkGone();
      return false;
    }
    // The XON arrives as input; CTS is looked at again after each slice.
    pollfd p{inFd_, POLLIN, 0};
    poll(&p, 1, kLineCheckMs);
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) MarkGone();
    Drain();
  }
}

// Waits for room in a slow reader's buffer. A peer that is gone wakes the
// poll at once; with carrier watch on, a lost carrier ends the wait too, and
// so does a request to end the door.
bool DescriptorLine::WaitWritable() {
  const int64_t giveUpNs = NowNs() + stallLimitNs_;
  for (;;) {
    if (carrierWatch_ == 1 && LineLost()) return false;
    if (NowNs() >= giveUpNs) {
      MarkGone();
      return false;
    }
    if (StopRequested()) return false;
    pollfd p{outFd_, POLLOUT, 0};
    int ready = poll(&p, 1, kLineCheckMs);
    if (ready < 0 && errno != EINTR) {
      MarkGone();
      return false;
    }
    if (ready <= 0) continue;
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
      MarkGone();
      return false;
    }
    return true;
  }
}

}  // namespace door::platform

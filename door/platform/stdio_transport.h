// The caller on standard input and output (--stdio), the way Linux BBS
// software runs a native door, often on a pty. A terminal on standard input
// is put in raw mode for the call and restored on Close. The end of input,
// a hung-up terminal or a hang-up signal is the lost carrier.
#pragma once

#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "door/platform/descriptor_line.h"

namespace door::platform {

class StdioTransport final : public DescriptorLine {
 public:
  explicit StdioTransport(int inFd = STDIN_FILENO, int outFd = STDOUT_FILENO);
  ~StdioTransport() override;

  void Open(int commPort, int irq, int flowControl) override;
  // Puts the descriptors back as they were found.
  void Close() override;
  // Off hangs up: the line is given back and our hold on it let go (the
  // descriptors then read and write /dev/null). On does nothing.
  void SetDtr(bool on) override;

  // The program's SIGHUP handler sets this flag; once it is non-zero the
  // caller counts as gone. The flag must outlive the transport.
  void WatchHangUpSignal(const volatile std::sig_atomic_t* flag) {
    hangUpFlag_ = flag;
  }

 protected:
  bool CarrierDown() override;

 private:
  void Restore();
  void LetGo();

  int in_;
  int out_;
  int inFlags_ = -1;
  int outFlags_ = -1;
  termios saved_{};
  bool rawTty_ = false;
  const volatile std::sig_atomic_t* hangUpFlag_ = nullptr;
};

}  // namespace door::platform

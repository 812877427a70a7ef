// The caller on a serial tty: the modem line the BBS handed over. The line
// keeps the speed, data bits and parity the BBS gave it and is otherwise
// raw; DCD is the carrier and DTR the hang-up. A tty without modem lines (a
// pty, some USB adapters) has no DCD to read: there the line hanging up is
// the lost carrier.
#pragma once

#include <termios.h>

#include <string>

#include "door/platform/descriptor_line.h"

namespace door::platform {

// The tty of a comm port: the one named on the command line, or the
// comm port's usual device, /dev/ttyS<N-1>.
std::string SerialDevicePath(int commPort, const std::string& device);

class SerialTransport final : public DescriptorLine {
 public:
  explicit SerialTransport(std::string path);
  ~SerialTransport() override;

  // Opens the tty this transport was made for; the port number and IRQ were
  // used to choose it and mean nothing more here.
  void Open(int commPort, int irq, int flowControl) override;
  void Close() override;
  void SetDtr(bool on) override;
  bool CarrierNeedsLooking() const override { return true; }
  bool SettlesAfterLostCarrier() const override { return true; }

  const std::string& path() const { return path_; }
  // False for a tty whose modem lines cannot be read.
  bool hasModemLines() const { return hasModemLines_; }

 protected:
  bool CarrierDown() override;
  bool ClearToSend() override;

 private:
  bool ReadModemLines(int& lines) const;

  std::string path_;
  int fd_ = -1;
  termios saved_{};
  bool hasModemLines_ = false;
};

}  // namespace door::platform

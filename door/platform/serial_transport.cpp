// The serial tty transport: opening and handing back the line, the modem
// lines and the termios settings of a call.
#include "door/platform/serial_transport.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace door::platform {
namespace {

// The BBS's line with everything the door does not want turned off: no
// echo, no line editing, no signals, no translation of input or output, no
// flow control by the kernel (the door does its own). The speed, character
// size, parity and stop bits stay as the BBS set them. HUPCL is off so
// that closing the tty leaves DTR as the door last set it.
termios CallSettings(const termios& bbs) {
  termios t = bbs;
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                 IXON | IXOFF | IXANY);
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag |= CREAD;
  t.c_cflag &= ~(HUPCL | CRTSCTS);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

}  // namespace

std::string SerialDevicePath(int commPort, const std::string& device) {
  if (!device.empty()) return device;
  // In 64 bits: a drop file may name any port, down to the lowest int.
  return "/dev/ttyS" + std::to_string(int64_t{commPort} - 1);
}

SerialTransport::SerialTransport(std::string path) : path_(std::move(path)) {}

SerialTransport::~SerialTransport() { Close(); }

void SerialTransport::Open(int, int, int flowControl) {
  if (isOpen()) return;
  int fd = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    AttachFailed(path_ + ": " + std::strerror(errno));
    return;
  }
  if (tcgetattr(fd, &saved_) != 0) {
    AttachFailed(path_ + ": not a serial line (" + std::strerror(errno) + ")");
    close(fd);
    return;
  }
  termios call = CallSettings(saved_);
  tcsetattr(fd, TCSANOW, &call);
  fd_ = fd;
  int lines = 0;
  hasModemLines_ = ReadModemLines(lines);
  const int up = TIOCM_DTR | TIOCM_RTS;
  ioctl(fd_, TIOCMBIS, &up);
  Attach(fd_, fd_, flowControl);
}

void SerialTransport::Close() {
  if (fd_ >= 0) {
    Push();
    // Everything as the BBS had it, except that DTR stays as last set. Not
    // TCSADRAIN: draining could wait for ever on a line held by CTS.
    termios back = saved_;
    back.c_cflag &= ~HUPCL;
    tcsetattr(fd_, TCSANOW, &back);
    close(fd_);
    fd_ = -1;
  }
  Detach();
}

void SerialTransport::SetDtr(bool on) {
  if (fd_ < 0) return;
  // What the door said before hanging up goes out first.
  if (!on) Push();
  const int dtr = TIOCM_DTR;
  ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &dtr);
}

bool SerialTransport::ReadModemLines(int& lines) const {
  return fd_ >= 0 && ioctl(fd_, TIOCMGET, &lines) == 0;
}

bool SerialTransport::CarrierDown() {
  int lines = 0;
  return hasModemLines_ && ReadModemLines(lines) && !(lines & TIOCM_CAR);
}

bool SerialTransport::ClearToSend() {
  int lines = 0;
  return !hasModemLines_ || !ReadModemLines(lines) || (lines & TIOCM_CTS);
}

}  // namespace door::platform

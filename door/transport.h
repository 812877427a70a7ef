// The caller's line. A Transport carries the operations the door needs from
// its serial port layer: bytes out, bytes into a receive ring, carrier state,
// DTR and flush. It is implemented for a local call (nothing at all), a
// serial tty, an inherited telnet socket and standard I/O; tests use a
// scripted caller.
#pragma once

#include <string>
#include <string_view>

namespace door {

class Transport {
 public:
  virtual ~Transport() = default;

  // Takes over the line for the call. Flow control mode as in COMPARM.DAT:
  // 0 none, 1 XON/XOFF, 2 CTS, any other value both. IRQ 0 is "usual".
  virtual void Open(int commPort, int irq, int flowControl) = 0;
  // Why Open could not take over the line; empty when it did.
  virtual std::string OpenFailure() const { return {}; }
  // Hands the line back; DTR stays as last set, so the caller stays on line.
  virtual void Close() = 0;
  // With mode 1 every wait inside a send gives up once the carrier is gone.
  virtual void SetCarrierWatch(int mode) = 0;
  // Discards every unread byte.
  virtual void Flush() = 0;
  // True when an unread byte waits in the receive ring.
  virtual bool DataWaiting() = 0;
  // The next unread byte, 0 when there is none.
  virtual int ReadByte() = 0;
  // Sends bytes. A line may hold them back to send them with what follows;
  // Push sends what it holds, and the door pushes before every wait, pause
  // and shell, and the line itself before it closes or hangs up.
  virtual void SendText(std::string_view bytes) = 0;
  virtual void Push() {}
  // True when the line is open and the carrier is gone.
  virtual bool CarrierLost() = 0;
  virtual void SetDtr(bool on) = 0;
  // The door's wait on InputFd has returned: bytes may have come, so the
  // next look at the line reads it. Lines that read on every look ignore it.
  virtual void WaitEnded() {}

  // True when a lost carrier does not wake a wait on InputFd (a serial
  // line's DCD): the door then looks at it every door second while it waits.
  virtual bool CarrierNeedsLooking() const { return false; }
  // True for a serial line: after a lost carrier the door waits the
  // settings' pause there, so that the modem has dropped the call before
  // the board takes the line back. A socket or a pipe is gone at once.
  virtual bool SettlesAfterLostCarrier() const { return false; }

  // The descriptor the door's waits poll for received bytes, or -1.
  virtual int InputFd() const = 0;
  // True for a caller on a real line, false for a local call.
  virtual bool Remote() const = 0;
};

// The transport of a local call: every operation does nothing.
class LocalTransport final : public Transport {
 public:
  void Open(int, int, int) override {}
  void Close() override {}
  void SetCarrierWatch(int) override {}
  void Flush() override {}
  bool DataWaiting() override { return false; }
  int ReadByte() override { return 0; }
  void SendText(std::string_view) override {}
  bool CarrierLost() override { return false; }
  void SetDtr(bool) override {}
  int InputFd() const override { return -1; }
  bool Remote() const override { return false; }
};

}  // namespace door

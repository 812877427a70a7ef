// The part every real line shares: a caller reached through descriptors.
// Received bytes are drained from the input descriptor into the receive ring
// whenever the door looks for input (the way a receive interrupt would fill
// it), and output goes out through non-blocking writes that wait for a slow
// reader with poll() and give up on a dead line. The serial, telnet and
// standard I/O transports add how their line is opened, closed and watched.
//
// The door looks for input and at the carrier many times around each key.
// A line found empty is not read again until the door's wait on it has
// returned or a millisecond has passed, so those looks cost no system calls
// while nothing can have changed; a flush always reads. Output, which the
// door writes in small pieces, is held until it pushes (before it waits or
// pauses) or a few kilobytes have gathered: a screen goes out in a few
// writes instead of hundreds. Only the first piece after a wait goes out at
// once, so the caller sees the answer to his key begin without delay. A
// line that has once made the door wait (a slow modem, XOFF, CTS) gets
// every piece at once from then on, as the door writes it: there the
// caller's hot key must still cut a long screen short.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "door/platform/quiet_input.h"
#include "door/receive_ring.h"
#include "door/transport.h"

namespace door::platform {

// Flow control modes as COMPARM.DAT numbers them: 0 none, 1 XON/XOFF, 2 CTS,
// any other value both.
constexpr bool UsesXonXoff(int mode) { return mode != 0 && mode != 2; }
constexpr bool UsesCts(int mode) { return mode != 0 && mode != 1; }

class DescriptorLine : public Transport {
 public:
  DescriptorLine() = default;
  DescriptorLine(const DescriptorLine&) = delete;
  DescriptorLine& operator=(const DescriptorLine&) = delete;

  void SetCarrierWatch(int mode) override { carrierWatch_ = mode; }
  void Flush() override;
  bool DataWaiting() override;
  int ReadByte() override;
  void SendText(std::string_view bytes) override;
  void Push() override;
  bool CarrierLost() override;
  void WaitEnded() override {
    quiet_.WaitEnded();
    sendAtOnce_ = true;
  }
  int InputFd() const override;
  bool Remote() const override { return true; }

  // Why Open could not take over the line, empty when it did. A line that
  // failed to open counts as open with its carrier gone, so the door's first
  // carrier check ends the call instead of talking to nobody.
  std::string OpenFailure() const override { return openError_; }
  // A peer that takes no byte, or holds our output back with XOFF or CTS,
  // for this long while the door sends is gone, even though its line stays
  // up: the door must not hang on it.
  void SetStallLimitNs(int64_t ns) { stallLimitNs_ = ns; }
  bool isOpen() const { return open_; }

  // Waits inside a send give up, dropping the rest of the text, once `stop`
  // says the door has been asked to end (a stop signal): a caller who holds
  // our output back with XOFF, a low CTS or a reader that stopped reading
  // must not keep the door from leaving.
  void GiveUpWaitsWhen(std::function<bool()> stop) { stop_ = std::move(stop); }

 protected:
  // Starts the call on the descriptors with the flow control mode.
  void Attach(int inFd, int outFd, int flowControl);
  // Records a failed Open (see openError).
  void AttachFailed(std::string why);
  // Forgets the descriptors; the transport closes or restores them.
  void Detach();
  // The line was closed on our side while the call lasts (a hang-up): it
  // stays open with its carrier gone.
  void LineClosed();

  // Takes bytes for the line; they go out at the next Push, or at once
  // when enough are held.
  void Put(std::string_view bytes);
  // Bytes of the line's own protocol (XON/XOFF, telnet replies): they go
  // ahead of the caller's text and are sent without waiting, so reading
  // input never blocks on a peer that does not read.
  void Queue(std::string_view bytes);
  // Reads what waits on the input descriptor, without blocking.
  void Drain();
  // Drain, unless the line was found empty since the last wait and only
  // moments ago.
  void DrainWhenDue();
  // Marks the peer as gone: sends are dropped, CarrierLost reports it.
  void MarkGone() { gone_ = true; }
  bool gone() const { return gone_; }
  ReceiveRing& ring() { return ring_; }
  // Sends the XON or XOFF the ring owes the peer, if any.
  void SendOwedControl();
  int inFd() const { return inFd_; }
  int outFd() const { return outFd_; }

  // One non-blocking read or write; -1 with errno as read(2) and write(2).
  virtual ssize_t ReadSome(unsigned char* buffer, std::size_t size);
  virtual ssize_t WriteSome(const char* bytes, std::size_t size);
  // Received bytes, as read; the default stores them in the ring.
  virtual void Received(std::span<const unsigned char> bytes);
  // The line's own sign of a lost caller besides a closed descriptor
  // (the serial line's DCD, a hang-up signal).
  virtual bool CarrierDown() { return false; }
  // False while the line holds our sending back (the serial line's CTS).
  virtual bool ClearToSend() { return true; }
  // Monotonic nanoseconds, for the rule of when an empty line is read again.
  virtual int64_t NowNs() const;

  // False for a line whose text is escaped in pairs (telnet doubles 0xFF):
  // its own protocol bytes then go out only between two of the door's
  // sends, never inside one, where they could split a pair.
  void SetProtocolBetweenSendsOnly() { protocolBetweenSendsOnly_ = true; }

 private:
  enum class Written { kSome, kWouldBlock, kGone };
  Written WriteOnce(std::string_view& bytes);
  // Puts bytes on the line, first waiting while the peer has sent XOFF or
  // CTS is low, then for a slow reader.
  void Send(std::string_view bytes);
  void SendUrgent();
  // Protocol bytes wait while one of the door's sends is half out.
  bool HoldingProtocol() const;
  bool LineLost();
  bool OutputBroken();
  bool WaitForPermission();
  bool WaitWritable();
  bool StopRequested() const { return stop_ && stop_(); }

  ReceiveRing ring_;
  int inFd_ = -1;
  int outFd_ = -1;
  int carrierWatch_ = 0;
  bool open_ = false;
  bool gone_ = false;
  bool cts_ = false;
  // Whether the input, found empty since the last wait, is read again.
  QuietInput quiet_;
  // The line's own carrier sign as last looked at.
  bool carrierDown_ = false;
  std::string urgent_;
  std::string held_;  // output not yet pushed
  bool sendAtOnce_ = false;
  bool writeThrough_ = false;  // the line has been slower than the door
  bool protocolBetweenSendsOnly_ = false;
  bool midSend_ = false;
  int64_t stallLimitNs_ = 180'000'000'000;
  std::string openError_;
  std::function<bool()> stop_;
};

}  // namespace door::platform

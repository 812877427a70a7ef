// The part every real line shares: a caller reached through descriptors.
// Received bytes are drained from the input descriptor into the receive ring
// whenever the door looks for input (the way a receive interrupt would fill
// it), and output goes out through non-blocking writes that wait for a slow
// reader with poll() and give up on a dead line. The serial, telnet and
// standard I/O transports add how their line is opened, closed and watched.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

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
  bool CarrierLost() override;
  int InputFd() const override;
  bool Remote() const override { return true; }

  // Why Open could not take over the line, empty when it did. A line that
  // failed to open counts as open with its carrier gone, so the door's first
  // carrier check ends the call instead of talking to nobody.
  const std::string& openError() const { return openError_; }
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

  // Puts bytes on the line, first waiting while the peer has sent XOFF or
  // CTS is low, then for a slow reader.
  void Put(std::string_view bytes);
  // Bytes of the line's own protocol (XON/XOFF, telnet replies): they go
  // ahead of the caller's text and are sent without waiting, so reading
  // input never blocks on a peer that does not read.
  void Queue(std::string_view bytes);
  // Reads what waits on the input descriptor, without blocking.
  void Drain();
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

 private:
  enum class Written { kSome, kWouldBlock, kGone };
  Written WriteOnce(std::string_view& bytes);
  void SendUrgent();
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
  std::string urgent_;
  std::string openError_;
  std::function<bool()> stop_;
};

}  // namespace door::platform

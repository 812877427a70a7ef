// The caller on an inherited, connected TCP socket (--socket FD or the
// handle of a DOOR32.SYS telnet call). The door speaks telnet to the
// caller's client; a host that hands over a socket already cleaned of telnet
// is served the same way (the door's requests then go unanswered and do no
// harm), or with no telnet layer at all in raw mode. The connection closing
// is the lost carrier; dropping DTR shuts it down.
//
// While the door holds the connection, small writes go out at once
// (TCP_NODELAY): otherwise the rest of each screen waits behind its first
// piece for the client's delayed acknowledgement, tens of milliseconds and
// more after every key. Close puts the BBS's own setting back.
#pragma once

#include <memory>

#include "door/platform/descriptor_line.h"
#include "door/platform/telnet_filter.h"

namespace door::platform {

class TelnetTransport final : public DescriptorLine {
 public:
  // `socket` stays ours until Close; `raw` passes bytes both ways untouched.
  TelnetTransport(int socket, bool raw);
  ~TelnetTransport() override;

  void Open(int commPort, int irq, int flowControl) override;
  // Closes our descriptor only: a BBS that holds the connection keeps it.
  void Close() override;
  void SendText(std::string_view bytes) override;
  // Off hangs up: the connection is shut down and closed. On does nothing.
  void SetDtr(bool on) override;

 protected:
  ssize_t ReadSome(unsigned char* buffer, std::size_t size) override;
  ssize_t WriteSome(const char* bytes, std::size_t size) override;
  void Received(std::span<const unsigned char> bytes) override;

 private:
  int socket_;
  bool raw_;
  // The connection's TCP_NODELAY as the BBS left it; -1 when not TCP.
  int bbsNoDelay_ = -1;
  std::unique_ptr<TelnetFilter> filter_;
};

}  // namespace door::platform

// The telnet socket transport. The socket is shared with the BBS, so its
// file status flags are left alone: every call is made non-blocking on its
// own (MSG_DONTWAIT), and no send raises SIGPIPE (MSG_NOSIGNAL).
#include "door/platform/telnet_transport.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace door::platform {

TelnetTransport::TelnetTransport(int socket, bool raw)
    : socket_(socket), raw_(raw) {}

TelnetTransport::~TelnetTransport() { Close(); }

void TelnetTransport::Open(int, int, int flowControl) {
  if (isOpen()) return;
  int flags = socket_ < 0 ? -1 : fcntl(socket_, F_GETFD);
  if (flags < 0) {
    AttachFailed("socket " + std::to_string(socket_) + ": " +
                 std::strerror(socket_ < 0 ? EBADF : errno));
    socket_ = -1;
    return;
  }
  // A descriptor that is no socket (a board's pty or pipe named by mistake)
  // would only fail its first read and end the call as a lost carrier.
  struct stat st {};
  if (fstat(socket_, &st) != 0 || !S_ISSOCK(st.st_mode)) {
    AttachFailed("socket " + std::to_string(socket_) + ": " + std::strerror(ENOTSOCK));
    socket_ = -1;
    return;
  }
  // Child programs must never hold the caller's connection.
  fcntl(socket_, F_SETFD, flags | FD_CLOEXEC);
  int noDelay = 0;
  socklen_t size = sizeof noDelay;
  if (getsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size) == 0) {
    bbsNoDelay_ = noDelay;
    const int on = 1;
    setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  Attach(socket_, socket_, flowControl);
  if (raw_) return;
  SetProtocolBetweenSendsOnly();
  filter_ = std::make_unique<TelnetFilter>();
  std::string greeting;
  filter_->Greet(greeting);
  Queue(greeting);
}

void TelnetTransport::Close() {
  if (isOpen()) Push();
  if (socket_ >= 0 && bbsNoDelay_ >= 0) {
    setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &bbsNoDelay_, sizeof bbsNoDelay_);
  }
  bbsNoDelay_ = -1;
  if (socket_ >= 0) close(socket_);
  socket_ = -1;
  filter_.reset();
  Detach();
}

void TelnetTransport::SendText(std::string_view bytes) {
  if (!filter_) {
    Put(bytes);
    return;
  }
  std::string wire;
  filter_->Send(bytes, wire);
  Put(wire);
}

void TelnetTransport::SetDtr(bool on) {
  if (on || socket_ < 0 || !isOpen()) return;
  Push();
  // Unread input would make the close reset the connection and throw away
  // the last text still on its way to the caller.
  Drain();
  shutdown(socket_, SHUT_RDWR);
  close(socket_);
  socket_ = -1;
  LineClosed();
}

ssize_t TelnetTransport::ReadSome(unsigned char* buffer, std::size_t size) {
  return recv(inFd(), buffer, size, MSG_DONTWAIT);
}

ssize_t TelnetTransport::WriteSome(const char* bytes, std::size_t size) {
  return send(outFd(), bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL);
}

void TelnetTransport::Received(std::span<const unsigned char> bytes) {
  if (!filter_) {
    DescriptorLine::Received(bytes);
    return;
  }
  std::string data, replies;
  filter_->Receive(bytes, data, replies);
  for (char byte : data) ring().Receive(static_cast<unsigned char>(byte));
  if (!replies.empty()) Queue(replies);
}

}  // namespace door::platform

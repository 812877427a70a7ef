// Connecting out to the board's port: every address the host name gives,
// in turn, each with a bounded wait, so a board that never answers cannot
// hold the door.
#include "door/platform/connect_out.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace door::platform {
namespace {

// Connects `fd` within `timeoutMs`; 0 or the errno of the failure.
int ConnectWithin(int fd, const addrinfo& address, int timeoutMs) {
  int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  int result = 0;
  if (connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
    result = errno;
    if (result == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int n;
      while ((n = poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
      }
      if (n == 0) return ETIMEDOUT;
      socklen_t size = sizeof result;
      if (n < 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &size) != 0) {
        result = errno;
      }
    }
  }
  fcntl(fd, F_SETFL, flags);
  return result;
}

}  // namespace

int ConnectToPort(const std::string& host, int port, std::string& error,
                  int timeoutMs) {
  const std::string where = host + ":" + std::to_string(port);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (int status = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
      status != 0) {
    error = where + ": " + gai_strerror(status);
    return -1;
  }
  int lastError = ECONNREFUSED;
  for (addrinfo* address = found; address != nullptr; address = address->ai_next) {
    int fd = socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC,
                    address->ai_protocol);
    if (fd < 0) {
      lastError = errno;
      continue;
    }
    lastError = ConnectWithin(fd, *address, timeoutMs);
    if (lastError == 0) {
      freeaddrinfo(found);
      return fd;
    }
    close(fd);
  }
  freeaddrinfo(found);
  error = where + ": " + std::strerror(lastError);
  return -1;
}

}  // namespace door::platform

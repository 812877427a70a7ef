// Connecting out to the board's port, with a bounded wait, so a board that
// never answers cannot hold the door.
#include "door/platform/connect_out.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace door::platform {
namespace {

// Connects `fd` within `timeoutMs`; 0 or the errno of the failure.
int ConnectWithin(int fd, const sockaddr* address, socklen_t size, int timeoutMs) {
  int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  int result = 0;
  if (connect(fd, address, size) != 0) {
    result = errno;
    if (result == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int n;
      while ((n = poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
      }
      if (n == 0) return ETIMEDOUT;
      socklen_t resultSize = sizeof result;
      if (n < 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &resultSize) != 0) {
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
  // Addresses only: looking a name up would need the C library's resolver
  // modules at run time, which a statically linked door does not carry.
  std::string name = host == "localhost" ? "127.0.0.1" : host;
  if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
    name = name.substr(1, name.size() - 2);
  }
  sockaddr_storage storage{};
  socklen_t size = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
  if (inet_pton(AF_INET, name.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<uint16_t>(port));
    size = sizeof *v4;
  } else if (inet_pton(AF_INET6, name.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<uint16_t>(port));
    size = sizeof *v6;
  } else {
    error = where + ": not an IP address (give the board's address, such as 127.0.0.1)";
    return -1;
  }
  int fd = socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = where + ": " + std::strerror(errno);
    return -1;
  }
  if (int failed = ConnectWithin(fd, reinterpret_cast<const sockaddr*>(&storage), size, timeoutMs);
      failed != 0) {
    close(fd);
    error = where + ": " + std::strerror(failed);
    return -1;
  }
  return fd;
}

}  // namespace door::platform

// Both ends of a real line for the transport tests: a loopback TCP
// connection, a pty pair, pipes; and reading with a deadline, so a test that
// goes wrong fails instead of hanging.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>

#include "door/transport.h"

namespace line_pairs {

inline constexpr int kPatienceMs = 3000;

struct FdPair {
  int door = -1;  // the end the transport is given
  int peer = -1;  // the caller's end, kept by the test
};

// A connected loopback TCP pair, as a BBS would hand over.
inline FdPair TcpPair() {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  listen(listener, 1);
  socklen_t len = sizeof addr;
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  FdPair pair;
  pair.peer = socket(AF_INET, SOCK_STREAM, 0);
  connect(pair.peer, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  pair.door = accept(listener, nullptr, nullptr);
  close(listener);
  return pair;
}

struct Pty {
  int master = -1;
  int slave = -1;
  std::string path;
};

inline Pty OpenPty() {
  Pty pty;
  char name[256] = {};
  openpty(&pty.master, &pty.slave, name, nullptr, nullptr);
  pty.path = name;
  return pty;
}

inline void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Reads until `count` bytes came or the descriptor stayed silent too long.
inline std::string ReadExactly(int fd, std::size_t count,
                               int patienceMs = kPatienceMs) {
  std::string got;
  while (got.size() < count) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, patienceMs) <= 0) break;
    char buffer[65536];
    std::size_t want = std::min(sizeof buffer, count - got.size());
    ssize_t n = read(fd, buffer, want);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

// True when the descriptor reads end of file (or fails) within the patience.
inline bool ReadsEndOfFile(int fd) {
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kPatienceMs) <= 0) return false;
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return true;
  }
}

// What the door reads from its line: waits on the transport's descriptor as
// the door does (and tells the line its wait ended), until `count` bytes came or the patience ran out.
inline std::string DoorReads(door::Transport& line, std::size_t count) {
  std::string got;
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::milliseconds(kPatienceMs);
  while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
    while (got.size() < count && line.DataWaiting()) {
      got += static_cast<char>(line.ReadByte());
    }
    if (got.size() >= count || line.InputFd() < 0) break;
    pollfd p{line.InputFd(), POLLIN, 0};
    poll(&p, 1, 50);
    line.WaitEnded();
  }
  return got;
}

// Sends text as the door does: written, then pushed before the next wait.
inline void DoorSends(door::Transport& line, std::string_view text) {
  line.SendText(text);
  line.Push();
}

// Waits, as the door's key wait would, until the carrier is found lost.
inline bool CarrierGoes(door::Transport& line) {
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::milliseconds(kPatienceMs);
  while (!line.CarrierLost()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (line.InputFd() >= 0) {
      pollfd p{line.InputFd(), POLLIN, 0};
      poll(&p, 1, 20);
      line.WaitEnded();
    }
  }
  return true;
}

}  // namespace line_pairs

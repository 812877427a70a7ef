// The telnet line when the caller's side stops taking bytes: protocol
// replies never split the door's doubled 0xFF bytes, and a peer that takes
// nothing at all for too long counts as gone instead of hanging the door.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "door/platform/telnet_transport.h"

namespace door::platform {
namespace {

struct SmallSocketPair {
  SmallSocketPair() {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    door = fds[0];
    peer = fds[1];
    int small = 4096;
    setsockopt(door, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  }
  ~SmallSocketPair() { close(peer); }
  int door;
  int peer;
};

// The door's data bytes in what the caller received, with every telnet
// command taken out; false when the stream does not parse.
bool DataOf(const std::string& wire, std::string& data) {
  for (size_t i = 0; i < wire.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(wire[i]);
    if (c != 255) {
      data += static_cast<char>(c);
      continue;
    }
    if (++i >= wire.size()) return false;
    unsigned char command = static_cast<unsigned char>(wire[i]);
    if (command == 255) {
      data += '\xFF';
    } else if (command >= 251 && command <= 254) {
      ++i;  // WILL, WONT, DO, DONT and their option
    } else {
      return false;
    }
  }
  return true;
}

TEST(TelnetStall, RepliesWaitUntilTheDoorsTextIsWhole) {
  SmallSocketPair sockets;
  TelnetTransport line(sockets.door, /*raw=*/false);
  line.Open(1, 0, 0);
  line.SetCarrierWatch(1);
  // One plain byte first, so writes that stop at even counts stop inside
  // a pair.
  const std::string text = "a" + std::string(200000, '\xFF');
  std::string wire;
  std::thread caller([&] {
    // The caller asks for options while the door's text is stuck half out,
    // then reads everything.
    for (unsigned char option : {24, 31, 39, 1}) {
      const char request[] = {'\xFF', '\xFD', static_cast<char>(option)};
      send(sockets.peer, request, sizeof request, MSG_NOSIGNAL);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    char buffer[8192];
    for (;;) {
      ssize_t n = recv(sockets.peer, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      wire.append(buffer, static_cast<size_t>(n));
    }
  });
  line.SendText(text);
  line.Push();
  line.DataWaiting();
  line.SendText("END");
  line.Push();
  line.Close();
  caller.join();
  std::string data;
  ASSERT_TRUE(DataOf(wire, data)) << "the stream does not parse as telnet";
  EXPECT_EQ(data, text + "END");
}

TEST(TelnetStall, APeerThatTakesNothingIsGoneAfterTheStallLimit) {
  SmallSocketPair sockets;
  TelnetTransport line(sockets.door, /*raw=*/true);
  line.Open(1, 0, 0);
  line.SetCarrierWatch(1);
  line.SetStallLimitNs(200'000'000);
  auto start = std::chrono::steady_clock::now();
  line.SendText(std::string(1 << 20, 'x'));
  line.Push();
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(line.CarrierLost());
  EXPECT_LT(waited, std::chrono::seconds(10)) << "the send hung on the peer";
}

}  // namespace
}  // namespace door::platform

// Fuzz target: what a telnet caller's client sends, through the real socket
// transport (the telnet filter, then the receive ring with its flow
// control, then the caller's terminal: optionally the UTF-8 decoder and
// the probe's cursor position reports taken out), delivered in reads split at
// arbitrary points while the door reads, flushes or waits in between.
//
// Input: one byte of line settings (flow control mode, raw, UTF-8, reports
// awaited), then
// steps: a byte whose low six bits give the length of the piece that
// follows (1 to 64 bytes, sent as one read) and whose top two bits say what
// the door does next (nothing, read everything, read one byte, flush).
//
// Split points must not matter: when nothing was flushed or lost to a full
// ring, the door reads exactly the keys that one filter and one caller's
// terminal make of the whole input at once (escape sequences read whole,
// cursor keys as NUL and a scan code, reports taken out).
//
// Nothing here may block: the caller's end is non-blocking and what the
// door answers is drained after every step of the door, so a door that
// stops reading (a full ring) or answers a flood of negotiations leaves the
// caller with bytes it cannot send, never a target that hangs.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "door/platform/telnet_filter.h"
#include "door/platform/telnet_transport.h"
#include "door/caller_terminal.h"
#include "door/receive_ring.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

struct LineSettings {
  int flowControl;
  bool raw;
  bool utf8;
  bool reports;
};

// Both ends of a connection: `door` is handed to the transport, which
// closes it; the caller's end is ours.
struct SocketPair {
  SocketPair() {
    int fds[2];
    fuzzing::Check(socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0, "socketpair");
    door = fds[0];
    caller = fds[1];
    fcntl(caller, F_SETFL, fcntl(caller, F_GETFL) | O_NONBLOCK);
  }
  ~SocketPair() { close(caller); }
  int door;
  int caller;
};

// Throws away what the door sent the caller, so its socket never fills.
void DropReplies(int fd) {
  char buffer[4096];
  while (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
  }
}

// Sends what the socket takes, letting the door read between tries; false
// when the door has stopped reading and the rest cannot go.
bool SendAll(int fd, std::string_view bytes, door::Transport& line) {
  for (int tries = 0; !bytes.empty();) {
    ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      tries = 0;
      continue;
    }
    fuzzing::Check(errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK,
                   "the caller's bytes go out");
    if (errno == EINTR) continue;
    if (++tries > 8) return false;
    line.DataWaiting();
    DropReplies(fd);
  }
  return true;
}

void ReadAll(door::CallerTerminal& line, std::string& read) {
  while (line.DataWaiting()) read += line.ReadKey();
}

// The whole input in one piece, for a caller's terminal of reference.
class WholeLine final : public door::Transport {
 public:
  explicit WholeLine(std::string bytes) : bytes_(std::move(bytes)) {}
  void Open(int, int, int) override {}
  void Close() override {}
  void SetCarrierWatch(int) override {}
  void Flush() override {}
  bool DataWaiting() override { return at_ < bytes_.size(); }
  int ReadByte() override { return static_cast<unsigned char>(bytes_[at_++]); }
  void SendText(std::string_view) override {}
  bool CarrierLost() override { return false; }
  void SetDtr(bool) override {}
  int InputFd() const override { return -1; }
  bool Remote() const override { return true; }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

// What the door must read of `wire` when no byte was flushed or lost.
std::string Expected(std::string_view wire, const LineSettings& settings) {
  std::string data;
  if (settings.raw) {
    data = wire;
  } else {
    door::platform::TelnetFilter filter;
    std::string replies;
    filter.Receive({reinterpret_cast<const unsigned char*>(wire.data()), wire.size()},
                   data, replies);
  }
  std::string kept;
  for (char c : data) {
    auto byte = static_cast<unsigned char>(c);
    if (!door::platform::UsesXonXoff(settings.flowControl) ||
        (byte != door::kXon && byte != door::kXoff)) {
      kept += c;
    }
  }
  WholeLine whole(kept);
  door::CallerTerminal terminal(whole);
  terminal.SetUtf8(settings.utf8);
  if (settings.reports) terminal.ExpectReports(3);
  std::string keys;
  ReadAll(terminal, keys);
  terminal.Advance(0);  // the window starts
  terminal.Advance(door::CallerTerminal::kEscapeWindowNs);
  ReadAll(terminal, keys);
  return keys;
}

// The telnet line and the caller's terminal over it, as the door has them.
struct Line {
  Line(int socket, const LineSettings& settings)
      : telnet(socket, settings.raw), terminal(telnet) {
    terminal.SetUtf8(settings.utf8);
    if (settings.reports) terminal.ExpectReports(3);
  }
  door::platform::TelnetTransport telnet;
  door::CallerTerminal terminal;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::FuzzInput input(data, size);
  uint8_t header = input.Byte();
  const LineSettings settings{header & 3, (header & 4) != 0, (header & 8) != 0,
                              (header & 16) != 0};

  SocketPair sockets;
  Line both(sockets.door, settings);
  door::CallerTerminal* line = &both.terminal;
  line->Open(1, 0, settings.flowControl);
  line->SetCarrierWatch(1);

  std::string wire, read;
  bool flushed = false;
  bool stalled = false;  // the door stopped reading before all was sent
  while (!input.empty()) {
    uint8_t step = input.Byte();
    std::string_view piece = input.Bytes((step & 0x3F) + 1u);
    wire += piece;
    if (!SendAll(sockets.caller, piece, *line)) {
      stalled = true;
      break;
    }
    line->WaitEnded();    // as the door's poll would say: bytes came
    line->DataWaiting();  // this piece is one read
    DropReplies(sockets.caller);
    switch (step >> 6) {
      case 1: ReadAll(*line, read); break;
      case 2: read += line->ReadKey(); break;
      case 3: line->Flush(); flushed = true; break;
      default: break;
    }
    DropReplies(sockets.caller);
  }
  line->WaitEnded();
  ReadAll(*line, read);
  // Nothing followed in time: a sequence begun is decided.
  line->Advance(0);
  line->Advance(door::CallerTerminal::kEscapeWindowNs);
  ReadAll(*line, read);
  fuzzing::Check(line->DeadlineNs() == door::kNoDeadline, "nothing stays pending");
  fuzzing::Check(!line->CarrierLost(), "an open connection keeps its carrier");

  if (!flushed && !stalled && wire.size() <= door::ReceiveRing::kSize) {
    fuzzing::Check(read == Expected(wire, settings),
                   "split points change nothing the door reads");
  }

  shutdown(sockets.caller, SHUT_WR);
  line->WaitEnded();  // the poll wakes for the end of the connection too
  ReadAll(*line, read);
  fuzzing::Check(line->CarrierLost(), "a closed connection is a lost carrier");
  line->TakeReports();
  line->Close();
  return 0;
}

// Output on every real line: a slow reader gets every byte, and a reader
// that stops reading and then goes away never hangs the door.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#include "door/platform/serial_transport.h"
#include "door/platform/stdio_transport.h"
#include "door/platform/telnet_transport.h"
#include "tests/door/line_pairs.h"

namespace door::platform {
namespace {

using line_pairs::ReadExactly;

// One real line with the caller's end held by the test.
struct Line {
  std::unique_ptr<DescriptorLine> door;
  int callerReads = -1;
  std::vector<int> callerEnds;  // closing them all is the caller leaving
  std::size_t greeting = 0;     // protocol bytes before the door's text
};

Line Telnet() {
  line_pairs::FdPair pair = line_pairs::TcpPair();
  int small = 16 * 1024;
  setsockopt(pair.door, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  setsockopt(pair.peer, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  return {std::make_unique<TelnetTransport>(pair.door, false), pair.peer,
          {pair.peer}, 12};
}

Line Serial() {
  line_pairs::Pty pty = line_pairs::OpenPty();
  Line line{std::make_unique<SerialTransport>(pty.path), pty.master,
            {pty.master}, 0};
  close(pty.slave);
  return line;
}

Line Stdio() {
  int in[2], out[2];
  pipe(in);
  pipe(out);
  return {std::make_unique<StdioTransport>(in[0], out[1]), out[0],
          {in[1], out[0]}, 0};
}

struct Kind {
  const char* name;
  Line (*make)();
};

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

class EveryLine : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    line_ = GetParam().make();
    line_.door->Open(1, 0, 0);
    line_.door->SetCarrierWatch(1);
    ReadExactly(line_.callerReads, line_.greeting);
  }
  void TearDown() override {
    line_.door.reset();
    CallerLeaves();
  }
  void CallerLeaves() {
    for (int fd : line_.callerEnds) close(fd);
    line_.callerEnds.clear();
  }
  // Runs the door's send on its own thread; false if it does not return.
  static bool Returns(std::future<void>& send) {
    if (send.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
      return true;
    }
    // The sending thread is stuck on the line: nothing can be unwound.
    std::fputs("the door hung on a dead line\n", stderr);
    std::abort();
  }

  Line line_;
};

TEST_P(EveryLine, ASlowReaderGetsEveryByte) {
  std::string text(1 << 20, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  auto send = std::async(std::launch::async, [&] { line_pairs::DoorSends(*line_.door, text); });
  std::string got;
  while (got.size() < text.size()) {
    std::string piece = ReadExactly(line_.callerReads, 4096);
    if (piece.empty()) break;
    got += piece;
  }
  ASSERT_TRUE(Returns(send));
  EXPECT_EQ(got.size(), text.size());
  EXPECT_TRUE(got == text);
  EXPECT_FALSE(line_.door->CarrierLost());
}

TEST_P(EveryLine, AReaderThatStopsDoesNotKeepTheDoorFromEnding) {
  std::atomic<bool> stop{false};
  line_.door->GiveUpWaitsWhen([&] { return stop.load(); });
  std::string text(8 << 20, 'x');
  auto send = std::async(std::launch::async, [&] { line_.door->SendText(text); });
  // The caller stops reading once the text has begun to arrive, and stays.
  pollfd p{line_.callerReads, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, line_pairs::kPatienceMs), 1);
  stop = true;  // a stop signal came
  ASSERT_TRUE(Returns(send));
  EXPECT_FALSE(line_.door->CarrierLost());
}

TEST_P(EveryLine, AReaderThatStopsAndLeavesNeverHangsTheDoor) {
  std::string text(8 << 20, 'x');
  auto send = std::async(std::launch::async, [&] { line_pairs::DoorSends(*line_.door, text); });
  // The caller stops reading once the text has begun to arrive...
  pollfd p{line_.callerReads, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, line_pairs::kPatienceMs), 1);
  // ...and then hangs up while the door still has megabytes to send.
  CallerLeaves();
  ASSERT_TRUE(Returns(send));
  EXPECT_TRUE(line_.door->CarrierLost());
  line_pairs::DoorSends(*line_.door, text);  // a dead line drops the next text at once
}

INSTANTIATE_TEST_SUITE_P(
    Lines, EveryLine,
    ::testing::Values(Kind{"Telnet", &Telnet}, Kind{"Serial", &Serial},
                      Kind{"Stdio", &Stdio}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace door::platform

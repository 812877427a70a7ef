// Choosing the caller's line from the drop file and the command line.
#include "door/platform/make_transport.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

#include "door/platform/serial_transport.h"
#include "door/platform/stdio_transport.h"
#include "door/platform/telnet_transport.h"

namespace door::platform {
namespace {

// The line classes the tests tell apart; kLocal stands for whatever is none of the other three.
enum class Kind { kLocal, kSerial, kTelnet, kStdio };

// Tries each remote class in turn by its runtime type. A class not listed here comes out as
// kLocal, so a new kind of line needs its own cast.
Kind KindOf(Transport& line) {
  if (dynamic_cast<SerialTransport*>(&line)) return Kind::kSerial;
  if (dynamic_cast<TelnetTransport*>(&line)) return Kind::kTelnet;
  if (dynamic_cast<StdioTransport*>(&line)) return Kind::kStdio;
  return Kind::kLocal;
}

// Starts from default options, so a case names only the fields it changes and the defaults decide
// the rest.
LineOptions With(const std::function<void(LineOptions&)>& set) {
  LineOptions options;
  set(options);
  return options;
}

TEST(MakeTransport, CommandLineLinesWinOverTheDropFile) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  // Socket cases pass on a dup of this descriptor, so it stays open from case to case whatever a
  // line does with its copy.
  const int socket = pair[0];
  struct Case {
    const char* what;
    std::function<void(LineOptions&)> set;
    Kind kind;
  } cases[] = {
      {"comm port 0 alone", [](LineOptions&) {}, Kind::kLocal},
      {"comm port 0 with a device",
       [](LineOptions& o) { o.device = "/dev/ttyUSB0"; }, Kind::kLocal},
      {"comm port 2", [](LineOptions& o) { o.commPort = 2; }, Kind::kSerial},
      {"--stdio over comm port 2",
       [](LineOptions& o) { o.commPort = 2; o.stdio = true; }, Kind::kStdio},
      {"--stdio on a local drop file",
       [](LineOptions& o) { o.stdio = true; }, Kind::kStdio},
      {"--socket over comm port 1",
       [&](LineOptions& o) { o.commPort = 1; o.socketFd = dup(socket); },
       Kind::kTelnet},
      {"--socket over --stdio",
       [&](LineOptions& o) { o.stdio = true; o.socketFd = dup(socket); },
       Kind::kTelnet},
      {"DOOR32.SYS telnet",
       [&](LineOptions& o) {
         // A com port is set as well, to show that comm type 2 wins over it.
         o.commPort = 7;
         o.door32CommType = 2;
         o.door32Handle = dup(socket);
       },
       Kind::kTelnet},
      {"DOOR32.SYS serial",
       [](LineOptions& o) {
         o.commPort = 3;
         o.door32CommType = 1;
         // A handle alone must not make the line telnet: with comm type 1 the answer is still
         // serial.
         o.door32Handle = 3;
       },
       Kind::kSerial},
      {"DOOR32.SYS local", [](LineOptions& o) { o.door32CommType = 0; },
       Kind::kLocal},
  };
  for (const Case& c : cases) {
    // The case's function runs here, not when the table is built, so each dup is made just before
    // its line.
    std::unique_ptr<Transport> line = MakeTransport(With(c.set));
    EXPECT_EQ(KindOf(*line), c.kind) << c.what;
    EXPECT_EQ(line->Remote(), c.kind != Kind::kLocal) << c.what;
    // Only a modem needs the pause after a lost carrier.
    EXPECT_EQ(line->SettlesAfterLostCarrier(), c.kind == Kind::kSerial) << c.what;
  }
  close(pair[0]);
  close(pair[1]);
}

TEST(MakeTransport, TheSerialLineIsTheNamedDeviceOrTheComPortsTty) {
  auto usual = MakeTransport(With([](LineOptions& o) { o.commPort = 2; }));
  // Com ports count from 1 and the ttyS devices from 0, so port 2 is ttyS1. The reference cast
  // throws if the line is not serial, which fails the test.
  EXPECT_EQ(dynamic_cast<SerialTransport&>(*usual).path(), "/dev/ttyS1");
  auto named = MakeTransport(With([](LineOptions& o) {
    o.commPort = 2;
    o.device = "/dev/ttyUSB0";
  }));
  EXPECT_EQ(dynamic_cast<SerialTransport&>(*named).path(), "/dev/ttyUSB0");
}

// UTF-8 is the door's business (its CallerTerminal): the line is the same.
TEST(MakeTransport, Utf8LeavesTheLineAsItIs) {
  // Checked once with a com port and once without, so the flag can neither replace a serial line
  // nor make a local one remote.
  auto remote = MakeTransport(With([](LineOptions& o) {
    o.commPort = 1;
    o.utf8 = true;
  }));
  EXPECT_EQ(KindOf(*remote), Kind::kSerial);
  EXPECT_TRUE(remote->SettlesAfterLostCarrier());
  auto local = MakeTransport(With([](LineOptions& o) { o.utf8 = true; }));
  EXPECT_EQ(KindOf(*local), Kind::kLocal);
  EXPECT_FALSE(local->Remote());
}

}  // namespace
}  // namespace door::platform

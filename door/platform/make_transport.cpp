// The factory of the caller's line.
#include "door/platform/make_transport.h"

#include "door/platform/serial_transport.h"
#include "door/platform/stdio_transport.h"
#include "door/platform/telnet_transport.h"

namespace door::platform {
namespace {

// Puts the stop check on a line while its own type is still known; the return then converts it to
// Transport.
template <class Line>
std::unique_ptr<Transport> Stoppable(std::unique_ptr<Line> line, const LineOptions& options) {
  line->GiveUpWaitsWhen(options.stopRequested);
  return line;
}

// The first match wins, and LineName repeats these tests in the same order, so change both
// together.
std::unique_ptr<Transport> RealLine(const LineOptions& options) {
  if (options.socketFd >= 0) {
    return Stoppable(std::make_unique<TelnetTransport>(options.socketFd, options.raw),
                     options);
  }
  if (options.stdio) {
    auto line = std::make_unique<StdioTransport>();
    // Must come before Stoppable, which gives back a plain Transport.
    line->WatchHangUpSignal(options.hangUpFlag);
    return Stoppable(std::move(line), options);
  }
  if (options.door32CommType == kDoor32Telnet) {
    return Stoppable(std::make_unique<TelnetTransport>(options.door32Handle, options.raw),
                     options);
  }
  // DOOR32.SYS types 0 and 1 get this far too, judged by commPort alone; with port 0 even a named
  // device is ignored.
  if (options.commPort == 0) return nullptr;
  return Stoppable(std::make_unique<SerialTransport>(
                       SerialDevicePath(options.commPort, options.device)),
                   options);
}

}  // namespace

std::string LineName(const LineOptions& options) {
  std::string name;
  // Changes the name only: RealLine never reads connectedTo.
  if (!options.connectedTo.empty()) {
    name = "connection to " + options.connectedTo;
  } else if (options.socketFd >= 0) {
    name = (options.raw ? "plain socket " : "telnet socket ") + std::to_string(options.socketFd);
  } else if (options.stdio) {
    name = "standard I/O";
  } else if (options.door32CommType == kDoor32Telnet) {
    name = (options.raw ? "plain socket " : "telnet socket ") +
           std::to_string(options.door32Handle) + " from DOOR32.SYS";
  } else if (options.commPort == 0) {
    // Returns at once, so a local call never gets the UTF-8 suffix.
    return "local";
  } else {
    name = "serial line " + SerialDevicePath(options.commPort, options.device);
  }
  return options.utf8 ? name + ", UTF-8" : name;
}

std::unique_ptr<Transport> MakeTransport(const LineOptions& options) {
  std::unique_ptr<Transport> line = RealLine(options);
  // Null means no line was chosen; a tty that fails to open does so later, in Open, and never
  // turns into a local call.
  if (!line) return std::make_unique<LocalTransport>();
  return line;
}

}  // namespace door::platform

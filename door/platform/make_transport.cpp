// The factory of the caller's line.
#include "door/platform/make_transport.h"

#include "door/platform/serial_transport.h"
#include "door/platform/stdio_transport.h"
#include "door/platform/telnet_transport.h"
#include "door/platform/utf8_transport.h"

namespace door::platform {
namespace {

template <class Line>
std::unique_ptr<Transport> Stoppable(std::unique_ptr<Line> line, const LineOptions& options) {
  line->GiveUpWaitsWhen(options.stopRequested);
  return line;
}

std::unique_ptr<Transport> RealLine(const LineOptions& options) {
  if (options.socketFd >= 0) {
    return Stoppable(std::make_unique<TelnetTransport>(options.socketFd, options.raw),
                     options);
  }
  if (options.stdio) {
    auto line = std::make_unique<StdioTransport>();
    line->WatchHangUpSignal(options.hangUpFlag);
    return Stoppable(std::move(line), options);
  }
  if (options.door32CommType == kDoor32Telnet) {
    return Stoppable(std::make_unique<TelnetTransport>(options.door32Handle, options.raw),
                     options);
  }
  if (options.commPort == 0) return nullptr;
  return Stoppable(std::make_unique<SerialTransport>(
                       SerialDevicePath(options.commPort, options.device)),
                   options);
}

}  // namespace

std::unique_ptr<Transport> MakeTransport(const LineOptions& options) {
  std::unique_ptr<Transport> line = RealLine(options);
  if (!line) return std::make_unique<LocalTransport>();
  if (options.utf8) return std::make_unique<Utf8Transport>(std::move(line));
  return line;
}

}  // namespace door::platform

// Choosing the caller's line at start-up from the ways a BBS hands a caller
// to the door: the drop file's comm port (a serial tty), DOOR32.SYS's telnet
// socket handle, or the command line's --socket FD and --stdio, which win
// over whatever the drop file names. Comm port 0 and nothing else is a
// local call.
#pragma once

#include <csignal>
#include <functional>
#include <memory>
#include <string>

#include "door/transport.h"

namespace door::platform {

inline constexpr int kDoor32Telnet = 2;

struct LineOptions {
  int commPort = 0;         // the drop file's comm port; 0 for a local call
  bool stdio = false;       // --stdio
  int socketFd = -1;        // --socket FD; -1 when not given
  std::string device;       // --device PATH; empty for /dev/ttyS<N-1>
  bool raw = false;         // --raw: a socket without the telnet layer
  bool utf8 = false;        // --utf8: the caller's terminal speaks UTF-8 (the
                            // door's CallerTerminal sends it; named here)
  std::string connectedTo;  // --connect: the board's HOST:PORT, whose
                            // connection socketFd is
  int door32CommType = -1;  // DOOR32.SYS line 1 (0 local, 1 serial, 2
                            // telnet); -1 without a DOOR32.SYS
  int door32Handle = -1;    // DOOR32.SYS line 2: the comm or socket handle
  // Set by the program's SIGHUP handler; watched on a standard I/O line.
  const volatile std::sig_atomic_t* hangUpFlag = nullptr;
  // True once a stop signal asks the door to end: a send held up by the
  // caller gives up then.
  std::function<bool()> stopRequested;
};

// The caller's line, not yet opened: the door opens it in its start-up.
std::unique_ptr<Transport> MakeTransport(const LineOptions& options);

// What MakeTransport makes of `options`, in the sysop's words: "standard
// I/O", "telnet socket 5", "serial line /dev/ttyS0", "local".
std::string LineName(const LineOptions& options);

}  // namespace door::platform

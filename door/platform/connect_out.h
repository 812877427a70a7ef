// The door's side of a board that waits for the door to call back: a TCP
// connection to the board's listening port, opened before the call starts.
// The caller's bytes then travel on it as they are, with no telnet.
#pragma once

#include <string>

namespace door::platform {

// A connected socket to `host` (an IPv4 or IPv6 address, or "localhost")
// at `port`, or -1 with `error` saying why. Waits at most `timeoutMs`.
int ConnectToPort(const std::string& host, int port, std::string& error,
                  int timeoutMs = 10000);

}  // namespace door::platform

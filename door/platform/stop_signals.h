// SIGTERM, SIGHUP, SIGINT and SIGQUIT ask the door to end the call: the handler
// only notes the request and wakes the door's waits through a pipe; the
// door then leaves through DoorExit, which restores the terminal.
#pragma once

#include <csignal>

namespace door {

class StopSignals {
 public:
  // Installs the handlers. Ignores SIGPIPE, so a dead line is noticed by
  // its writes, and SIGXFSZ, so a write past the sysop's file-size limit
  // fails and is reported instead of killing the door in the middle of a
  // save. One instance per program.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Readable once a request has come.
  int fd() const;
  // SIGTERM, SIGINT or SIGQUIT came, or SIGHUP while `hangUpEndsCall`.
  bool requested(bool hangUpEndsCall = true) const;
  // Set once SIGHUP came: the caller's line on standard I/O is gone.
  const volatile std::sig_atomic_t* hangUpFlag() const;
  // The signal that asked, 0 when none.
  int signal() const;
};

}  // namespace door

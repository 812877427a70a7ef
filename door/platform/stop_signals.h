// SIGTERM, SIGHUP and SIGINT ask the door to end the call: the handler
// only notes the request and wakes the door's waits through a pipe; the
// door then leaves through DoorExit, which restores the terminal.
#pragma once

namespace door {

class StopSignals {
 public:
  // Installs the handlers (and ignores SIGPIPE, so a dead line is noticed
  // by its writes, not by a signal). One instance per program.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Readable once a request has come.
  int fd() const;
  bool requested() const;
  // The signal that asked, 0 when none.
  int signal() const;
};

}  // namespace door

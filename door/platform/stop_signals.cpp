// The stop signals. A signal handler can only touch objects of static
// storage, so the request flag and the wake-up pipe live here, in this one
// file, and nowhere else in the program.
#include "door/platform/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace door {

namespace {
volatile sig_atomic_t requestedSignal = 0;
volatile sig_atomic_t hangUp = 0;
int wakePipe[2] = {-1, -1};

void OnStopSignal(int number) {
  if (number == SIGHUP) {
    hangUp = 1;
  } else {
    requestedSignal = number;
  }
  if (wakePipe[1] >= 0) {
    char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(wakePipe[1], &byte, 1);
  }
}
}  // namespace

StopSignals::StopSignals() {
  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    wakePipe[0] = wakePipe[1] = -1;
  }
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // SIGQUIT is Ctrl-\ on the sysop's keyboard: it ends the call the same
  // way, never with a core dump and the terminal left raw.
  for (int number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaction(number, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

StopSignals::~StopSignals() {
  for (int number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) ::signal(number, SIG_DFL);
  for (int& end : wakePipe) {
    if (end >= 0) close(end);
    end = -1;
  }
}

int StopSignals::fd() const { return wakePipe[0]; }
bool StopSignals::requested(bool hangUpEndsCall) const {
  return requestedSignal != 0 || (hangUpEndsCall && hangUp != 0);
}
const volatile std::sig_atomic_t* StopSignals::hangUpFlag() const { return &hangUp; }
int StopSignals::signal() const { return hangUp != 0 ? SIGHUP : requestedSignal; }

}  // namespace door

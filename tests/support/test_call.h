// A whole call on fakes: a Door over the virtual clock, a scripted caller
// and a recording console, started with the tables start-up builds.
#pragma once

#include <functional>
#include <string>

#include "app/call_texts.h"
#include "door/door.h"
#include "tests/support/fakes.h"

namespace testing_support {

// Call texts of a remote ANSI caller on comm port 1.
app::CallTexts RemoteCaller(std::string name = "Joe Caller",
                            std::string minutes = "60");

class TestCall {
 public:
  // A remote call when `remote`, else a local call without a line.
  explicit TestCall(bool remote = true);

  // DoorInit with the tables for these texts (ANSI colours when ansiFlag
  // is "1").
  void Start(const app::CallTexts& texts);
  // Runs the body; returns the exit status when the call ended through
  // DoorExit, or -1 when the body returned.
  int Run(const std::function<void(door::Door&)>& body);

  VirtualClock clock;
  ScriptedCaller caller;
  RecordingConsole console;
  door::Door door;
  // The caller's screen and the local screen.
  Screen& screen() { return caller.screen(); }
  Screen& local() { return console.screen(); }
  // Door seconds since the start of the program.
  int64_t doorSeconds() { return door::DoorSecondsAt(clock.NowNs()); }
};

}  // namespace testing_support

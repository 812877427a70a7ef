// Calls of the real ballgame driven by steps: keys to type and the text
// that shows they have done their work. A local call puts the door on a
// pseudo-terminal; a watched remote call adds a telnet caller on a socket,
// the way a board runs a door with the sysop looking on.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/game_dir.h"
#include "tests/e2e/remote_caller.h"
#include "tests/support/pty_session.h"
#include "tests/support/screen.h"

namespace testing_support {

// A door clock twenty times as fast and a fixed seed.
inline const std::vector<std::string> kFastClock = {"BALLGAME_CLOCK_RATE=20",
                                                    "BALLGAME_SEED=7"};

// Who types a step's keys: the caller on the line or the sysop at the
// door's own terminal.
enum class Side { kCaller, kSysop };

// How often a step types its keys again while its text has not shown: for
// screens that drop keys typed ahead (kAgain, long against the door's answer
// to a key, so that no second key is in flight when the awaited screen
// comes) and for playing on until something happens in a game (kPlayOn:
// keys typed while a play message shows are dropped anyway).
inline constexpr std::chrono::milliseconds kOnce{0};
inline constexpr std::chrono::milliseconds kAgain{80};
inline constexpr std::chrono::milliseconds kPlayOn{3};

// Keys that lead to a point of the call, and the text on the screen that
// shows the point is reached.
struct Step {
  std::string keys;
  std::string waitFor;
  std::chrono::milliseconds retype = kOnce;
  Side side = Side::kCaller;
};

// A running call that steps are taken on.
class DrivenCall {
 public:
  virtual ~DrivenCall() = default;
  virtual void Type(Side side, const std::string& keys) = 0;
  // Takes in what the door sends within `timeoutMs`; true when something
  // came.
  virtual bool Pump(int timeoutMs) = 0;
  // The screen whose text the steps wait for.
  virtual const Screen& Seen() = 0;

  // Takes the steps in turn; the text of the first one that did not show
  // within a minute, "" when all were reached.
  std::string ReachAll(const std::vector<Step>& steps);
};

// Steps taken a little at a time, so that something else (a tracer) can
// run between the pieces.
class Script {
 public:
  Script(DrivenCall& call, std::vector<Step> steps) : call_(call), steps_(std::move(steps)) {}

  // Types what is due, takes in what the door sends within `pumpMs` and
  // moves past a reached step. True once every step is reached.
  bool Tick(int pumpMs);

  bool done() const { return next_ == steps_.size(); }
  bool failed() const { return failed_; }
  // The text of the step that failed, "" while none has.
  std::string missed() const { return failed_ ? steps_[next_].waitFor : ""; }

 private:
  DrivenCall& call_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  bool started_ = false;
  bool looked_ = false;
  bool failed_ = false;
  std::chrono::steady_clock::time_point giveUp_, typeAt_;
};

// A local call: the sysop plays at the door's own terminal.
class LocalCall final : public DrivenCall {
 public:
  explicit LocalCall(const GameDir& dir, const std::vector<std::string>& env = kFastClock,
                     const std::function<void()>& inChild = {});

  void Type(Side, const std::string& keys) override { door_.Type(keys); }
  bool Pump(int timeoutMs) override { return door_.Pump(timeoutMs); }
  const Screen& Seen() override { return door_.screen(); }
  PtySession& door() { return door_; }

 private:
  PtySession door_;
};

// A remote call with the sysop watching: the door on a pseudo-terminal
// (the sysop's screen and keys) and the caller on a telnet socket handed
// over as descriptor 3, "Telnet Tester" unless `dorinfo` names another.
// Steps wait for the caller's screen.
class WatchedRemoteCall final : public DrivenCall {
 public:
  explicit WatchedRemoteCall(const GameDir& dir,
                             const std::vector<std::string>& env = kFastClock,
                             const std::function<void()>& inChild = {},
                             const std::string& dorinfo = RemoteDorinfo("COM1"));

  void Type(Side side, const std::string& keys) override;
  bool Pump(int timeoutMs) override;
  const Screen& Seen() override { return caller_.screen(); }

  PtySession& sysop() { return sysop_; }
  CallerEnd& caller() { return caller_; }

 private:
  static std::pair<int, int> OpenLine(const GameDir& dir, const std::string& dorinfo);

  std::pair<int, int> line_;
  PtySession sysop_;
  CallerEnd caller_;
};

}  // namespace testing_support

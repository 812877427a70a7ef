// Steps, scripts and the two kinds of driven call.
#include "tests/e2e/driven_call.h"

#include <unistd.h>

namespace testing_support {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

std::string DrivenCall::ReachAll(const std::vector<Step>& steps) {
  Script script(*this, steps);
  // The empty body does not spin: Tick itself waits for output, up to 20 ms a turn.
  while (!script.Tick(20) && !script.failed()) {
  }
  return script.missed();
}

bool Script::Tick(int pumpMs) {
  if (done() || failed_) return done();
  const Step& step = steps_[next_];
  auto now = steady_clock::now();
  if (!started_) {
    started_ = true;
    // Each step gets its own minute, counted from the first Tick that works on it.
    giveUp_ = now + milliseconds(60000);
    typeAt_ = now;
  }
  if (!step.keys.empty() && now >= typeAt_) {
    call_.Type(step.side, step.keys);
    // kOnce is zero, so it would mean typing on every Tick; putting the next typing off to giveUp_
    // prevents that.
    typeAt_ = step.retype == kOnce ? giveUp_ : now + step.retype;
  }
  // The screen is read again only when something new came: reading it is
  // slow against a door held at every system call.
  bool fresh = call_.Pump(pumpMs) || !looked_;
  looked_ = true;
  if (fresh && call_.Seen().Contains(step.waitFor)) {
    ++next_;
    started_ = false;
    looked_ = false;
  } else if (steady_clock::now() > giveUp_) {
    failed_ = true;
  }
  return done();
}

LocalCall::LocalCall(const GameDir& dir, const std::vector<std::string>& env,
                     const std::function<void()>& inChild)
    : door_(dir.ballgame(), {}, dir.path().string(), env, inChild) {}

WatchedRemoteCall::WatchedRemoteCall(const GameDir& dir, const std::vector<std::string>& env,
                                     const std::function<void()>& inChild,
                                     const std::string& dorinfo)
    : line_(OpenLine(dir, dorinfo)),
      sysop_(dir.ballgame(), {"--socket", "3", "DORINFO1.DEF"}, dir.path().string(), env,
             [door = line_.first, inChild] {
               // Runs in the child before `inChild`, giving the line the number that --socket
               // names.
               dup2(door, 3);
               if (inChild) inChild();
             }),
      caller_(line_.second, /*telnet=*/true) {
  // With this copy left open, the caller would not see the line end when the door exits.
  close(line_.first);
}

// Called to initialise line_, which is declared before sysop_, so the file is written before the
// door starts.
std::pair<int, int> WatchedRemoteCall::OpenLine(const GameDir& dir, const std::string& dorinfo) {
  dir.Write("DORINFO1.DEF", dorinfo);
  return TcpPair();
}

void WatchedRemoteCall::Type(Side side, const std::string& keys) {
  if (side == Side::kCaller) {
    caller_.Type(keys);
  } else {
    sysop_.Type(keys);
  }
}

bool WatchedRemoteCall::Pump(int timeoutMs) {
  // Kept in a variable so that the sysop's terminal is drained too, even when the caller's side
  // had output.
  bool came = caller_.Pump(timeoutMs);
  return sysop_.Pump(0) || came;
}

}  // namespace testing_support

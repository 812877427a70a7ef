// Runs a real program on a pseudo-terminal, the way a sysop runs the door
// in a terminal window: what it draws goes into a 25-row screen model, keys
// are typed into it, and the terminal's settings can be compared before and
// after the run.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/screen.h"

namespace testing_support {

class PtySession {
 public:
  // Starts `program` with `args` in directory `dir`, with extra environment
  // entries ("NAME=value"). `inChild` runs in the child just before the
  // program starts (to hand it a line on descriptor 3, set a limit, ...).
  PtySession(const std::string& program, const std::vector<std::string>& args,
             const std::string& dir, const std::vector<std::string>& env = {},
             const std::function<void()>& inChild = {});
  ~PtySession();

  // Reads what the program draws until `text` shows on the screen or the
  // time runs out; true when it showed.
  bool WaitFor(const std::string& text,
               std::chrono::milliseconds limit = std::chrono::seconds(20));
  // Reads until the program ends; its exit status, or -1 on time-out.
  int WaitExit(std::chrono::milliseconds limit = std::chrono::seconds(20));
  // Takes in whatever the program draws within `timeoutMs`; true when
  // something came.
  bool Pump(int timeoutMs) { return ReadAvailable(timeoutMs); }
  void Type(const std::string& bytes);
  void Kill(int signal);
  // Closes the terminal the way a sysop closes its window: the program
  // gets SIGHUP and its terminal fails. Nothing more is read after it.
  void CloseTerminal();
  pid_t pid() const { return pid_; }

  Screen& screen() { return screen_; }
  const std::string& output() const { return output_; }
  // The terminal's settings when the session began and as they are now.
  const termios& settingsBefore() const { return before_; }
  termios SettingsNow() const;

 private:
  bool ReadAvailable(int timeoutMs);

  int master_ = -1;
  int slave_ = -1;  // kept open so the settings can be read after the end
  pid_t pid_ = -1;
  int status_ = -1;
  termios before_{};
  Screen screen_{25, 80};
  std::string output_;
};

// True when two terminal settings are the same in every field that matters.
bool SameSettings(const termios& a, const termios& b);

}  // namespace testing_support

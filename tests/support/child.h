// Running a piece of a test in a forked child process, for what must happen
// in another process (file locks, concurrent writers) or must not touch the
// test process (resource limits). The child's result is its exit status.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>

namespace testing_support {

// Forks; the child runs `body` and ends with its result (99 when it throws).
inline pid_t StartChild(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int result = 99;
    try {
      result = body();
    } catch (...) {
    }
    ::_exit(result);
  }
  return pid;
}

// The exit status of a child from StartChild, or -1 when it did not exit.
inline int WaitChild(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int RunInChild(const std::function<int()>& body) { return WaitChild(StartChild(body)); }

}  // namespace testing_support

// Holding a running child program at a chosen record write, for tests that
// must kill it at an exact step of a save rather than at a moment that is
// almost always before or after it: a save of a few dozen record writes is
// over in microseconds. The child is traced with ptrace from the moment the
// tracer is made; its pwrite calls are counted as they begin.
#pragma once

#include <sys/types.h>

#include <functional>

namespace testing_support {

class WriteTracer {
 public:
  // Takes hold of `pid`, a child of this process, and stops it. ok() is
  // false when the system does not allow tracing.
  explicit WriteTracer(pid_t pid);
  ~WriteTracer();
  WriteTracer(const WriteTracer&) = delete;
  WriteTracer& operator=(const WriteTracer&) = delete;

  bool ok() const { return held_; }

  // Lets the child run until it begins its `n`-th pwrite since the tracer
  // was made (true: it is held there, the write not yet done), or until
  // `done` turns true (false: it is held wherever it was). `idle` runs
  // while the child runs, e.g. to read what it draws.
  bool RunToWrite(int n, const std::function<bool()>& done,
                  const std::function<void()>& idle);
  // The pwrite calls begun so far.
  int writes() const { return writes_; }
  // Lets the held child go on, no longer traced.
  void Release();

 private:
  bool Hold();

  pid_t pid_;
  bool held_ = false;
  bool traced_ = false;
  int writes_ = 0;
};

}  // namespace testing_support

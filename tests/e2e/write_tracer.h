// Holding a running child program at a chosen record write, for tests that
// must kill it at an exact step of a save rather than at a moment that is
// almost always before or after it: a save of a few dozen record writes is
// over in microseconds. The child is traced with ptrace from the moment the
// tracer is made; its pwrite calls are counted as they begin. On request
// it also keeps the calls that decide what a power cut leaves on the disk
// (writes, syncs, renames, unlinks), each with the file it names.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// One call of the child on a file: "write" (pwrite, write, ftruncate),
// "sync" (fsync, fdatasync; `path` is a directory when one is synced),
// "rename" (`path` to `to`), "link" (`to` made a name of `path`) or
// "unlink"; a rename, link or unlink that failed is left out. Paths are
// absolute, as the child resolves them.
struct FileCall {
  std::string call;
  std::string path;
  std::string to;
};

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
  // Keeps every FileCall the child begins from now on.
  void KeepFileCalls() { keepCalls_ = true; }
  // From now on RunToWrite and writes() count every FileCall the child
  // begins (each call that changes a file or a name), not its pwrites
  // alone; they are kept too.
  void CountFileCalls() { keepCalls_ = countFileCalls_ = true; }
  const std::vector<FileCall>& fileCalls() const { return calls_; }
  // The wait status of a child that ended while traced, -1 while it runs.
  int endStatus() const { return endStatus_; }
  // Lets the held child go on, no longer traced.
  void Release();

 private:
  bool Hold();
  void KeepFileCall(const uint64_t (&args)[6], long number);
  std::string PathOfFd(long fd) const;
  std::string PathAt(long dirFd, uint64_t address) const;

  pid_t pid_;
  bool held_ = false;
  bool traced_ = false;
  int writes_ = 0;
  bool keepCalls_ = false;
  bool countFileCalls_ = false;
  std::vector<FileCall> calls_;
  long nameCall_ = -1;  // the rename, link or unlink under way in calls_
  int endStatus_ = -1;
};

}  // namespace testing_support

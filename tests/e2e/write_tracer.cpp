// The write tracer over ptrace: PTRACE_SEIZE, syscall stops, and
// PTRACE_GET_SYSCALL_INFO to read which call begins.
#include "tests/e2e/write_tracer.h"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>

namespace testing_support {

namespace {
bool IsSyscallStop(int status) {
  return WIFSTOPPED(status) && WSTOPSIG(status) == (SIGTRAP | 0x80);
}
bool IsEventStop(int status) {
  return WIFSTOPPED(status) && (status >> 16) == PTRACE_EVENT_STOP;
}
}  // namespace

WriteTracer::WriteTracer(pid_t pid) : pid_(pid) {
  if (ptrace(PTRACE_SEIZE, pid_, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) return;
  traced_ = true;
  if (ptrace(PTRACE_INTERRUPT, pid_, nullptr, nullptr) != 0) return;
  held_ = Hold();
}

WriteTracer::~WriteTracer() { Release(); }

// Waits for the next stop of the child; false when it is gone.
bool WriteTracer::Hold() {
  int status = 0;
  while (waitpid(pid_, &status, __WALL) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFSTOPPED(status);
}

bool WriteTracer::RunToWrite(int n, const std::function<bool()>& done,
                             const std::function<void()>& idle) {
  int pass = 0;  // a signal to hand on to the child
  while (held_) {
    if (ptrace(PTRACE_SYSCALL, pid_, nullptr, pass) != 0) return false;
    pass = 0;
    held_ = false;
    int status = 0;
    pid_t got = 0;
    // Most calls come within microseconds; `idle` is for a child that
    // waits for input or for its output to be read.
    auto quiet = std::chrono::steady_clock::now() + std::chrono::microseconds(300);
    while ((got = waitpid(pid_, &status, __WALL | WNOHANG)) == 0) {
      if (std::chrono::steady_clock::now() < quiet) continue;
      if (idle) idle();
      if (done && done()) {
        ptrace(PTRACE_INTERRUPT, pid_, nullptr, nullptr);
        held_ = Hold();
        return false;
      }
    }
    if (got < 0 || !WIFSTOPPED(status)) return false;
    held_ = true;
    if (IsSyscallStop(status)) {
      __ptrace_syscall_info info{};
      ptrace(PTRACE_GET_SYSCALL_INFO, pid_, sizeof info, &info);
      if (info.op == PTRACE_SYSCALL_INFO_ENTRY && info.entry.nr == SYS_pwrite64 &&
          ++writes_ == n) {
        return true;
      }
    } else if (!IsEventStop(status)) {
      pass = WSTOPSIG(status);  // a signal on its way to the child
    }
  }
  return false;
}

void WriteTracer::Release() {
  if (traced_ && held_) ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
  traced_ = false;
  held_ = false;
}

}  // namespace testing_support

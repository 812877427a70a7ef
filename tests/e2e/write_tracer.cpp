// The write tracer over ptrace: PTRACE_SEIZE, syscall stops, and
// PTRACE_GET_SYSCALL_INFO to read which call begins; the files a call
// names are read from /proc (its descriptors, its working directory and,
// for a path, its memory).
#include "tests/e2e/write_tracer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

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
    if (got == pid_ && !WIFSTOPPED(status)) endStatus_ = status;
    if (got < 0 || !WIFSTOPPED(status)) return false;
    held_ = true;
    if (IsSyscallStop(status)) {
      __ptrace_syscall_info info{};
      ptrace(PTRACE_GET_SYSCALL_INFO, pid_, sizeof info, &info);
      if (info.op == PTRACE_SYSCALL_INFO_EXIT) {
        // A name that was not changed after all (nothing there to remove,
        // say) is no step a power cut can tear.
        if (nameCall_ >= 0 && info.exit.is_error) {
          calls_.erase(calls_.begin() + nameCall_);
        }
        nameCall_ = -1;
        continue;
      }
      if (info.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
      nameCall_ = -1;
      const size_t kept = calls_.size();
      if (keepCalls_) KeepFileCall(info.entry.args, static_cast<long>(info.entry.nr));
      const bool counted =
          countFileCalls_ ? calls_.size() > kept : info.entry.nr == SYS_pwrite64;
      if (counted && ++writes_ == n) return true;
    } else if (!IsEventStop(status)) {
      pass = WSTOPSIG(status);  // a signal on its way to the child
    }
  }
  return false;
}

std::string WriteTracer::PathOfFd(long fd) const {
  std::error_code error;
  std::string link = "/proc/" + std::to_string(pid_) +
                     (fd == AT_FDCWD ? std::string("/cwd") : "/fd/" + std::to_string(fd));
  return std::filesystem::read_symlink(link, error).string();
}

// The path the child passes at `address`, made absolute from `dirFd`.
std::string WriteTracer::PathAt(long dirFd, uint64_t address) const {
  std::string path;
  int mem = open(("/proc/" + std::to_string(pid_) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
  if (mem < 0) return path;
  char buffer[4096];
  ssize_t got = pread(mem, buffer, sizeof buffer, static_cast<off_t>(address));
  close(mem);
  if (got <= 0) return path;
  path.assign(buffer, static_cast<size_t>(got));
  path.resize(path.find('\0') == std::string::npos ? path.size() : path.find('\0'));
  if (!path.empty() && path[0] == '/') return std::filesystem::path(path).lexically_normal();
  return (std::filesystem::path(PathOfFd(dirFd)) / path).lexically_normal();
}

void WriteTracer::KeepFileCall(const uint64_t (&args)[6], long number) {
  const long first = static_cast<long>(args[0]);
  const size_t before = calls_.size();
  switch (number) {
    case SYS_pwrite64:
    case SYS_write:
    case SYS_pwritev:
    case SYS_writev:
    case SYS_ftruncate: {
      std::string path = PathOfFd(first);
      // Files only: not the terminal, pipes or sockets.
      if (path.rfind('/', 0) == 0 && path.rfind("/dev/", 0) != 0) {
        calls_.push_back({"write", path, ""});
      }
      break;
    }
    case SYS_fsync:
    case SYS_fdatasync:
      calls_.push_back({"sync", PathOfFd(first), ""});
      break;
#ifdef SYS_rename
    case SYS_rename:
      calls_.push_back({"rename", PathAt(AT_FDCWD, args[0]), PathAt(AT_FDCWD, args[1])});
      break;
    case SYS_unlink:
      calls_.push_back({"unlink", PathAt(AT_FDCWD, args[0]), ""});
      break;
#endif
    case SYS_renameat:
    case SYS_renameat2:
      calls_.push_back({"rename", PathAt(first, args[1]),
                        PathAt(static_cast<long>(args[2]), args[3])});
      break;
    case SYS_unlinkat:
      if ((args[2] & AT_REMOVEDIR) == 0) calls_.push_back({"unlink", PathAt(first, args[1]), ""});
      break;
#ifdef SYS_link
    case SYS_link:
      calls_.push_back({"link", PathAt(AT_FDCWD, args[0]), PathAt(AT_FDCWD, args[1])});
      break;
#endif
    case SYS_linkat:
      calls_.push_back({"link", PathAt(first, args[1]), PathAt(static_cast<long>(args[2]), args[3])});
      break;
    default:
      break;
  }
  if (calls_.size() == before) return;
  const std::string& kept = calls_.back().call;
  if (kept == "rename" || kept == "unlink" || kept == "link") {
    nameCall_ = static_cast<long>(calls_.size()) - 1;
  }
}

void WriteTracer::Release() {
  if (traced_ && held_) ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
  traced_ = false;
  held_ = false;
}

}  // namespace testing_support

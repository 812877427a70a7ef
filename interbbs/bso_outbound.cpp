// Putting a file into the outbound for one node.
#include "interbbs/bso_outbound.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "door/regular_file.h"
#include "interbbs/durable_file.h"
#include "records/record_file.h"

namespace interbbs {

// An attach list of the outbound, read whole before one is taken off it.
constexpr size_t kMaxAttachListBytes = size_t{1} << 20;

namespace {

std::string Hex(int32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*x", digits, static_cast<unsigned>(value));
  return text;
}

[[noreturn]] void Fail(const std::string& what, int error) {
  throw std::runtime_error(what + ": " + std::strerror(error));
}

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "?";
  return name;
}

// What a league command writes into a busy flag: its process id first, as
// mailers do, then whose flag it is and on which machine.
std::string FlagText(pid_t pid) {
  return std::to_string(pid) + " ballgame " + HostName() + "\n";
}

// True when `file` is a flag a league command of this machine wrote and its
// process is gone: one killed while it held the flag, which would keep
// every later send (and the mailer) from the node for good. A flag of the
// mailer's is never taken.
bool LeftByAStoppedCommand(const std::filesystem::path& file) {
  std::optional<std::string> text;
  try {
    text = ReadFileWhole(file, 4096);
  } catch (const FileTooLarge&) {
    return false;  // no flag of ours
  }
  if (!text) return false;
  const size_t digits = text->find_first_not_of("0123456789");
  if (digits == 0 || digits == std::string::npos || digits > 9) return false;
  const auto pid = static_cast<pid_t>(std::stol(text->substr(0, digits)));
  if (pid <= 0 || text->substr(digits) != FlagText(pid).substr(std::to_string(pid).size())) {
    return false;
  }
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Deletes the waiting files of the attach list `flo` that `replaces` picks
// (those of this outbound directory only) and writes the list again
// without them. The busy flag is held meanwhile.
void TakeOffTheList(const std::filesystem::path& dir, const std::filesystem::path& flo,
                    const std::function<bool(const std::string&)>& replaces) {
  std::optional<std::string> text = ReadFileWhole(flo, kMaxAttachListBytes);
  if (!text) return;
  std::string kept;
  std::vector<std::filesystem::path> dropped;
  size_t start = 0;
  while (start < text->size()) {
    size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    const std::string line = text->substr(start, end - start);
    start = end + 1;
    std::string path = line;
    if (!path.empty() && (path[0] == '^' || path[0] == '#' || path[0] == '~')) path.erase(0, 1);
    if (!path.empty() && path.back() == '\r') path.pop_back();
    const std::filesystem::path named(path);
    if (line[0] == '^' && named.parent_path() == dir && replaces(named.filename().string())) {
      dropped.push_back(named);
      continue;
    }
    kept += line + "\n";
  }
  if (dropped.empty()) return;
  WriteFileWhole(flo, kept);
  for (const std::filesystem::path& file : dropped) ::unlink(file.c_str());
}

}  // namespace

std::filesystem::path OutboundDirectory(const std::filesystem::path& outbound, int32_t ownZone,
                                        const FtnAddress& to) {
  if (to.zone == ownZone) return outbound;
  return std::filesystem::path(outbound.string() + "." + Hex(to.zone, 3));
}

std::string OutboundBaseName(const FtnAddress& to) { return Hex(to.net, 4) + Hex(to.node, 4); }

BusyFlag::BusyFlag(std::filesystem::path file, std::chrono::milliseconds patience)
    : file_(std::move(file)) {
  auto giveUp = std::chrono::steady_clock::now() + patience;
  for (;;) {
    int fd = door::OpenWrittenFile(file_.string(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
      std::string flag = FlagText(::getpid());
      [[maybe_unused]] ssize_t ignored = ::write(fd, flag.data(), flag.size());
      ::close(fd);
      held_ = true;
      return;
    }
    if (errno != EEXIST) return;
    if (LeftByAStoppedCommand(file_) && ::unlink(file_.c_str()) == 0) continue;
    if (std::chrono::steady_clock::now() >= giveUp) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

BusyFlag::~BusyFlag() {
  if (!held_) return;
  ::unlink(file_.c_str());
  records::SyncDirectory(file_.parent_path());
}

void AttachFile(const std::filesystem::path& outbound, int32_t ownZone, const FtnAddress& to,
                const std::string& fileName, const std::string& bytes,
                std::chrono::milliseconds patience,
                const std::function<bool(const std::string&)>& replaces) {
  const std::filesystem::path dir = OutboundDirectory(outbound, ownZone, to);
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) throw std::runtime_error("cannot make " + dir.string() + ": " + error.message());
  const std::string base = OutboundBaseName(to);
  BusyFlag busy(dir / (base + ".bsy"), patience);
  if (!busy.held()) {
    throw std::runtime_error("the mailer is busy with " + to.Text() + " (" +
                             (dir / (base + ".bsy")).string() + ")");
  }
  const std::filesystem::path flo = dir / (base + ".flo");
  // Refused before the packet is written; O_NOFOLLOW below holds the same
  // for a link made meanwhile.
  RefuseLink(flo);
  if (replaces) TakeOffTheList(dir, flo, replaces);
  const std::filesystem::path file = dir / fileName;
  // A name is never used twice: a file of it still waiting stays as it is.
  RefuseLink(file);
  struct stat info{};
  if (::lstat(file.c_str(), &info) == 0) {
    throw std::runtime_error(file.string() + " is already in the outbound");
  }
  WriteFileWhole(file, bytes);
  const std::string entry = "^" + file.string() + "\n";
  std::string why;
  int fd = door::OpenWrittenFile(flo.string(), O_WRONLY | O_CREAT | O_APPEND, 0644, &why);
  if (fd < 0) {
    ::unlink(file.c_str());
    throw std::runtime_error("cannot add to " + flo.string() + ": " + why);
  }
  // The busy flag keeps the mailer out meanwhile, so the file ends where
  // this entry begins: an entry cut short (a full disk, a size limit) is
  // taken out again, never left for the mailer as a path that is not one.
  const off_t end = ::lseek(fd, 0, SEEK_END);
  int failure = 0;
  records::WriteAt(fd, end, entry.data(), entry.size(), failure);
  if (failure != 0) {
    if (end >= 0) {
      [[maybe_unused]] int ignored = ::ftruncate(fd, end);
    }
    ::close(fd);
    ::unlink(file.c_str());
    Fail("cannot add to " + flo.string(), failure);
  }
  if (::close(fd) != 0) {
    failure = errno;
    ::unlink(file.c_str());
    Fail("cannot add to " + flo.string(), failure);
  }
}

}  // namespace interbbs

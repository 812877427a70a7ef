// Putting a file into the outbound for one node.
#include "interbbs/bso_outbound.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "interbbs/durable_file.h"

namespace interbbs {

namespace {

std::string Hex(int32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*x", digits, static_cast<unsigned>(value));
  return text;
}

[[noreturn]] void Fail(const std::string& what, int error) {
  throw std::runtime_error(what + ": " + std::strerror(error));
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
    int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      std::string pid = std::to_string(::getpid()) + "\n";
      [[maybe_unused]] ssize_t ignored = ::write(fd, pid.data(), pid.size());
      ::close(fd);
      held_ = true;
      return;
    }
    if (errno != EEXIST || std::chrono::steady_clock::now() >= giveUp) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

BusyFlag::~BusyFlag() {
  if (held_) ::unlink(file_.c_str());
}

void AttachFile(const std::filesystem::path& outbound, int32_t ownZone, const FtnAddress& to,
                const std::string& fileName, const std::string& bytes,
                std::chrono::milliseconds patience) {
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
  const std::filesystem::path file = dir / fileName;
  WriteFileWhole(file, bytes);
  const std::filesystem::path flo = dir / (base + ".flo");
  const std::string entry = "^" + file.string() + "\n";
  int fd = ::open(flo.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, entry.data(), entry.size()) != static_cast<ssize_t>(entry.size())) {
    int failure = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(file.c_str());
    Fail("cannot add to " + flo.string(), failure);
  }
  if (::close(fd) != 0) {
    int failure = errno;
    ::unlink(file.c_str());
    Fail("cannot add to " + flo.string(), failure);
  }
}

}  // namespace interbbs

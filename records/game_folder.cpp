// The game directory's identity and owner, read with lstat and the user
// database only: nothing is opened or made.
#include "records/game_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "door/regular_file.h"
#include "records/record_types.h"

namespace records {
namespace {

constexpr const char* kDoorFiles[] = {"COMPARM.DAT", kTeamsFile,     kPitchersFile, kUserFile,
                                      kBotnineFile,  "BASEBALL.ANS", "BASEBALL.ASC"};

// The most of /etc/passwd read.
constexpr std::size_t kMostUserDatabaseBytes = 64 << 20;

// The user's name from /etc/passwd (read, not asked of the name service,
// which a static program cannot load), or the number as sudo -u takes it.
// Read with plain system calls: a file stream would link the C++ stream
// library, and its locales, into every program that asks.
std::string OwnerName(uid_t uid) {
  const std::string passwd =
      door::ReadRegularFile("/etc/passwd", kMostUserDatabaseBytes).value_or("");
  for (size_t at = 0, end; at < passwd.size(); at = end + 1) {
    end = std::min(passwd.find('\n', at), passwd.size());
    const std::string line = passwd.substr(at, end - at);
    const size_t nameEnd = line.find(':');
    const size_t uidStart = line.find(':', nameEnd == std::string::npos ? 0 : nameEnd + 1);
    if (nameEnd == std::string::npos || uidStart == std::string::npos) continue;
    const size_t uidEnd = line.find(':', uidStart + 1);
    if (line.substr(uidStart + 1, uidEnd - uidStart - 1) == std::to_string(uid)) {
      return line.substr(0, nameEnd);
    }
  }
  return "#" + std::to_string(uid);
}

}  // namespace

bool LooksLikeGameDirectory(const std::string& dir) {
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) return true;
  for (const char* name : kDoorFiles) {
    const std::string path = dir + "/" + name;
    if (lstat(path.c_str(), &st) == 0 || errno != ENOENT) return true;
  }
  return false;
}

std::string ShellWord(std::string_view word) {
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "0123456789_-./=:,+@%") == std::string_view::npos;
  if (plain) return std::string(word);
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string RootInOthersDirectory(const std::string& dir, const std::vector<std::string>& args) {
  if (geteuid() != 0) return {};
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0 || st.st_uid == 0) return {};
  const std::string owner = OwnerName(st.st_uid);
  std::string command = "sudo -u " + ShellWord(owner);
  for (const std::string& arg : args) command += " " + ShellWord(arg);
  return "this runs as root, but the game directory belongs to " + owner +
         ": files root made or replaced there would shut " + owner +
         " out of every later call. Run it as " + owner + ": " + command;
}

}  // namespace records

// The reset utility as a child program, through posix_spawn and waitpid.
#include "club/run_botnine.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "club/club_data.h"
#include "records/record_file.h"

extern char** environ;

namespace club {
namespace {

// posix_spawn_file_actions_t with its clean-up tied to scope.
class FileActions {
 public:
  FileActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
  ~FileActions() {
    if (ok_) posix_spawn_file_actions_destroy(&actions_);
  }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;

  bool Prepare(const std::filesystem::path& dir) {
    return ok_ &&
           posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null",
                                            O_RDONLY, 0) == 0 &&
           posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null",
                                            O_WRONLY, 0) == 0 &&
           posix_spawn_file_actions_addchdir_np(&actions_, dir.c_str()) == 0;
  }
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
  bool ok_ = false;
};

bool WaitForExit(pid_t child) {
  int status = 0;
  pid_t done;
  do {
    done = ::waitpid(child, &status, 0);
  } while (done < 0 && errno == EINTR);
  return done == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ComputerClubMissing(const std::filesystem::path& gameDir) {
  records::RecordFile<records::BatterRecord> botnine(gameDir / records::kBotnineFile);
  bool missing = botnine.RecordCount() < kClubSize;
  botnine.Close();
  return missing;
}

}  // namespace

std::filesystem::path BotninePath() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return self.parent_path() / "botnine";
}

bool RunBotnine(const std::filesystem::path& program,
                const std::filesystem::path& gameDir) {
  if (program.empty()) return false;
  FileActions actions;
  if (!actions.Prepare(gameDir.empty() ? std::filesystem::path(".") : gameDir)) {
    return false;
  }
  // The program path is made absolute first: the child changes directory
  // before it is loaded.
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(program, error);
  if (error) return false;
  std::string path = absolute.string();
  char name[] = "botnine";
  char reset[] = "RESET";
  char* argv[] = {name, reset, nullptr};
  pid_t child;
  if (posix_spawn(&child, path.c_str(), actions.get(), nullptr, argv, environ) != 0) {
    return false;
  }
  return WaitForExit(child);
}

// A game directory without a whole computer club (a fresh install, a lost
// file) would give nine nameless batters of no hitter type, and the first
// pitch would end the call with an error: botnine writes the club first.
// Without botnine (or when it fails) the call cannot be played.
void MakeComputerClubIfMissing(const std::filesystem::path& gameDir) {
  if (!ComputerClubMissing(gameDir)) return;
  RunBotnine(BotninePath(), gameDir);
  if (ComputerClubMissing(gameDir)) {
    throw records::DataFileError(
        std::string(records::kBotnineFile) +
        ": the computer club is missing or short, and botnine (beside ballgame) could not "
        "write it");
  }
}

}  // namespace club

// The game directory fixture.
#include "tests/e2e/game_dir.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include "tests/support/child.h"

namespace testing_support {

namespace fs = std::filesystem;

// Builds a directory of its own under the system's temporary path, fills it from the source tree's
// art and the built programs, and deletes it all on destruction. File and Write take names
// relative to it. ResetComputerSeason enters it and runs the copied botnine there.
GameDir::GameDir() {
  static std::atomic<int> counter{0};
  // The pid keeps concurrent test processes apart, the counter the fixtures within one: process
  // 4321 gets ballgame-e2e-4321-0, then -1.
  path_ = fs::temp_directory_path() /
          ("ballgame-e2e-" + std::to_string(getpid()) + "-" +
           std::to_string(counter++));
  // Leftovers under a reused pid must go first, since copy_file fails on an existing target.
  fs::remove_all(path_);
  fs::create_directories(path_);
  for (const auto& entry :
       fs::directory_iterator(fs::path(BALLGAME_SOURCE_DIR) / "art")) {
    std::string ext = entry.path().extension().string();
    if (ext == ".ANS" || ext == ".ASC" || ext == ".DAT") {
      fs::copy_file(entry.path(), path_ / entry.path().filename());
    }
  }
  // Copies, not links: botnine is found next to the running executable.
  const fs::path built(BALLGAME_BINARY_DIR);
  for (const char* program : {"app/ballgame", "botnine/botnine"}) {
    fs::path from = built / program;
    // A program that was not built is skipped without an error.
    if (fs::exists(from)) fs::copy_file(from, path_ / from.filename());
  }
}

GameDir::~GameDir() { fs::remove_all(path_); }

std::string GameDir::File(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void GameDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

int GameDir::ResetComputerSeason() const {
  return RunInChild([this] {
    if (chdir(path_.c_str()) != 0) return 126;
    const std::string program = botnine();
    execl(program.c_str(), program.c_str(), "RESET", nullptr);
    // Reached only if execl fails; 126 means the directory could not be entered.
    return 127;
  });
}

}  // namespace testing_support

// A fresh game directory for runs of the real programs, laid out as an
// install lays it: the built ballgame and botnine side by side, the display
// files, the bulletin and COMPARM.DAT from the source tree.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

class GameDir {
 public:
  GameDir();
  ~GameDir();
  GameDir(const GameDir&) = delete;
  GameDir& operator=(const GameDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const;  // its bytes, "" if none
  void Write(const std::string& name, const std::string& bytes) const;
  // The programs inside this directory.
  std::string ballgame() const { return (path_ / "ballgame").string(); }
  std::string botnine() const { return (path_ / "botnine").string(); }
  // Runs `botnine RESET` in the directory, as ballgame does; its exit
  // status.
  int ResetComputerSeason() const;

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support

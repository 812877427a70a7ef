// Game directories for the league tests: clubs written into TEAMS.DAT and
// USER.LST the way club creation lays them out, and a small LL screen.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "records/record_file.h"
#include "records/record_types.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

// One club as the tests describe it: its owner, won-lost record, and the
// figures of its first batter (the other eight have none).
struct ClubSpec {
  std::string owner;
  int16_t wins = 0;
  int16_t losses = 0;
  int16_t singles = 0;
  int16_t doubles = 0;
  int16_t homeRuns = 0;
  int16_t atBats = 0;
  int16_t runs = 0;
};

// Clubs 1, 2, ... in TEAMS.DAT records 1-9, 10-18, ... and USER.LST
// records 1, 2, ...; only the first `users` of them get a USER.LST record.
inline void WriteClubs(const std::filesystem::path& dir,
                       const std::vector<ClubSpec>& clubs, size_t users = SIZE_MAX) {
  records::RecordFile<records::BatterRecord> teams(dir / records::kTeamsFile);
  records::RecordFile<records::UserRecord> userFile(dir / records::kUserFile);
  for (size_t k = 0; k < clubs.size(); ++k) {
    const ClubSpec& c = clubs[k];
    auto base = static_cast<int32_t>(9 * k + 1);
    for (int32_t slot = 0; slot < 9; ++slot) {
      records::BatterRecord batter;
      batter.name.Set("Batter " + std::to_string(slot + 1));
      batter.hitterType = 5;
      batter.speed = 2;
      if (slot == 0) {
        batter.singles = c.singles;
        batter.doubles = c.doubles;
        batter.homeRuns = c.homeRuns;
        batter.atBats = c.atBats;
        batter.runsBattedIn = c.runs;
      }
      teams.Write(base + slot, batter);
    }
    if (k < users) {
      records::UserRecord user;
      user.userName.Set(c.owner);
      user.clubBaseRecord = base;
      user.wins = c.wins;
      user.losses = c.losses;
      userFile.Write(static_cast<int32_t>(k + 1), user);
    }
  }
}

// The LL menu: a cleared screen and the eight lines on rows 9 to 16, the
// marker column 33 left blank.
inline std::string LeadersScreen() {
  const char* lines[] = {"Most Wins", "Most Losses", "Batting Average", "Most Hits",
                         "Most Doubles", "Most Home Runs", "Most RBI/Runs", "Main Menu"};
  std::string bytes = "\x1b[0m\x1b[2J\x1b[1;30HLEAGUE LEADERS MENU";
  for (int i = 0; i < 8; ++i) {
    bytes += "\x1b[" + std::to_string(9 + i) + ";35H" + lines[i];
  }
  return bytes + "\x1b[0m";
}

// A temporary game directory that is also the working directory, where
// display files are looked for.
class LeagueDir {
 public:
  LeagueDir() : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_.path());
  }
  ~LeagueDir() { std::filesystem::current_path(old_); }
  LeagueDir(const LeagueDir&) = delete;
  LeagueDir& operator=(const LeagueDir&) = delete;

  const std::filesystem::path& path() const { return dir_.path(); }
  void WriteLeadersScreen() { WriteFileBytes(dir_ / "LL.ANS", LeadersScreen()); }

 private:
  TempDir dir_;
  std::filesystem::path old_;
};

}  // namespace testing_support

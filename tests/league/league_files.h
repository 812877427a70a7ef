// Game directories for the league tests: clubs written into TEAMS.DAT and
// USER.LST the way club creation lays them out, and a small LL screen.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "league/league_leaders.h"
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

// A league of `clubs` clubs written whole, with figures so small that most
// clubs tie with many others in every category, a quarter of them new
// clubs with no figures at all; the owners are "Club 1", "Club 2", ...
// The figures come from a fixed little generator, the same on every
// machine.
inline void WriteTiedLeague(const std::filesystem::path& dir, int clubs) {
  uint32_t state = 1915;
  auto next = [&state](uint32_t below) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int16_t>((state >> 16) % below);
  };
  std::string teams, users;
  for (int k = 0; k < clubs; ++k) {
    const bool fresh = next(4) == 0;
    for (int slot = 0; slot < 9; ++slot) {
      records::BatterRecord b;
      b.name.Set("Batter");
      if (!fresh && slot < 3) {
        b.singles = next(4);
        b.doubles = next(2);
        b.homeRuns = next(2);
        b.atBats = static_cast<int16_t>(4 + next(6));
        b.runsBattedIn = next(3);
      }
      auto bytes = b.Encode();
      teams.append(bytes.begin(), bytes.end());
    }
    records::UserRecord u;
    u.userName.Set("Club " + std::to_string(k + 1));
    u.clubBaseRecord = 9 * k + 1;
    if (!fresh) {
      u.wins = next(7);
      u.losses = next(7);
    }
    auto bytes = u.Encode();
    users.append(bytes.begin(), bytes.end());
  }
  WriteFileBytes(dir / records::kTeamsFile, teams);
  WriteFileBytes(dir / records::kUserFile, users);
}

// The LL menu: a cleared screen and its lines where the game looks for
// them, the marker column left blank.
inline std::string LeadersScreen() {
  std::string bytes = "\x1b[0m\x1b[2J\x1b[1;30HLEAGUE LEADERS MENU";
  for (int choice = 1; choice <= league::kBackToMainMenu; ++choice) {
    const std::string line =
        choice == league::kBackToMainMenu
            ? std::string("Main Menu")
            : std::string(league::CategoryHeading(static_cast<league::LeaderCategory>(choice)));
    bytes += "\x1b[" + std::to_string(league::kFirstMenuRow + choice - 1) + ";" +
             std::to_string(league::kMenuTextColumn) + "H" + line;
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

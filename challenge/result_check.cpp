// The checks of a result's record.
#include "challenge/result_check.h"

#include <algorithm>
#include <vector>

#include "challenge/challenge_mail.h"
#include "challenge/challenge_replay.h"
#include "challenge/challenge_seed.h"
#include "club/club_data.h"
#include "club/club_files.h"

namespace challenge {

namespace {

struct Player {
  std::string name;
  int16_t hitterType = 0;
  int16_t speed = 0;
  bool operator<(const Player& o) const {
    return std::tie(name, hitterType, speed) < std::tie(o.name, o.hitterType, o.speed);
  }
  bool operator==(const Player&) const = default;
};

// The lineup's batters, by the result's names, in no order: an owner may
// change his batting order between a send of rosters and the game.
std::vector<Player> Players(const ResultClub& club, const Lineup& lineup) {
  std::vector<Player> players;
  for (int k = 0; k < club::kClubSize; ++k) {
    players.push_back({club.batters[k].name, lineup[k].hitterType, lineup[k].speed});
  }
  std::sort(players.begin(), players.end());
  return players;
}

std::vector<Player> Players(const ClubRoster& roster) {
  std::vector<Player> players;
  for (const RosterBatter& b : roster.batters) players.push_back({b.name, b.hitterType, b.speed});
  std::sort(players.begin(), players.end());
  return players;
}

}  // namespace

std::string RecordRefusal(const std::filesystem::path& gameDir,
                          const interbbs::InterBbsConfig& config, const ChallengeResult& result) {
  if (!result.record) {
    if (config.HasCoordinator()) {
      return "a result without its game's record (an older door's): a league with a "
             "coordinator counts only games it can play again";
    }
    return {};
  }
  const GameRecord& record = *result.record;
  if (record.seedValue != PublishedSeedValue(gameDir, record.serial)) {
    return "a seed value this board never published (serial " + std::to_string(record.serial) +
           ")";
  }
  // This board's club, as its files hold it now.
  club::ClubData own;
  bool found = false;
  {
    club::ClubReadLock still(gameDir);
    found = club::LoadCallerClub(gameDir, result.defender.owner, own);
  }
  if (!found) {
    return "no club of this board has the owner " + result.defender.owner;
  }
  const ClubRoster ownRoster = RosterOfClub(config.address, result.defender.owner, own.userClub);
  if (Players(result.defender, record.visitors) != Players(ownRoster)) {
    return "the visitors' lineup is not this board's club of " + ownRoster.owner;
  }
  // The challenger's club as its board last sent it, where it did.
  if (std::optional<StoredRosters> stored = ReadStoredRosters(gameDir, result.challenger.board)) {
    for (const RosterEntry& e : stored->entries) {
      if (e.roster.owner != result.challenger.owner) continue;
      if (Players(result.challenger, record.home) != Players(e.roster)) {
        return "the home lineup's hitter types or speeds are not those of the roster of " +
               e.roster.owner + " its board sent";
      }
    }
  }
  return ReplayFault(result);
}

}  // namespace challenge

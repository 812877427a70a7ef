// This board's clubs from the league table League leaders reads.
#include "interbbs/local_standings.h"

#include "door/shown_name.h"
#include "league/league_table.h"

namespace interbbs {

namespace {

// Clubs read from the files at once.
constexpr size_t kLocalRun = 256;

}  // namespace

void ForEachLocalStanding(const std::filesystem::path& gameDir,
                          const std::function<void(const ClubStanding&)>& visit) {
  league::LeagueTable table = league::LeagueTable::Build(gameDir);
  // The table as made is in the files' order.
  for (size_t first = 0; first < table.size(); first += kLocalRun) {
    for (const league::LeagueEntry& e : table.Entries(first, kLocalRun)) {
      // A club no caller's name goes with (a USER.LST record without a name
      // that the repair keeps in its place, or none at the club's place yet)
      // is no standing of this board's; the table shows either as blanks.
      const std::string owner = e.ownerName.Trimmed();
      if (owner.empty()) continue;
      visit({door::ShownName(owner, door::ShownOn::kCp437Line), e.wins, e.losses, e.atBats,
             e.hits, e.doubles, e.homeRuns, e.runs});
    }
  }
}

std::vector<ClubStanding> ReadLocalStandings(const std::filesystem::path& gameDir) {
  std::vector<ClubStanding> standings;
  ForEachLocalStanding(gameDir, [&](const ClubStanding& c) { standings.push_back(c); });
  return standings;
}

}  // namespace interbbs

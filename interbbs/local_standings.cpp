// This board's clubs from the league table League leaders reads.
#include "interbbs/local_standings.h"

#include "door/shown_name.h"
#include "league/league_table.h"

namespace interbbs {

std::vector<ClubStanding> ReadLocalStandings(const std::filesystem::path& gameDir) {
  league::LeagueTable table = league::LeagueTable::Build(gameDir);
  std::vector<ClubStanding> standings;
  standings.reserve(table.size());
  // Read in the files' order, a run of clubs at a time.
  for (const league::LeagueEntry& e : table.Entries(0, table.size())) {
    // A club no caller's name goes with (a USER.LST record without a name
    // that the repair keeps in its place, or none at the club's place yet)
    // is no standing of this board's; the table shows either as blanks.
    const std::string owner = e.ownerName.Trimmed();
    if (owner.empty()) continue;
    standings.push_back({door::ShownName(owner, door::ShownOn::kCp437Line), e.wins, e.losses, e.atBats, e.hits,
                         e.doubles, e.homeRuns, e.runs});
  }
  return standings;
}

}  // namespace interbbs

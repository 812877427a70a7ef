// This board's clubs from the league table League leaders reads.
#include "interbbs/local_standings.h"

#include "league/league_table.h"

namespace interbbs {

namespace {

std::string OwnerName(const std::string& stored) {
  std::string name = stored;
  for (char& c : name) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return "?";
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::vector<ClubStanding> ReadLocalStandings(const std::filesystem::path& gameDir) {
  league::LeagueTable table = league::LeagueTable::Build(gameDir);
  std::vector<ClubStanding> standings;
  standings.reserve(table.size());
  // Read in the files' order, a run of clubs at a time.
  for (const league::LeagueEntry& e : table.Entries(0, table.size())) {
    // A club no caller's name goes with (a USER.LST record without a name
    // that the repair keeps in its place, or none at the club's place yet)
    // is no standing of this board's.
    if (e.ownerName.Text().find_first_not_of(std::string(" \0", 2)) == std::string::npos) {
      continue;
    }
    standings.push_back({OwnerName(e.ownerName.Text()), e.wins, e.losses, e.atBats, e.hits,
                         e.doubles, e.homeRuns, e.runs});
  }
  return standings;
}

}  // namespace interbbs

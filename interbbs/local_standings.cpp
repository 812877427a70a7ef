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
  for (size_t place = 0; place < table.size(); ++place) {
    const league::LeagueEntry& e = table.at(place);
    standings.push_back({OwnerName(e.ownerName.Text()), e.wins, e.losses, e.atBats, e.hits,
                         e.doubles, e.homeRuns, e.runs});
  }
  return standings;
}

}  // namespace interbbs

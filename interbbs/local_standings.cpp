// Reading this board's clubs, a run of whole clubs at a time.
#include "interbbs/local_standings.h"

#include <algorithm>
#include <span>

#include "app/records/record_file.h"
#include "league/league_table.h"

namespace interbbs {

namespace {

constexpr int32_t kClubSize = 9;
constexpr int32_t kClubsPerRead = 128;

std::string OwnerName(const app::FixedText<25>& stored) {
  std::string name = stored.Text();
  for (char& c : name) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == 0) c = ' ';
    else if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return "?";
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::vector<ClubStanding> ReadLocalStandings(const std::filesystem::path& gameDir) {
  app::RecordFile<app::UserRecord> userFile(gameDir / app::kUserFile);
  app::RecordFile<app::BatterRecord> teamsFile(gameDir / app::kTeamsFile);
  const int64_t clubBytes = kClubSize * static_cast<int64_t>(app::BatterRecord::kSize);
  const auto clubs = static_cast<int32_t>(
      std::min<int64_t>((teamsFile.ByteLength() + clubBytes / 2) / clubBytes, INT32_MAX / kClubSize));

  std::vector<ClubStanding> standings;
  for (int32_t first = 0; first < clubs; first += kClubsPerRead) {
    const int32_t count = std::min(kClubsPerRead, clubs - first);
    std::vector<app::UserRecord> users = userFile.ReadRange(first + 1, count);
    std::vector<app::BatterRecord> batters =
        teamsFile.ReadRange(first * kClubSize + 1, count * kClubSize);
    for (int32_t k = 0; k < count; ++k) {
      std::span<const app::BatterRecord> club(batters.data() + k * kClubSize, kClubSize);
      const app::UserRecord& user = users[static_cast<size_t>(k)];
      league::LeagueEntry entry = league::SummariseClub(club, user);
      standings.push_back({OwnerName(user.userName), entry.wins, entry.losses, entry.atBats,
                           entry.hits, entry.doubles, entry.homeRuns, entry.runs});
    }
  }
  userFile.Close();
  teamsFile.Close();
  return standings;
}

}  // namespace interbbs

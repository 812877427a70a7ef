// Building the league table from the data files and sorting it. TEAMS.DAT
// and USER.LST are read in runs of whole clubs: a league of ten thousand
// clubs takes a few dozen reads, and only one run's records are in memory
// at a time besides the table itself.
#include "league/league_table.h"

#include <algorithm>
#include <numeric>

#include "league/exchange_order.h"
#include "records/record_file.h"

namespace league {

namespace {

constexpr int32_t kClubSize = 9;
constexpr int64_t kClubBytes = kClubSize * static_cast<int64_t>(records::BatterRecord::kSize);
// About 43 KB of TEAMS.DAT per read.
constexpr int32_t kClubsPerRead = 128;

// Clubs in TEAMS.DAT: its length in whole clubs, rounded to the nearest.
int32_t ClubCount(int64_t teamsBytes) {
  int64_t clubs = (teamsBytes + kClubBytes / 2) / kClubBytes;
  return static_cast<int32_t>(std::min<int64_t>(clubs, INT32_MAX / kClubSize));
}

// The stored name; a record read past the end of USER.LST holds zero bytes,
// which are shown as blanks.
records::FixedText<25> OwnerName(const records::UserRecord& user) {
  records::FixedText<25> name = user.userName;
  std::replace(name.bytes.begin(), name.bytes.end(), '\0', ' ');
  return name;
}

}  // namespace

std::string_view CategoryHeading(LeaderCategory category) {
  switch (category) {
    case LeaderCategory::kWins: return "Most Wins";
    case LeaderCategory::kLosses: return "Most Losses";
    case LeaderCategory::kAverage: return "Highest Batting Average";
    case LeaderCategory::kHits: return "Most Hits";
    case LeaderCategory::kDoubles: return "Most Doubles";
    case LeaderCategory::kHomeRuns: return "Most Home Runs";
    case LeaderCategory::kRuns: return "Most RBI/Runs";
  }
  return "";
}

float CategoryValue(const LeagueEntry& entry, LeaderCategory category) {
  switch (category) {
    case LeaderCategory::kWins: return entry.wins;
    case LeaderCategory::kLosses: return entry.losses;
    case LeaderCategory::kAverage: return entry.average;
    case LeaderCategory::kHits: return entry.hits;
    case LeaderCategory::kDoubles: return entry.doubles;
    case LeaderCategory::kHomeRuns: return entry.homeRuns;
    case LeaderCategory::kRuns: return entry.runs;
  }
  return 0;
}

LeagueEntry SummariseClub(std::span<const records::BatterRecord> batters,
                          const records::UserRecord& user) {
  int32_t singles = 0, doubles = 0, homeRuns = 0, atBats = 0, runs = 0;
  for (const records::BatterRecord& b : batters) {
    singles += b.singles;
    doubles += b.doubles;
    homeRuns += b.homeRuns;
    atBats += b.atBats;
    runs += b.runsBattedIn;
  }
  LeagueEntry entry;
  entry.ownerName = OwnerName(user);
  entry.hits = static_cast<int16_t>(singles + doubles + homeRuns);
  entry.doubles = static_cast<int16_t>(doubles);
  entry.homeRuns = static_cast<int16_t>(homeRuns);
  entry.atBats = static_cast<int16_t>(atBats);
  entry.runs = static_cast<int16_t>(runs);
  entry.wins = user.wins;
  entry.losses = user.losses;
  // Hits without at-bats (a hand-edited file, or a sum that wrapped to 0)
  // have no average rather than an infinite one.
  if (entry.hits > 0 && entry.atBats != 0) {
    entry.average = static_cast<float>(entry.hits) / static_cast<float>(entry.atBats);
  }
  return entry;
}

LeagueTable::LeagueTable(std::vector<LeagueEntry> entries)
    : entries_(std::move(entries)), order_(entries_.size()) {
  std::iota(order_.begin(), order_.end(), 0);
}

LeagueTable LeagueTable::Build(const std::filesystem::path& gameDir) {
  records::RecordFile<records::UserRecord> userFile(gameDir / records::kUserFile);
  records::RecordFile<records::BatterRecord> teamsFile(gameDir / records::kTeamsFile);
  const int32_t clubs = ClubCount(teamsFile.ByteLength());

  std::vector<LeagueEntry> entries;
  entries.reserve(static_cast<size_t>(clubs));
  for (int32_t first = 0; first < clubs; first += kClubsPerRead) {
    const int32_t count = std::min(kClubsPerRead, clubs - first);
    std::vector<records::UserRecord> users = userFile.ReadRange(first + 1, count);
    std::vector<records::BatterRecord> batters =
        teamsFile.ReadRange(first * kClubSize + 1, count * kClubSize);
    for (int32_t k = 0; k < count; ++k) {
      std::span<const records::BatterRecord> club(batters.data() + k * kClubSize,
                                              kClubSize);
      entries.push_back(SummariseClub(club, users[static_cast<size_t>(k)]));
    }
  }
  userFile.Close();
  teamsFile.Close();
  return LeagueTable(std::move(entries));
}

void LeagueTable::SortBy(LeaderCategory category) {
  std::vector<float> keys;
  keys.reserve(entries_.size());
  for (const LeagueEntry& entry : entries_) keys.push_back(CategoryValue(entry, category));
  ExchangeSortOrder(order_, keys);
}

}  // namespace league

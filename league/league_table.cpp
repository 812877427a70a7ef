// The league table over the data files, and its sort. A sort reads its
// category's figures in runs of whole clubs: a league of ten thousand clubs
// takes a few dozen reads, and only one run's records are in memory at a
// time besides the arrangement and the keys. A page reads its own clubs,
// in runs where they follow each other in the files.
#include "league/league_table.h"

#include <algorithm>

#include "league/exchange_order.h"
#include "records/figure_limits.h"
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

// The figure an integer category sorts by.
int32_t CategoryNumber(const LeagueEntry& entry, LeaderCategory category) {
  switch (category) {
    case LeaderCategory::kWins: return entry.wins;
    case LeaderCategory::kLosses: return entry.losses;
    case LeaderCategory::kHits: return entry.hits;
    case LeaderCategory::kDoubles: return entry.doubles;
    case LeaderCategory::kHomeRuns: return entry.homeRuns;
    case LeaderCategory::kRuns: return entry.runs;
    case LeaderCategory::kAverage: break;
  }
  return 0;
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
  int64_t singles = 0, doubles = 0, homeRuns = 0, atBats = 0, runs = 0;
  for (const records::BatterRecord& b : batters) {
    singles += b.singles;
    doubles += b.doubles;
    homeRuns += b.homeRuns;
    atBats += b.atBats;
    runs += b.runsBattedIn;
  }
  LeagueEntry entry;
  entry.ownerName = OwnerName(user);
  entry.hits = records::StoppedSum(singles + doubles + homeRuns);
  entry.doubles = records::StoppedSum(doubles);
  entry.homeRuns = records::StoppedSum(homeRuns);
  entry.atBats = records::StoppedSum(atBats);
  entry.runs = records::StoppedSum(runs);
  entry.wins = user.wins;
  entry.losses = user.losses;
  // Hits without at-bats (a hand-edited file) have no average rather than
  // an infinite one.
  if (entry.hits > 0 && entry.atBats != 0) {
    entry.average = static_cast<float>(entry.hits) / static_cast<float>(entry.atBats);
  }
  return entry;
}

LeagueTable::LeagueTable(std::vector<LeagueEntry> entries)
    : entries_(std::move(entries)), order_(entries_.size()) {}

LeagueTable::LeagueTable(std::filesystem::path gameDir, size_t clubs)
    : gameDir_(std::move(gameDir)), order_(clubs) {}

LeagueTable LeagueTable::Build(const std::filesystem::path& gameDir) {
  // Both files are opened, and made when missing, as a sort will open them.
  records::RecordFile<records::UserRecord> userFile(gameDir / records::kUserFile);
  records::RecordFile<records::BatterRecord> teamsFile(gameDir / records::kTeamsFile);
  const int32_t clubs = ClubCount(teamsFile.ByteLength());
  userFile.Close();
  teamsFile.Close();
  return LeagueTable(gameDir, static_cast<size_t>(clubs));
}

template <class Visit>
void LeagueTable::ForEachClub(LeaderCategory category, Visit visit) const {
  if (gameDir_.empty()) {
    for (size_t k = 0; k < entries_.size(); ++k) visit(k, entries_[k]);
    return;
  }
  // Wins and losses are in USER.LST alone, the batting figures in TEAMS.DAT.
  const bool fromUsers =
      category == LeaderCategory::kWins || category == LeaderCategory::kLosses;
  const auto clubs = static_cast<int32_t>(size());
  if (fromUsers) {
    const records::BatterRecord noBatters[kClubSize] = {};
    records::RecordFile<records::UserRecord> userFile(gameDir_ / records::kUserFile);
    for (int32_t first = 0; first < clubs; first += kClubsPerRead) {
      const int32_t count = std::min(kClubsPerRead, clubs - first);
      std::vector<records::UserRecord> users = userFile.ReadRange(first + 1, count);
      for (int32_t k = 0; k < count; ++k) {
        visit(static_cast<size_t>(first + k),
              SummariseClub(noBatters, users[static_cast<size_t>(k)]));
      }
    }
    userFile.Close();
  } else {
    const records::UserRecord noUser;
    records::RecordFile<records::BatterRecord> teamsFile(gameDir_ / records::kTeamsFile);
    for (int32_t first = 0; first < clubs; first += kClubsPerRead) {
      const int32_t count = std::min(kClubsPerRead, clubs - first);
      std::vector<records::BatterRecord> batters =
          teamsFile.ReadRange(first * kClubSize + 1, count * kClubSize);
      for (int32_t k = 0; k < count; ++k) {
        std::span<const records::BatterRecord> club(batters.data() + k * kClubSize, kClubSize);
        visit(static_cast<size_t>(first + k), SummariseClub(club, noUser));
      }
    }
    teamsFile.Close();
  }
}

void LeagueTable::SortBy(LeaderCategory category) {
  const unsigned placeBits = order_.bits();
  if (category == LeaderCategory::kAverage && gameDir_.empty()) {
    // Entries given as they are carry their own average.
    PackedNumbers slots(size(), 32);
    for (size_t k = 0; k < entries_.size(); ++k) slots.Set(k, SortableKey(entries_[k].average));
    ExchangeSortOrder(order_, slots);
    return;
  }
  if (category == LeaderCategory::kAverage) {
    // Hits over at-bats, as SummariseClub divides them, coded in the bits their spans need: a first pass
    // over the clubs finds the spans.
    int32_t leastHits = INT16_MAX, mostHits = INT16_MIN;
    int32_t leastAtBats = INT16_MAX, mostAtBats = INT16_MIN;
    ForEachClub(category, [&](size_t, const LeagueEntry& e) {
      leastHits = std::min<int32_t>(leastHits, e.hits);
      mostHits = std::max<int32_t>(mostHits, e.hits);
      leastAtBats = std::min<int32_t>(leastAtBats, e.atBats);
      mostAtBats = std::max<int32_t>(mostAtBats, e.atBats);
    });
    if (size() == 0) return;
    QuotientKey key;
    key.lowBits = BitsFor(static_cast<uint64_t>(mostAtBats - leastAtBats));
    key.leastNumerator = leastHits;
    key.leastDenominator = leastAtBats;
    const unsigned codeBits = key.lowBits + BitsFor(static_cast<uint64_t>(mostHits - leastHits));
    PackedNumbers slots(size(), std::max(placeBits, codeBits));
    ForEachClub(category, [&](size_t k, const LeagueEntry& e) {
      slots.Set(k, key.Code(e.hits, e.atBats));
    });
    ExchangeSortOrder(order_, slots, key);
    return;
  }
  // Every other figure is a 16-bit number: less the least of them, it keeps
  // its order in 16 bits.
  PackedNumbers slots(size(), std::max(placeBits, 16u));
  ForEachClub(category, [&](size_t k, const LeagueEntry& e) {
    slots.Set(k, static_cast<uint32_t>(CategoryNumber(e, category) - INT16_MIN));
  });
  ExchangeSortOrder(order_, slots);
}

std::vector<LeagueEntry> LeagueTable::Entries(size_t first, size_t count) const {
  std::vector<LeagueEntry> entries;
  const size_t last = std::min(size(), first + count);
  if (first >= last) return entries;
  if (gameDir_.empty()) {
    for (size_t place = first; place < last; ++place) entries.push_back(entries_[order_[place]]);
    return entries;
  }
  records::RecordFile<records::UserRecord> userFile(gameDir_ / records::kUserFile);
  records::RecordFile<records::BatterRecord> teamsFile(gameDir_ / records::kTeamsFile);
  entries.reserve(last - first);
  for (size_t place = first; place < last;) {
    // Clubs that follow each other in the files are read in one run.
    const int32_t club = ClubAt(place);
    int32_t count = 1;
    while (place + static_cast<size_t>(count) < last && count < kClubsPerRead &&
           ClubAt(place + static_cast<size_t>(count)) == club + count) {
      ++count;
    }
    std::vector<records::UserRecord> users = userFile.ReadRange(club + 1, count);
    std::vector<records::BatterRecord> batters =
        teamsFile.ReadRange(club * kClubSize + 1, count * kClubSize);
    for (int32_t k = 0; k < count; ++k) {
      std::span<const records::BatterRecord> batting(batters.data() + k * kClubSize, kClubSize);
      entries.push_back(SummariseClub(batting, users[static_cast<size_t>(k)]));
    }
    place += static_cast<size_t>(count);
  }
  userFile.Close();
  teamsFile.Close();
  return entries;
}

}  // namespace league

// The league table behind League leaders: one summary entry per caller's
// club, from TEAMS.DAT and USER.LST, and its arrangement by each of the
// seven categories. The table is made once per visit and every category
// sorts the arrangement the previous one left, as the exchange sort of the
// listing does (see league/exchange_order.h). Only the arrangement stays in
// memory: a sort reads its category's figures from the files, and a page
// reads the entries it shows, so a league of 100,000 clubs needs well under
// a megabyte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "league/exchange_order.h"
#include "records/record_types.h"

namespace league {

// One club's line of the listing.
struct LeagueEntry {
  records::FixedText<25> ownerName;  // the caller's userName, all 25 characters
  float average = 0.0f;   // hits / atBats, 0 without hits
  int16_t hits = 0;       // singles + doubles + homeRuns of the nine batters
  int16_t doubles = 0;
  int16_t homeRuns = 0;
  int16_t atBats = 0;
  int16_t runs = 0;  // runs batted in
  int16_t wins = 0;
  int16_t losses = 0;
};

// The categories, numbered as the lines of the LL menu.
enum class LeaderCategory {
  kWins = 1,
  kLosses,
  kAverage,
  kHits,
  kDoubles,
  kHomeRuns,
  kRuns,
};
// How many there are: the LL menu's lines before its last.
inline constexpr int kLeaderCategories = 7;
static_assert(static_cast<int>(LeaderCategory::kRuns) == kLeaderCategories);

// "Most Wins", "Highest Batting Average", ...
std::string_view CategoryHeading(LeaderCategory category);
// The entry's field that the category sorts by.
float CategoryValue(const LeagueEntry& entry, LeaderCategory category);

// Club k's entry from its nine batters and USER.LST record k. Sums are taken
// wide and stop at the limits of the table's 16-bit figures.
LeagueEntry SummariseClub(std::span<const records::BatterRecord> batters,
                          const records::UserRecord& user);

class LeagueTable {
 public:
  // A table of these entries, held in memory.
  explicit LeagueTable(std::vector<LeagueEntry> entries);

  // The league in the game directory's files. Club k is records 9k - 8 to
  // 9k of TEAMS.DAT with record k of USER.LST; TEAMS.DAT's length when the
  // table is made decides how many clubs there are. A USER.LST record
  // missing from the file gives a blank name and no wins or losses. Data
  // file failures, here or in a later sort or read, throw
  // records::DataFileError.
  static LeagueTable Build(const std::filesystem::path& gameDir);

  // Arranges the table, largest first, as the exchange sort would from the
  // present arrangement.
  void SortBy(LeaderCategory category);

  size_t size() const { return order_.size(); }
  // The club (from 0: club k + 1 of the files) at place `place` (from 0)
  // of the present arrangement.
  int32_t ClubAt(size_t place) const { return static_cast<int32_t>(order_[place]); }
  // The entries at places first to first + count - 1 (fewer at the end).
  std::vector<LeagueEntry> Entries(size_t first, size_t count) const;
  LeagueEntry at(size_t place) const { return Entries(place, 1).at(0); }

 private:
  LeagueTable(std::filesystem::path gameDir, size_t clubs);
  // Calls visit(club, entry) for every club, from memory or from the
  // files, reading only what the category needs.
  template <class Visit>
  void ForEachClub(LeaderCategory category, Visit visit) const;

  std::filesystem::path gameDir_;     // for a table of the files
  std::vector<LeagueEntry> entries_;  // for a table held in memory
  PackedOrder order_;                 // club numbers in their arrangement
};

}  // namespace league

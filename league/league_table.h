// The league table behind League leaders: one summary entry per caller's
// club, built from TEAMS.DAT and USER.LST, and its arrangement by each of
// the seven categories. The table is built once per visit and every
// category sorts the arrangement the previous one left, as the exchange
// sort of the listing does (see league/exchange_order.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_types.h"

namespace league {

// One club, in memory only. Ten thousand clubs take under half a megabyte:
// the owner's name is held in place, as USER.LST holds it.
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

// "Most Wins", "Highest Batting Average", ...
std::string_view CategoryHeading(LeaderCategory category);
// The entry's field that the category sorts by.
float CategoryValue(const LeagueEntry& entry, LeaderCategory category);

// Club k's entry from its nine batters and USER.LST record k. Sums are taken
// in 32 bits and kept in 16, as the table stores them.
LeagueEntry SummariseClub(std::span<const records::BatterRecord> batters,
                          const records::UserRecord& user);

class LeagueTable {
 public:
  explicit LeagueTable(std::vector<LeagueEntry> entries);

  // Club k is records 9k - 8 to 9k of TEAMS.DAT with record k of USER.LST;
  // TEAMS.DAT alone decides how many clubs there are. A USER.LST record
  // missing from the file gives a blank name and no wins or losses. Data
  // file failures throw records::DataFileError.
  static LeagueTable Build(const std::filesystem::path& gameDir);

  // Arranges the table, largest first, as the exchange sort would from the
  // present arrangement.
  void SortBy(LeaderCategory category);

  size_t size() const { return entries_.size(); }
  // The entry at place `place` (from 0) of the present arrangement.
  const LeagueEntry& at(size_t place) const {
    return entries_[static_cast<size_t>(order_[place])];
  }

 private:
  std::vector<LeagueEntry> entries_;
  std::vector<int32_t> order_;  // entry numbers in their present arrangement
};

}  // namespace league

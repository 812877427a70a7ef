// LEAGUE.ASP: the snapshot requests this board passed on or took for itself
// today, one (from, for) pair a line, so that each hop passes on at most one
// request of a board for another board's whole standings a day, however
// many that board mails; only the day's pairs are kept.
//
//   ballgame snapshot passes 1
//   day: 2027-01-04
//   asks: 1
//   ask: 1:234/6 1:234/5      (from, for)
//   crc32: ...
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "interbbs/ftn_address.h"

namespace interbbs {

inline constexpr const char* kSnapshotPassesFile = "LEAGUE.ASP";
// Pairs a day, at most: past that no request goes on until the next day.
inline constexpr size_t kMostSnapshotPasses = 10000;

class SnapshotPasses {
 public:
  // Today's pairs as the file holds them; a file of another day, a damaged
  // one or one larger than its bound holds none.
  SnapshotPasses(const std::filesystem::path& gameDir, int64_t now);

  // True, and the pair noted, when no request of `from` for `asked` went
  // on today and the day has room.
  bool First(const FtnAddress& from, const FtnAddress& asked);
  // Writes the file when a pair was noted since it was read.
  void Save();

 private:
  std::filesystem::path file_;
  std::string day_;
  std::set<std::pair<FtnAddress, FtnAddress>> pairs_;
  bool changed_ = false;
};

}  // namespace interbbs

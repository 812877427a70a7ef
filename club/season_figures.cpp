// Season figures: the faults --check names and the repair's mends.
#include "club/season_figures.h"

#include <array>
#include <cstdint>
#include <utility>

#include "club/club_change.h"
#include "records/figure_limits.h"

namespace club {
namespace {

using Figure = std::pair<const char*, int16_t records::BatterRecord::*>;
// The order here decides which figure SeasonLineFault names when several are below 0.
constexpr std::array<Figure, 6> kFigures = {{
    {"singles", &records::BatterRecord::singles},
    {"doubles", &records::BatterRecord::doubles},
    {"triples", &records::BatterRecord::triples},
    {"home runs", &records::BatterRecord::homeRuns},
    {"at-bats", &records::BatterRecord::atBats},
    {"runs batted in", &records::BatterRecord::runsBattedIn},
}};

// The hits in the order their excess is taken away.
constexpr std::array<int16_t records::BatterRecord::*, 4> kHits = {
    &records::BatterRecord::singles, &records::BatterRecord::doubles,
    &records::BatterRecord::triples, &records::BatterRecord::homeRuns};

// Summed in 64 bits, since four int16_t fields can total 131,068, more than one such field holds.
int64_t HitsOf(const records::BatterRecord& b) {
  int64_t hits = 0;
  for (auto field : kHits) hits += b.*field;
  return hits;
}

}  // namespace

// Stops at the first fault. Signs are checked before the sums, where a negative figure could hide
// an excess: singles -5 and doubles 10 would pass as 5 hits in 5 at-bats. The stored average is
// not examined.
std::string SeasonLineFault(const records::BatterRecord& batter) {
  for (const auto& [name, field] : kFigures) {
    if (batter.*field < 0) {
      return std::string(name) + " " + std::to_string(batter.*field) + " below 0";
    }
  }
  const int64_t hits = HitsOf(batter);
  if (hits > records::kFigureLimit) {
    return "hits " + std::to_string(hits) + " past " + std::to_string(records::kFigureLimit);
  }
  if (hits > batter.atBats) {
    return "hits " + std::to_string(hits) + " over at-bats " + std::to_string(batter.atBats);
  }
  return {};
}

bool MendSeasonLine(records::BatterRecord& batter) {
  if (SeasonLineFault(batter).empty()) return false;
  // Must precede the trimming: a negative figure would lower the sum and understate the excess.
  for (const auto& [name, field] : kFigures) {
    if (batter.*field < 0) batter.*field = 0;
  }
  // Each pass sums again, and what one field cannot give up falls to the next. With a limit of
  // 32,767, singles 20,000 and doubles 15,000 exceed it by 2,233, so singles drop to 17,767 and
  // the next pass stops.
  for (auto field : kHits) {
    const int64_t excess = HitsOf(batter) - records::kFigureLimit;
    if (excess <= 0) break;
    batter.*field = static_cast<int16_t>(batter.*field - std::min<int64_t>(excess, batter.*field));
  }
  // Done after the trimming, so the hits that at-bats may rise to are already within the limit.
  batter.atBats = static_cast<int16_t>(std::max<int64_t>(batter.atBats, HitsOf(batter)));
  batter.battingAverage = RecomputedAverage(batter);
  return true;
}

std::string WonLostFault(const records::UserRecord& user) {
  if (user.wins < 0) return "won " + std::to_string(user.wins) + " below 0";
  if (user.losses < 0) return "lost " + std::to_string(user.losses) + " below 0";
  return {};
}

// WonLostFault names one half, but both are mended: won -3 and lost -1 become 0 and 0.
bool MendWonLost(records::UserRecord& user) {
  if (WonLostFault(user).empty()) return false;
  user.wins = std::max<int16_t>(user.wins, 0);
  user.losses = std::max<int16_t>(user.losses, 0);
  return true;
}

}  // namespace club

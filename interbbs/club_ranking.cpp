// The club rankings and the bounded selection.
#include "interbbs/club_ranking.h"

#include <algorithm>
#include <tuple>

namespace interbbs {

namespace {

// The figures after the ranking's own, in a fixed order: they only part
// clubs that tie on everything shown first.
auto RestOf(const ClubStanding& c) {
  // The tuple holds references, so it must be compared while the club still lives.
  return std::tie(c.wins, c.losses, c.atBats, c.hits, c.doubles, c.homeRuns, c.runs);
}

}  // namespace

bool RanksBefore(ClubRanking ranking, const ClubStanding& x, const std::string& xBoard,
                 const ClubStanding& y, const std::string& yBoard) {
  if (ranking == ClubRanking::kWins) {
    if (x.wins != y.wins) return x.wins > y.wins;
    if (x.losses != y.losses) return x.losses < y.losses;
  } else {
    const float xAverage = x.Average(), yAverage = y.Average();
    if (xAverage != yAverage) return xAverage > yAverage;
    if (x.atBats != y.atBats) return x.atBats > y.atBats;
  }
  if (xBoard != yBoard) return xBoard < yBoard;
  if (x.owner != y.owner) return x.owner < y.owner;
  // Larger figures come first here, losses included: this step needs only to be the same each
  // time.
  return RestOf(x) > RestOf(y);
}

TopClubSelection::TopClubSelection(ClubRanking ranking, size_t count,
                                   const std::vector<std::string>* boardNames)
    : ranking_(ranking), count_(count), boardNames_(boardNames) {
  heap_.reserve(count_);
}

// RanksBefore is asked both ways because a single false may also mean a tie. Only a tie falls to
// the board number, which keeps the order fixed between boards that share a name.
bool TopClubSelection::Before(const ClubStanding& x, uint32_t xBoard, const ClubStanding& y,
                              uint32_t yBoard) const {
  static const std::string kNoName;
  auto name = [&](uint32_t b) -> const std::string& {
    // A board number past the end of the list, or no list at all, gives an empty name instead of a
    // read out of bounds.
    return boardNames_ && b < boardNames_->size() ? (*boardNames_)[b] : kNoName;
  };
  if (RanksBefore(ranking_, x, name(xBoard), y, name(yBoard))) return true;
  if (RanksBefore(ranking_, y, name(yBoard), x, name(xBoard))) return false;
  return xBoard < yBoard;
}

bool TopClubSelection::Before(const RankedClub& x, const RankedClub& y) const {
  return Before(x.club, x.board, y.club, y.board);
}

void TopClubSelection::Offer(const ClubStanding& club, uint32_t board) {
  // Without this, a count of 0 would reach front() on an empty heap below.
  if (count_ == 0) return;
  // A heap ordered so that its top is the worst club kept.
  auto worseOnTop = [&](const RankedClub& x, const RankedClub& y) { return Before(x, y); };
  if (heap_.size() < count_) {
    heap_.push_back({club, board});
    std::push_heap(heap_.begin(), heap_.end(), worseOnTop);
    return;
  }
  // Once full, a club must rank before the worst one kept to get in.
  if (!Before(club, board, heap_.front().club, heap_.front().board)) return;
  std::pop_heap(heap_.begin(), heap_.end(), worseOnTop);
  // pop_heap has moved the worst club to the back, where the new one overwrites it before
  // push_heap restores the order.
  heap_.back() = {club, board};
  std::push_heap(heap_.begin(), heap_.end(), worseOnTop);
}

std::vector<RankedClub> TopClubSelection::Take() {
  std::vector<RankedClub> best = std::move(heap_);
  // A vector moved from holds no promised content, so it is cleared to make the selection surely
  // empty.
  heap_.clear();
  std::sort(best.begin(), best.end(),
            [&](const RankedClub& x, const RankedClub& y) { return Before(x, y); });
  return best;
}

}  // namespace interbbs

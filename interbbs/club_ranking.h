// How the league across boards ranks clubs: by wins (fewer losses first
// among equals) or by batting average (more at-bats first among equals),
// then by board name and owner, so that every list drawn from the same
// standings comes out the same, whoever draws it (the World league screen,
// a bulletin) and whichever way it was read (a board's stored best clubs or
// all its clubs). TopClubSelection keeps the best N of clubs offered one at
// a time, a bounded heap, so a list over a million clubs needs memory for
// N of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "interbbs/standings_text.h"

namespace interbbs {

// How many clubs the lists of the World league show at most, and how many
// of each board's best clubs LEAGUE.DAT keeps for each ranking.
inline constexpr size_t kTopClubs = 100;

enum class ClubRanking { kWins, kAverage };

// A club offered for a list, with the board it belongs to: its name and a
// number of the caller's own (a place in a list of boards, say).
struct RankedClub {
  ClubStanding club;
  uint32_t board = 0;
};

// True when club x of board `xBoard` ranks before club y of `yBoard`. Every
// figure decides in the end, so only two equal clubs of one board tie.
bool RanksBefore(ClubRanking ranking, const ClubStanding& x, const std::string& xBoard,
                 const ClubStanding& y, const std::string& yBoard);

class TopClubSelection {
 public:
  // The best `count` clubs by `ranking`; `boardNames[b]` is board b's name.
  TopClubSelection(ClubRanking ranking, size_t count, const std::vector<std::string>* boardNames);

  void Offer(const ClubStanding& club, uint32_t board);
  // The clubs kept, best first; the selection is empty afterwards.
  std::vector<RankedClub> Take();

 private:
  bool Before(const ClubStanding& x, uint32_t xBoard, const ClubStanding& y,
              uint32_t yBoard) const;
  bool Before(const RankedClub& x, const RankedClub& y) const;

  ClubRanking ranking_;
  size_t count_;
  const std::vector<std::string>* boardNames_;
  std::vector<RankedClub> heap_;  // the worst kept club on top
};

}  // namespace interbbs

// WORLD.ANS, WORLD.ASC and world.html: the World league at a glance. The
// screen (80x24, in the door's colours): a title bar with the league's
// name and the date; the boards ranked by wins with the date of each
// board's last standings (rows 6 to 11, the first six, or five and how
// many more); the eight clubs of all boards with most wins beside the
// eight with the highest batting average (rows 16 to 23), each with its
// board. The page lists every board and the W screen's hundred clubs of
// each list.
#pragma once

#include <string>

#include "bulletins/bulletin_screen.h"
#include "bulletins/made_time.h"
#include "bulletins/world_scores.h"

namespace bulletins {

inline constexpr int kFirstWorldBoardRow = 6;
inline constexpr int kWorldBoardRows = 6;
inline constexpr int kFirstWorldClubRow = 16;
inline constexpr int kWorldClubRows = 8;

BulletinScreen DrawWorld(const WorldScores& scores, const MadeTime& made);
std::string WorldPage(const WorldScores& scores, const MadeTime& made);

}  // namespace bulletins

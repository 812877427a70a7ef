// SCORES.ANS, SCORES.ASC and scores.html: the local league at a glance.
// The screen (80x24, in the door's colours): a title bar with the date,
// the ten clubs with most wins beside the ten with the highest batting
// average (rows 6 to 15), and the leader of each of the seven categories
// of League leaders (rows 17 to 23). The page holds the same figures as
// tables.
#pragma once

#include <string>

#include "bulletins/bulletin_screen.h"
#include "bulletins/local_scores.h"
#include "bulletins/made_time.h"

namespace bulletins {

inline constexpr int kFirstScoresRow = 6;
inline constexpr int kFirstLeaderRow = 17;

BulletinScreen DrawScores(const LocalScores& scores, const MadeTime& made);
std::string ScoresPage(const LocalScores& scores, const MadeTime& made);

}  // namespace bulletins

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
#include "league/league_table.h"

namespace bulletins {

// The rows follow from the counts: the lists of kTopLocalClubs, a rule,
// then a row for each of League leaders' categories, the bottom row left
// empty. A count that does not fit does not build.
inline constexpr int kFirstScoresRow = 6;
inline constexpr int kLastScoresRow = kFirstScoresRow + static_cast<int>(kTopLocalClubs) - 1;
inline constexpr int kCategoriesRuleRow = kLastScoresRow + 1;
inline constexpr int kFirstLeaderRow = kCategoriesRuleRow + 1;
inline constexpr int kLastLeaderRow = kFirstLeaderRow + league::kLeaderCategories - 1;
static_assert(kLastLeaderRow <= BulletinScreen::kRows - 1,
              "the score bulletin's lists and category leaders do not fit its screen");

BulletinScreen DrawScores(const LocalScores& scores, const MadeTime& made);
std::string ScoresPage(const LocalScores& scores, const MadeTime& made);

}  // namespace bulletins

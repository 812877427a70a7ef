// Drawing the local league's bulletin and writing its page.
#include "bulletins/scores_bulletin.h"

#include "bulletins/html_page.h"
#include "door/shown_name.h"
#include "door/text.h"
#include "game/rules/statistics.h"

namespace bulletins {

namespace {

using league::LeaderCategory;
using league::LeagueEntry;

using namespace palette;

// Turns one LocalScores into a screen of fixed rows and columns and into a page of HTML tables.
// DrawScores and ScoresPage take the ranking as it comes and number the places from the order of
// the vectors; nothing here sorts. Both ask HasFigure and Figure about the category leaders, so
// screen and page agree on who leads and when a dash stands instead. Names part ways: Owner gives
// code page 437 bytes for the screen, PageName escaped UTF-8 for the page.
constexpr int kRight = 40;  // the right list's columns are the left's plus this

std::string Number(long value) { return door::IntToText(value); }

// A category's figure as League leaders shows it.
std::string Figure(const LeagueEntry& entry, LeaderCategory category) {
  // The average has a text form of its own; every other category is printed as a whole number.
  if (category == LeaderCategory::kAverage) return game::LeagueAverageText(entry.average);
  return Number(static_cast<long>(league::CategoryValue(entry, category)));
}

// False when the best of a category is nothing at all: nobody has a
// figure there yet, and no name leads it.
bool HasFigure(const CategoryLeader& leader) {
  // ReadLocalScores stores the table's first entry for each category once there is a club, even
  // when all figures are zero, so a leader's presence alone proves nothing.
  return league::CategoryValue(leader.entry, leader.category) > 0;
}

// The owner's name as a code page 437 screen shows it.
std::string Owner(const LeagueEntry& entry) {
  return door::ShownName(entry.ownerName.Trimmed(), door::ShownOn::kCp437Line);
}

// Draws one list, shifted right by `offset` columns: 0 for the left list, kRight for the other.
// The entries must already be in order and number at most kTopLocalClubs, because rows are counted
// down from kFirstScoresRow without a check: ten places take rows 6 to 15, and an eleventh would
// land on the categories' rule.
void DrawList(BulletinScreen& screen, int offset, const char* heading, const char* first,
              const char* second, const std::vector<LeagueEntry>& entries,
              LeaderCategory category) {
  screen.Put(3, 2 + offset, heading, kHeading);
  screen.Put(4, 2 + offset, "#", kColumns);
  screen.Put(4, 4 + offset, "Owner", kColumns);
  screen.PutRight(4, 33 + offset, first, kColumns);
  screen.PutRight(4, 38 + offset, second, kColumns);
  int row = kFirstScoresRow;
  for (size_t place = 0; place < entries.size(); ++place, ++row) {
    const LeagueEntry& e = entries[place];
    screen.PutRight(row, 2 + offset, Number(static_cast<long>(place + 1)), kPlace);
    // One byte is one column in code page 437, so a name cut to 25 bytes takes columns 4 to 28 and
    // stays clear of the figure set right at 33.
    screen.Put(row, 4 + offset, Owner(e).substr(0, 25), kName);
    // The category picks which two figures are shown, and has to match the headings passed in
    // `first` and `second`.
    if (category == LeaderCategory::kWins) {
      screen.PutRight(row, 33 + offset, Number(e.wins), kFigure);
      screen.PutRight(row, 38 + offset, Number(e.losses), kFigure);
    } else {
      screen.PutRight(row, 33 + offset, game::LeagueAverageText(e.average), kFigure);
      screen.PutRight(row, 38 + offset, Number(e.hits), kFigure);
    }
  }
}

// The headings go into the markup as they are, since HeadRow does not escape, so they have to be
// plain literals. Owners' names come from players and pass through PageName before they reach
// Cell, which expects escaped text.
std::string PageList(const char* heading, const char* first, const char* second,
                     const std::vector<LeagueEntry>& entries, LeaderCategory category) {
  std::string html = "<div class=\"section\">\n<h2>" + std::string(heading) + "</h2>\n<table>\n<thead>" +
                     HeadRow({{"#", "n"}, {"Owner", ""}, {first, "n"}, {second, "n"}}) +
                     "</thead>\n<tbody>\n";
  for (size_t place = 0; place < entries.size(); ++place) {
    const LeagueEntry& e = entries[place];
    html += "<tr>" + Cell(Number(static_cast<long>(place + 1)), "place") +
            Cell(PageName(e.ownerName.Trimmed()), "name");
    if (category == LeaderCategory::kWins) {
      html += Cell(Number(e.wins), "n") + Cell(Number(e.losses), "n");
    } else {
      html += Cell(game::LeagueAverageText(e.average), "n") + Cell(Number(e.hits), "n");
    }
    html += "</tr>\n";
  }
  return html + "</tbody>\n</table>\n</div>\n";
}

}  // namespace

BulletinScreen DrawScores(const LocalScores& scores, const MadeTime& made) {
  BulletinScreen screen;
  // The title bar and its shadow.
  DrawTitleBar(screen, "League Scores", made.date);

  // The two lists side by side, a frame between them.
  for (int row = 3; row <= kLastScoresRow; ++row) screen.Put(row, kRight, "\xb3", kFrame);
  // The rule runs across the upright frame drawn just before, so the crossing piece has to be put
  // on after both.
  screen.Fill(5, 1, BulletinScreen::kCols, 0xc4, kFrame);
  screen.Put(5, kRight, "\xc5", kFrame);
  DrawList(screen, 0, "Most Wins", "Wins", "Lost", scores.byWins, LeaderCategory::kWins);
  DrawList(screen, kRight, "Highest Batting Average", "Avg", "Hits", scores.byAverage,
           LeaderCategory::kAverage);
  // Both lists are empty then, which leaves their first rows free; the longer line is 32
  // characters and ends at column 35, before the frame.
  if (scores.clubs == 0) {
    screen.Put(kFirstScoresRow, 4, "No clubs yet: the first", kNote);
    screen.Put(kFirstScoresRow + 1, 4, "caller's club starts the league.", kNote);
  }

  // The best of each category.
  screen.Fill(kCategoriesRuleRow, 1, BulletinScreen::kCols, 0xc4, kFrame);
  // The upright frame stops at the row above, so this piece joins it to the rule from below. The
  // heading and the club count are written over the rule afterwards, their outer blanks setting
  // them off from the line.
  screen.Put(kCategoriesRuleRow, kRight, "\xc1", kFrame);
  screen.Put(kCategoriesRuleRow, 4, " Best in Each Category ", kHeading);
  screen.PutRight(kCategoriesRuleRow, 76, " " + Number(static_cast<long>(scores.clubs)) +
                              (scores.clubs == 1 ? " club " : " clubs "), kColumns);
  // ReadLocalScores gives one leader for each category, so the rows end at kLastLeaderRow, which
  // the header's static_assert keeps off the bottom row.
  int row = kFirstLeaderRow;
  for (const CategoryLeader& leader : scores.leaders) {
    screen.Put(row, 3, std::string(league::CategoryHeading(leader.category)), kPlace);
    if (HasFigure(leader)) {
      screen.Put(row, 28, Owner(leader.entry).substr(0, 25), kName);
      screen.PutRight(row, 60, Figure(leader.entry, leader.category), kFigure);
    } else {
      screen.PutRight(row, 60, "-", kFigure);
    }
    // The row moves on with or without a figure, so a category nobody leads still keeps its line.
    ++row;
  }
  return screen;
}

// PageStart leaves the page's div open and PageEnd closes it, so whatever is added between them
// has to close its own tags. The lists' div holds the two sections that the style sheet sets side
// by side on a wide window.
std::string ScoresPage(const LocalScores& scores, const MadeTime& made) {
  std::string html = PageStart("League Scores", made);
  html += "<div class=\"lists\">\n";
  html += PageList("Most Wins", "Wins", "Lost", scores.byWins, LeaderCategory::kWins);
  html += PageList("Highest Batting Average", "Avg", "Hits", scores.byAverage,
                   LeaderCategory::kAverage);
  html += "</div>\n";
  if (scores.clubs == 0) {
    html += "<p class=\"none\">No clubs yet: the first caller's club starts the league.</p>\n";
  }
  html += "<div class=\"section\">\n<h2>Best in Each Category</h2>\n<table>\n<thead>" +
          HeadRow({{"Category", ""}, {"Owner", ""}, {"", "n"}}) + "</thead>\n<tbody>\n";
  for (const CategoryLeader& leader : scores.leaders) {
    // Decides the name and the figure together: without a figure the row keeps its three cells,
    // with an empty name and a dash.
    const bool figure = HasFigure(leader);
    html += "<tr>" + Cell(std::string(league::CategoryHeading(leader.category)), "label") +
            Cell(figure ? PageName(leader.entry.ownerName.Trimmed()) : "", "name") +
            Cell(figure ? Figure(leader.entry, leader.category) : "-", "n") + "</tr>\n";
  }
  html += "</tbody>\n</table>\n</div>\n";
  html += "<p class=\"foot\">" + Number(static_cast<long>(scores.clubs)) +
          (scores.clubs == 1 ? " club" : " clubs") + " in the league.</p>\n";
  return html + PageEnd();
}

}  // namespace bulletins

// Drawing the World league's bulletin and writing its page.
#include "bulletins/world_bulletin.h"

#include "bulletins/html_page.h"
#include "door/shown_name.h"
#include "door/text.h"
#include "game/rules/statistics.h"

namespace bulletins {

namespace {

using namespace palette;

// Lays out one WorldScores twice: DrawWorld fits it to fixed rows of an 80-column screen by
// cutting names and lists, while WorldPage writes every line it is given into tables. Places are
// numbered from the order of the vectors, which arrive ranked. AsOf supplies the boards' dates to
// both, so they match. Stored names pass through Shown on the screen and through PageName on the
// page.
constexpr int kRight = 40;  // the right list's columns are the left's plus this

std::string Number(int64_t value) { return door::IntToText(static_cast<long>(value)); }

// The name is made showable first and cut afterwards, so `width` counts the bytes that are
// displayed, one to a column.
std::string Shown(const std::string& stored, size_t width) {
  return door::ShownName(stored, door::ShownOn::kCp437Line).substr(0, width);
}

// The club lists' owner and board columns, alike in both lists; a board's
// name is cut between words where it can be.
constexpr int kOwnerCol = 4, kOwnerWidth = 14;
// The owner fills columns 4 to 17 and the board 19 to 28, which leaves a blank between them and
// room before the figures set right at 33. Widening one means moving the others.
constexpr int kBoardCol = 19, kBoardWidth = 10;

// The date of the board's standings: today's for this board, read live.
std::string AsOf(const WorldBoardLine& board, const MadeTime& made) {
  // A peer's date comes from its `time`; for this board `time` is not looked at.
  return board.own ? made.date : interbbs::IsoDate(board.time);
}

void DrawBoards(BulletinScreen& screen, const WorldScores& scores, const MadeTime& made) {
  screen.Put(3, 2, "Boards by Wins", kHeading);
  screen.PutRight(3, 78, Number(static_cast<int64_t>(scores.boards.size())) +
                             (scores.boards.size() == 1 ? " board" : " boards"), kColumns);
  screen.Put(4, 2, "#", kColumns);
  screen.Put(4, 4, "Board", kColumns);
  screen.PutRight(4, 50, "Clubs", kColumns);
  screen.PutRight(4, 57, "Wins", kColumns);
  screen.PutRight(4, 64, "Lost", kColumns);
  screen.Put(4, 67, "As of", kColumns);
  screen.Fill(5, 1, BulletinScreen::kCols, 0xc4, kFrame);
  // The last of the six rows is given up for a note only when the boards do not fit. Six boards
  // are all listed; seven give five lines and "and 2 boards more". The note therefore counts at
  // least two, and its plural is right.
  const bool more = scores.boards.size() > kWorldBoardRows;
  const size_t shown = more ? kWorldBoardRows - 1 : scores.boards.size();
  for (size_t place = 0; place < shown; ++place) {
    const WorldBoardLine& b = scores.boards[place];
    const int row = kFirstWorldBoardRow + static_cast<int>(place);
    screen.PutRight(row, 2, Number(static_cast<int64_t>(place + 1)), kPlace);
    // Forty bytes from column 4 end at column 43, clear of the club count set right at 50.
    screen.Put(row, 4, Shown(b.name, 40), kName);
    screen.PutRight(row, 50, Number(static_cast<int64_t>(b.clubs)), kFigure);
    screen.PutRight(row, 57, Number(b.wins), kFigure);
    screen.PutRight(row, 64, Number(b.losses), kFigure);
    screen.Put(row, 67, AsOf(b, made), kPlace);
  }
  if (more) {
    screen.Put(kFirstWorldBoardRow + kWorldBoardRows - 1, 4,
               "and " + Number(static_cast<int64_t>(scores.boards.size() - shown)) +
                   " boards more",
               kNote);
  }
}

// Draws one club list below the boards, shifted by `offset`. Its headings take rows 13 and 14; row
// 15 is left to the rule that DrawWorld draws. `byWins` chooses the columns only and has to match
// the order `clubs` already has.
void DrawClubs(BulletinScreen& screen, int offset, const char* heading, const char* first,
               const std::vector<WorldClubLine>& clubs, bool byWins) {
  screen.Put(13, 2 + offset, heading, kHeading);
  screen.Put(14, 2 + offset, "#", kColumns);
  screen.Put(14, kOwnerCol + offset, "Owner", kColumns);
  screen.Put(14, kBoardCol + offset, "Board", kColumns);
  // The average list has one figure column, set where the other list has its losses; the hits
  // appear on the page only.
  screen.PutRight(14, (byWins ? 33 : 38) + offset, first, kColumns);
  if (byWins) screen.PutRight(14, 38 + offset, "Lost", kColumns);
  // The vectors also feed the page and can hold more clubs than the screen has rows, so the list
  // stops at kWorldClubRows: places 1 to 8 on rows 16 to 23.
  for (size_t place = 0; place < clubs.size() && place < kWorldClubRows; ++place) {
    const WorldClubLine& c = clubs[place];
    const int row = kFirstWorldClubRow + static_cast<int>(place);
    screen.PutRight(row, 2 + offset, Number(static_cast<int64_t>(place + 1)), kPlace);
    screen.Put(row, kOwnerCol + offset, Shown(c.club.owner, kOwnerWidth), kName);
    // Shown gets the whole screen's width here so that CutAtWord still sees the words beyond
    // column ten. Cutting to kBoardWidth first would leave it a text that already fits, broken in
    // mid-word.
    screen.Put(row, kBoardCol + offset,
               door::CutAtWord(Shown(c.board, BulletinScreen::kCols), kBoardWidth), kPlace);
    if (byWins) {
      screen.PutRight(row, 33 + offset, Number(c.club.wins), kFigure);
      screen.PutRight(row, 38 + offset, Number(c.club.losses), kFigure);
    } else {
      screen.PutRight(row, 38 + offset, game::LeagueAverageText(c.club.Average()), kFigure);
    }
  }
}

// Writes all of `clubs`, uncut, as one section. `byWins` is asked twice, for the head and for each
// row, and both branches have to keep five columns or the figures slip under the wrong heading.
std::string PageClubs(const char* heading, const std::vector<WorldClubLine>& clubs, bool byWins) {
  std::string html = "<div class=\"section\">\n<h2>" + std::string(heading) +
                     "</h2>\n<table>\n<thead>" +
                     (byWins ? HeadRow({{"#", "n"}, {"Owner", ""}, {"Board", ""}, {"Wins", "n"},
                                        {"Lost", "n"}})
                             : HeadRow({{"#", "n"}, {"Owner", ""}, {"Board", ""}, {"Avg", "n"},
                                        {"Hits", "n"}})) +
                     "</thead>\n<tbody>\n";
  for (size_t place = 0; place < clubs.size(); ++place) {
    const WorldClubLine& c = clubs[place];
    html += "<tr>" + Cell(Number(static_cast<int64_t>(place + 1)), "place") +
            Cell(PageName(c.club.owner), "name") + Cell(PageName(c.board), "name");
    if (byWins) {
      html += Cell(Number(c.club.wins), "n") + Cell(Number(c.club.losses), "n");
    } else {
      html += Cell(game::LeagueAverageText(c.club.Average()), "n") + Cell(Number(c.club.hits), "n");
    }
    html += "</tr>\n";
  }
  return html + "</tbody>\n</table>\n</div>\n";
}

}  // namespace

BulletinScreen DrawWorld(const WorldScores& scores, const MadeTime& made) {
  BulletinScreen screen;
  DrawTitleBar(screen, "World League: " + Shown(scores.league, 40), made.date);
  DrawBoards(screen, scores, made);
  // This rule closes the boards' rows, and its middle piece starts the upright frame below it. The
  // frame is drawn down to row 23 before the rule on row 15 crosses it, so the crossing piece goes
  // on last.
  screen.Fill(12, 1, BulletinScreen::kCols, 0xc4, kFrame);
  screen.Put(12, kRight, "\xc2", kFrame);
  for (int row = 13; row <= 23; ++row) screen.Put(row, kRight, "\xb3", kFrame);
  screen.Fill(15, 1, BulletinScreen::kCols, 0xc4, kFrame);
  screen.Put(15, kRight, "\xc5", kFrame);
  DrawClubs(screen, 0, "Most Wins, All Boards", "Wins", scores.byWins, true);
  DrawClubs(screen, kRight, "Best Average, All Boards", "Avg", scores.byAverage, false);
  return screen;
}

std::string WorldPage(const WorldScores& scores, const MadeTime& made) {
  std::string html = PageStart("World League", made);
  // The league's name is stored in code page 437, while PageStart takes its title as UTF-8 and
  // only escapes it. The title is therefore a fixed text and the name gets a paragraph through
  // PageName.
  html += "<p class=\"league\">" + PageName(scores.league) + "</p>\n";
  html += "<div class=\"section\">\n<h2>Boards by Wins</h2>\n<table>\n<thead>" +
          HeadRow({{"#", "n"}, {"Board", ""}, {"Clubs", "n"}, {"Wins", "n"}, {"Lost", "n"},
                   {"As of", "n"}}) +
          "</thead>\n<tbody>\n";
  for (size_t place = 0; place < scores.boards.size(); ++place) {
    const WorldBoardLine& b = scores.boards[place];
    html += "<tr>" + Cell(Number(static_cast<int64_t>(place + 1)), "place") +
            Cell(PageName(b.name), "name") + Cell(Number(static_cast<int64_t>(b.clubs)), "n") +
            Cell(Number(b.wins), "n") + Cell(Number(b.losses), "n") +
            Cell(AsOf(b, made), "n date") + "</tr>\n";
  }
  // The lists' div wraps the two club sections only, so the boards' table above keeps the full
  // width.
  html += "</tbody>\n</table>\n</div>\n<div class=\"lists\">\n";
  html += PageClubs("Most Wins, All Boards", scores.byWins, true);
  html += PageClubs("Highest Batting Average, All Boards", scores.byAverage, false);
  html += "</div>\n";
  return html + PageEnd();
}

}  // namespace bulletins

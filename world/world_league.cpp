// The World league lists: the boards, the most winning clubs and the best
// hitting clubs, each in the list window as League leaders draws its own,
// this board and the caller's club marked.
#include "world/world_league.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <stdexcept>

#include "door/door.h"
#include "door/list_window.h"
#include "door/text.h"
#include "game/rules/statistics.h"
#include "interbbs/world_standings.h"
#include "league/league_leaders.h"

namespace world {

using interbbs::ClubStanding;
using interbbs::ConfigRead;
using interbbs::IsoDate;
using interbbs::kInterBbsConfigFile;
using interbbs::ReadInterBbsConfig;
using interbbs::RankedClub;
using interbbs::ReadWorldStandings;
using interbbs::WorldBoard;
using interbbs::WorldStandings;

namespace {

using league::kFirstListRow;
using league::kLastListRow;

constexpr door::ListColumn kBoardColumns[] = {
    {"#", 3, 6, true},      {"Board", 10, 38, false}, {"Clubs", 49, 6, true},
    {"Wins", 55, 6, true},  {"Losses", 61, 7, true},  {"As of", 69, 11, false},
};
constexpr int kBoardWins = 3;
// The challenge column last, when the call knows the records.
constexpr door::ListColumn kClubColumns[] = {
    {"#", 3, 6, true},     {"Owner", 10, 25, false}, {"Board", 36, 20, false},
    {"Wins", 56, 6, true}, {"Losses", 62, 7, true},  {"Avg", 69, 6, true},
    {"W-L", 75, 5, true},
};
constexpr int kClubWins = 3;
constexpr int kClubAverage = 5;
constexpr size_t kChallengeWidth = 5;

// Standings timed after today (UTC): their board's clock runs ahead.
bool Ahead(const WorldBoard& board, int64_t now) {
  return !board.own && IsoDate(board.time) > IsoDate(now);
}

// "today" for standings of today (UTC), else their date, marked with a
// star when it is after today.
std::string AsOf(const WorldBoard& board, int64_t now) {
  if (board.own) return "today";
  std::string date = IsoDate(board.time);
  if (Ahead(board, now)) return date + "*";
  return date == IsoDate(now) ? "today" : date;
}

// Lists `count` rows, 11 a page, with "More" between pages; false when the
// caller answered "N" (and wants the main menu).
template <class WriteRow>
bool ListPages(door::Door& door, door::ListWindow& window, size_t count, const std::string& last,
               WriteRow writeRow) {
  constexpr size_t kPageRows = kLastListRow - kFirstListRow + 1;
  const size_t pages = std::max<size_t>(1, (count + kPageRows - 1) / kPageRows);
  for (size_t page = 0; page < pages; ++page) {
    const size_t first = page * kPageRows;
    for (size_t place = first; place < count && place < first + kPageRows; ++place) {
      writeRow(kFirstListRow + static_cast<int>(place - first), place);
    }
    if (page + 1 < pages && !league::MorePages(door, window, page, pages)) return false;
  }
  window.Prompt("Press a key for " + last, pages - 1, pages);
  door.DoorGetKey();
  return true;
}

// `removed`: this board is out of the league, its standings as they were.
bool ListBoards(door::Door& door, const std::string& league,
                const std::vector<WorldBoard>& boards, int64_t now, bool removed) {
  door::ListWindow window(door, kBoardColumns, kBoardWins);
  window.Frame("World League", door.Shown(league), "Boards by Wins");
  const bool ahead =
      std::any_of(boards.begin(), boards.end(), [&](const WorldBoard& b) { return Ahead(b, now); });
  if (removed || ahead) {
    window.Note(3, removed ? "This board was removed from the league: its standings are as "
                             "they were then."
                           : "* timed after today: that board's clock runs ahead.");
  }
  return ListPages(door, window, boards.size(), "the clubs", [&](int row, size_t place) {
    const WorldBoard& b = boards[place];
    const std::string fields[] = {
        std::to_string(place + 1),
        door::CutAtWord(door.Shown(b.name), kBoardColumns[1].width),
        door::IntToText(static_cast<long>(b.clubs)),
        door::IntToText(static_cast<long>(b.wins)),
        door::IntToText(static_cast<long>(b.losses)),
        AsOf(b, now),
    };
    window.Row(row, fields, static_cast<int>(place % 2), b.own);
  });
}

bool ListClubs(door::Door& door, const std::string& league, const std::string& heading,
               const WorldStandings& world, const std::vector<RankedClub>& clubs,
               const std::string& last, const ChallengeRecordOf& challengeRecord,
               int litColumn, std::string_view callerName) {
  const std::span<const door::ListColumn> columns(kClubColumns,
                                                  std::size(kClubColumns) - (challengeRecord ? 0 : 1));
  door::ListWindow window(door, columns, litColumn);
  window.Frame("World League", door.Shown(league), heading);
  return ListPages(door, window, clubs.size(), last, [&](int row, size_t place) {
    const ClubStanding& c = clubs[place].club;
    const WorldBoard& board = world.boards[clubs[place].board];
    std::string record;
    if (challengeRecord) {
      // A record too long for the column is cut to its wins.
      record = challengeRecord(board.address, c.owner);
      if (record.size() > kChallengeWidth) record = record.substr(0, record.find('-')) + "-";
      if (record.size() > kChallengeWidth) record.clear();
    }
    const std::string fields[] = {
        std::to_string(place + 1),
        door.Shown(c.owner),
        door::CutAtWord(door.Shown(board.name), kClubColumns[2].width),
        door::IntToText(c.wins),
        door::IntToText(c.losses),
        game::LeagueAverageText(c.Average()),
        record,
    };
    const bool own = board.own && !callerName.empty() && c.owner == callerName.substr(0, 25);
    window.Row(row, std::span<const std::string>(fields, columns.size()),
               static_cast<int>(place % 2), own);
  });
}

// A fault the caller cannot mend: the sysop hears of it, the caller gets a
// short note and the main menu.
void ReportFault(door::Door& door, const std::vector<std::string>& faults) {
  for (const std::string& fault : faults) door.Log().Write("world league: " + fault);
  door.StatusMessage(faults.front());
  door.DoorPrint("\x1b[0m\x1b[1m\x1b[31m");
  door.DoorLocate(23, 1);
  door.DoorPrint(door.CenterText("Sorry, the world league cannot be shown right now."));
  door.DoorPrint("\x1b[0m");
  door.DelayTicks(54);
}

}  // namespace

void WorldLeague(door::Door& door, const std::filesystem::path& gameDir, int64_t now,
                 const ChallengeRecordOf& challengeRecord, std::string_view callerName) {
  WorldStandings world;
  std::string league;
  bool removed = false;
  try {
    ConfigRead read = ReadInterBbsConfig(gameDir);
    if (!read.config) {
      if (read.errors.empty()) read.errors.push_back(std::string("no ") + kInterBbsConfigFile);
      return ReportFault(door, read.errors);
    }
    world = ReadWorldStandings(gameDir, *read.config);
    if (!world.note.empty()) door.Log().Write("world league: " + world.note);
    league = read.config->league;
    removed = read.config->Removed();
  } catch (const std::runtime_error& error) {
    return ReportFault(door, {error.what()});
  }

  if (!ListBoards(door, league, world.boards, now, removed)) return;
  if (!ListClubs(door, league, "Most Wins, All Boards", world, world.byWins,
                 "the batting averages", challengeRecord, kClubWins, callerName)) {
    return;
  }
  ListClubs(door, league, "Highest Batting Average, All Boards", world, world.byAverage,
            "the menu", challengeRecord, kClubAverage, callerName);
}

}  // namespace world

// The World league lists: the boards, the most winning clubs and the best
// hitting clubs, drawn like the League leaders listing.
#include "world/world_league.h"

#include <algorithm>
#include <stdexcept>

#include "door/door.h"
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

constexpr const char* kBoardColumns =
    "  #  Board                                    Clubs  Wins   Losses  As of";
constexpr const char* kClubColumns =
    "  #  Owner                     Board                  Wins  Losses  Avg";
// The challenge column's heading, at column 75: five columns to the 79th.
constexpr const char* kChallengeColumn = "  W-L";
constexpr int kChallengeColumnAt = 75;
constexpr size_t kChallengeWidth = 5;

void WriteAt(door::Door& door, int row, int col, const std::string& text) {
  door.DoorLocate(row, col);
  door.DoorPrint(text);
}

std::string Place(size_t place) {
  std::string text = std::to_string(place + 1);
  return std::string(text.size() < 3 ? 3 - text.size() : 0, ' ') + text;
}

std::string Cut(const std::string& text, size_t width) { return text.substr(0, width); }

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

// Title, league name, rule, heading and column names, as League leaders
// draws them.
void WriteHeading(door::Door& door, const std::string& league, const std::string& heading,
                  const char* columns) {
  door.DoorPrint("\x1b[0m");
  door.DoorClearScreen();
  door.DoorLocate(1, 1);
  door.DoorPrint("\x1b[1m\x1b[34m" + door.CenterText("World League"));
  door.DoorLocate(2, 1);
  door.DoorPrint("\x1b[0m\x1b[36m" + door.CenterText(door.Shown(league)));
  door.DoorLocate(4, 1);
  door.DoorPrint("\x1b[0m\x1b[37m" + std::string(80, '-'));
  door.DoorLocate(5, 1);
  door.DoorPrint("\x1b[1m\x1b[33m" + door.CenterText(heading));
  door.DoorLocate(7, 1);
  door.DoorPrint("\x1b[0m\x1b[1m\x1b[37m");
  door.DoorPrint(columns);
  door.DoorPrint("\x1b[0m\x1b[1m\x1b[34m");
}

// Lists `count` rows, 11 a page, with "More" between pages; false when the
// caller answered "N" (and wants the main menu).
template <class WriteRow>
bool ListPages(door::Door& door, size_t count, const std::string& last, WriteRow writeRow) {
  int row = kFirstListRow - 1;
  for (size_t place = 0; place < count; ++place) {
    ++row;
    writeRow(row, place);
    if (row == kLastListRow) {
      if (!league::MorePages(door)) return false;
      row = kFirstListRow - 1;
    }
  }
  WriteAt(door, 22, 4, "Press a key for " + last);
  door.DoorGetKey();
  return true;
}

// `removed`: this board is out of the league, its standings as they were.
bool ListBoards(door::Door& door, const std::string& league,
                const std::vector<WorldBoard>& boards, int64_t now, bool removed) {
  WriteHeading(door, league, "Boards by Wins", kBoardColumns);
  const bool ahead =
      std::any_of(boards.begin(), boards.end(), [&](const WorldBoard& b) { return Ahead(b, now); });
  if (removed || ahead) {
    door.DoorPrint("\x1b[0m\x1b[1m\x1b[31m");
    WriteAt(door, 6, 1,
            door.CenterText(removed ? "This board was removed from the league: its standings "
                                      "are as they were then."
                                    : "* timed after today: that board's clock runs ahead."));
    door.DoorPrint("\x1b[0m\x1b[1m\x1b[34m");
  }
  return ListPages(door, boards.size(), "the clubs", [&](int row, size_t place) {
    const WorldBoard& b = boards[place];
    WriteAt(door, row, 1, Place(place));
    WriteAt(door, row, 6, door.Shown(b.name));
    WriteAt(door, row, 47, door::IntToText(static_cast<long>(b.clubs)));
    WriteAt(door, row, 54, door::IntToText(static_cast<long>(b.wins)));
    WriteAt(door, row, 61, door::IntToText(static_cast<long>(b.losses)));
    WriteAt(door, row, 69, AsOf(b, now));
  });
}

bool ListClubs(door::Door& door, const std::string& league, const std::string& heading,
               const WorldStandings& world, const std::vector<RankedClub>& clubs,
               const std::string& last, const ChallengeRecordOf& challengeRecord) {
  WriteHeading(door, league, heading, kClubColumns);
  if (challengeRecord) {
    door.DoorLocate(7, kChallengeColumnAt);
    door.DoorPrint(kChallengeColumn);
  }
  return ListPages(door, clubs.size(), last, [&](int row, size_t place) {
    const ClubStanding& c = clubs[place].club;
    WriteAt(door, row, 1, Place(place));
    WriteAt(door, row, 6, door.Shown(c.owner));
    WriteAt(door, row, 32, Cut(door.Shown(world.boards[clubs[place].board].name), 22));
    WriteAt(door, row, 55, door::IntToText(c.wins));
    WriteAt(door, row, 61, door::IntToText(c.losses));
    WriteAt(door, row, 69, game::LeagueAverageText(c.Average()));
    if (challengeRecord) {
      // A record too long for the column is cut to its wins.
      std::string record = challengeRecord(world.boards[clubs[place].board].address, c.owner);
      if (record.size() > kChallengeWidth) record = record.substr(0, record.find('-')) + "-";
      if (record.size() <= kChallengeWidth) {
        WriteAt(door, row, kChallengeColumnAt + static_cast<int>(kChallengeWidth - record.size()),
                record);
      }
    }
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
                 const ChallengeRecordOf& challengeRecord) {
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
                 "the batting averages", challengeRecord)) {
    return;
  }
  ListClubs(door, league, "Highest Batting Average, All Boards", world, world.byAverage,
            "the menu", challengeRecord);
}

}  // namespace world

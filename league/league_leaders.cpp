// The LL menu and the category listing.
#include "league/league_leaders.h"

#include <string>
#include <vector>

#include "door/cursor_keys.h"
#include "door/door.h"
#include "door/text.h"
#include "game/rules/statistics.h"
#include "league/pitching_leaders.h"

namespace league {

namespace {

constexpr const char* kListHeading =
    "Owner                   Wins   Losses   Avg   Hits   Doubles   HR's   Runs";

// One key, dropped.
void WaitAnyKey(door::Door& door) { door.DoorGetKey(); }

void MoveMarker(door::Door& door, int& row, int to) {
  door.DoorLocate(row, kMenuMarkerColumn);
  door.DoorPrint(" ");
  row = to;
  door.DoorLocate(row, kMenuMarkerColumn);
  door.DoorPrint(">");
}

void WriteAt(door::Door& door, int row, int col, const std::string& text) {
  door.DoorLocate(row, col);
  door.DoorPrint(text);
}

// The owner's name stops a column short of the wins, so that the longest
// (25 characters) never runs into them.
constexpr size_t kOwnerShown = 24;

void WriteEntry(door::Door& door, int row, const LeagueEntry& entry) {
  std::string owner = door.Shown(entry.ownerName.Text());
  if (owner.size() > kOwnerShown) owner.resize(kOwnerShown);
  WriteAt(door, row, 1, owner);
  WriteAt(door, row, 26, door::IntToText(entry.wins));
  WriteAt(door, row, 33, door::IntToText(entry.losses));
  WriteAt(door, row, 40, game::LeagueAverageText(entry.average));
  WriteAt(door, row, 47, door::IntToText(entry.hits));
  WriteAt(door, row, 55, door::IntToText(entry.doubles));
  WriteAt(door, row, 64, door::IntToText(entry.homeRuns));
  WriteAt(door, row, 71, door::IntToText(entry.runs));
}

// The heading lines above the rows: title, rule, category, column names.
void WriteListHeading(door::Door& door, LeaderCategory category) {
  door.DoorPrint("\x1b[0m");
  door.DoorClearScreen();
  door.DoorPrintLine("\x1b[1m\x1b[34m" + door.CenterText("League Leaders"));
  door.DoorPrint("\x1b[0m\x1b[37m");
  door.DoorNewLines(2);
  door.DoorPrintLine(std::string(80, '-'));
  door.DoorPrint("\x1b[1m\x1b[33m");
  door.DoorPrint(door.CenterText(CategoryHeading(category)));
}

void WriteColumnNames(door::Door& door) {
  door.DoorPrint("\x1b[0m\x1b[1m\x1b[37m");
  door.DoorNewLines(2);
  door.DoorPrintLine(kListHeading);
  door.DoorNewLines(1);
  door.DoorPrint("\x1b[0m\x1b[1m\x1b[34m");
}

}  // namespace

bool MorePages(door::Door& door) {
  door.DoorLocate(22, 4);
  door.DoorPrint("\x1b[0m\x1b[1m\x1b[34mMore [\x1b[33mY\x1b[34m/\x1b[33mn\x1b[34m]");
  std::string key;
  do {
    key = door.DoorGetKey();
    door::UpperInPlace(key);
  } while (key != "Y" && key != "N" && key != "\r");
  if (key == "N") {
    door.DoorPrint(" press a key for menu");
    WaitAnyKey(door);
    return false;
  }
  WriteAt(door, 22, 4, std::string(50, ' '));
  for (int row = kFirstListRow; row <= kLastListRow; ++row) {
    WriteAt(door, row, 1, std::string(78, ' '));
  }
  return true;
}

int ChooseCategory(door::Door& door, bool pitchingKey) {
  std::string key;
  door.DoorShowFile("LL", " ", key, 1);
  if (pitchingKey) {
    door.DoorPrint("\x1b[0m\x1b[1m\x1b[33m");
    WriteAt(door, kPitchingPromptRow, 1, door.CenterText(kPitchingLeadersPrompt));
  }
  door.DoorPrint("\x1b[1m\x1b[36m\x1b[44m");
  int row = kFirstMenuRow;
  WriteAt(door, row, kMenuMarkerColumn, ">");
  door.DoorFlushInput();
  for (;;) {
    key = door.DoorGetKey();
    if (key == "\r") return row - kFirstMenuRow + 1;
    if (pitchingKey) {
      std::string upper = key;
      door::UpperInPlace(upper);
      if (upper == kPitchingLeadersKey) return kPitchingChoice;
    }
    const door::Move move = door::MoveOf(key);
    if (move == door::Move::kUp) MoveMarker(door, row, row == kFirstMenuRow ? kLastMenuRow : row - 1);
    if (move == door::Move::kDown) MoveMarker(door, row, row == kLastMenuRow ? kFirstMenuRow : row + 1);
  }
}

void ListCategory(door::Door& door, LeagueTable& table, LeaderCategory category) {
  constexpr size_t kPageRows = kLastListRow - kFirstListRow + 1;
  WriteListHeading(door, category);
  table.SortBy(category);
  WriteColumnNames(door);
  for (size_t first = 0; first < table.size(); first += kPageRows) {
    // Each page's clubs are read as it is drawn.
    const std::vector<LeagueEntry> page = table.Entries(first, kPageRows);
    int row = kFirstListRow;
    for (const LeagueEntry& entry : page) WriteEntry(door, row++, entry);
    if (page.size() == kPageRows && !MorePages(door)) return;
  }
  // The last page says what the key does, where More stood on the others.
  door.DoorPrint("\x1b[0m\x1b[1m\x1b[34m");
  WriteAt(door, 22, 4, "Press a key for menu");
  WaitAnyKey(door);
}

void LeagueLeaders(door::Door& door, const std::filesystem::path& gameDir, bool pitchingKept) {
  LeagueTable table = LeagueTable::Build(gameDir);
  for (;;) {
    int choice = ChooseCategory(door, pitchingKept);
    if (choice == kBackToMainMenu) return;
    if (choice == kPitchingChoice) {
      ShowPitchingLeaders(door, FindPitchingLeaders(gameDir));
      continue;
    }
    ListCategory(door, table, static_cast<LeaderCategory>(choice));
  }
}

}  // namespace league

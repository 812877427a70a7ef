// The LL menu and the category listing, in the list window.
#include "league/league_leaders.h"

#include <algorithm>
#include <string>
#include <vector>

#include "door/cursor_keys.h"
#include "door/door.h"
#include "door/list_window.h"
#include "door/text.h"
#include "game/rules/statistics.h"
#include "league/pitching_leaders.h"

namespace league {

namespace {

// Rank, owner, then the figures, right-aligned under their names.
constexpr door::ListColumn kColumns[] = {
    {"#", 3, 6, true},        {"Owner", 10, 24, false}, {"Wins", 34, 6, true},
    {"Losses", 40, 7, true},  {"Avg", 47, 6, true},     {"Hits", 53, 6, true},
    {"Doubles", 59, 8, true}, {"HR's", 67, 6, true},    {"Runs", 73, 6, true},
};

// The column each category sorts by: wins are the third.
int SortColumn(LeaderCategory category) { return 1 + static_cast<int>(category); }

// One key, dropped.
void WaitAnyKey(door::Door& door) { door.DoorGetKey(); }

// Blanks the old marker before `row` changes, since `row` is the only record of where it stands;
// the caller's variable is updated through the reference. No colour is set here, so the marker
// takes whichever is current.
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

void WriteEntry(door::Door& door, door::ListWindow& window, int row, size_t place,
                const LeagueEntry& entry, bool own) {
  // The order must be that of kColumns, as the texts carry no names of their own.
  const std::string fields[] = {
      std::to_string(place + 1),
      door.Shown(entry.ownerName.Text()),
      door::IntToText(entry.wins),
      door::IntToText(entry.losses),
      game::LeagueAverageText(entry.average),
      door::IntToText(entry.hits),
      door::IntToText(entry.doubles),
      door::IntToText(entry.homeRuns),
      door::IntToText(entry.runs),
  };
  // The parity comes from the place in the whole table, not from the screen row.
  window.Row(row, fields, static_cast<int>(place % 2), own);
}

// The caller's name is cut to the width of the stored field before comparing, so a name longer
// than the field can still match its own club. An empty name matches none, not even a blank owner.
bool IsCaller(const LeagueEntry& entry, std::string_view callerName) {
  if (callerName.empty()) return false;
  return entry.ownerName.Trimmed() == callerName.substr(0, entry.ownerName.bytes.size());
}

}  // namespace

// `page` counts from 0. On N this waits for the closing key itself, so the caller must leave
// without another wait; otherwise the rows are blank for the next page.
bool MorePages(door::Door& door, door::ListWindow& window, size_t page, size_t pages) {
  window.Prompt("More [Y/n]", page, pages);
  std::string key;
  do {
    key = door.DoorGetKey();
    door::UpperInPlace(key);
  } while (key != "Y" && key != "N" && key != "\r" && key != " ");
  if (key == "N") {
    window.PromptMore(" press a key for the menu");
    WaitAnyKey(door);
    return false;
  }
  window.Prompt("", page + 1, pages);
  window.BlankRows();
  return true;
}

// Returns the chosen row counted from 1, or kPitchingChoice, which is possible only with
// `pitchingKey`.
int ChooseCategory(door::Door& door, bool pitchingKey) {
  std::string key;
  door.DoorShowFile("LL", " ", key, 1);
  if (pitchingKey) {
    door.DoorPrint("\x1b[0m\x1b[1m\x1b[33m");
    WriteAt(door, kPitchingPromptRow, 1, door.CenterText(kPitchingLeadersPrompt));
  }
  // Set after the pitching prompt, which has colours of its own, because MoveMarker draws in
  // whatever colour is left here.
  door.DoorPrint("\x1b[1m\x1b[36m\x1b[44m");
  int row = kFirstMenuRow;
  WriteAt(door, row, kMenuMarkerColumn, ">");
  // Drops keys typed ahead, so that an early Enter does not choose the first row.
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

void ListCategory(door::Door& door, LeagueTable& table, LeaderCategory category,
                  std::string_view callerName) {
  constexpr size_t kPageRows = kLastListRow - kFirstListRow + 1;
  door::ListWindow window(door, kColumns, SortColumn(category));
  window.Frame("League Leaders", "every club of this board", CategoryHeading(category));
  table.SortBy(category);
  // Rounds up: at 10 rows a page, 21 clubs give (21 + 9) / 10 = 3 pages. An empty table still gets
  // one page, so the frame and closing prompt appear.
  const size_t pages = std::max<size_t>(1, (table.size() + kPageRows - 1) / kPageRows);
  for (size_t page = 0; page < pages; ++page) {
    // Each page's clubs are read as it is drawn.
    const size_t first = page * kPageRows;
    const std::vector<LeagueEntry> entries = table.Entries(first, kPageRows);
    int row = kFirstListRow;
    size_t place = first;
    for (const LeagueEntry& entry : entries) {
      WriteEntry(door, window, row++, place++, entry, IsCaller(entry, callerName));
    }
    // The last page skips the question and falls through to the closing prompt.
    if (page + 1 < pages && !MorePages(door, window, page, pages)) return;
  }
  // The last page says what the key does, where More stood on the others.
  window.Prompt("Press a key for the menu", pages - 1, pages);
  WaitAnyKey(door);
}

void LeagueLeaders(door::Door& door, const std::filesystem::path& gameDir,
                   std::string_view callerName, bool pitchingKept) {
  // Built once per visit and sorted again for each category, while the pitching leaders are looked
  // up anew each time they are chosen.
  LeagueTable table = LeagueTable::Build(gameDir);
  for (;;) {
    int choice = ChooseCategory(door, pitchingKept);
    // Both special choices must be handled before the cast below, which takes the rest as
    // categories: choice 1 becomes category 1, whose sort column is index 2, Wins.
    if (choice == kBackToMainMenu) return;
    if (choice == kPitchingChoice) {
      ShowPitchingLeaders(door, FindPitchingLeaders(gameDir));
      continue;
    }
    ListCategory(door, table, static_cast<LeaderCategory>(choice), callerName);
  }
}

}  // namespace league

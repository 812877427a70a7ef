// League leaders, key L of the main menu: all callers' clubs ranked in one
// of the categories, page by page. The table's size is taken from the
// data files on entry and its arrangement kept for the visit; each listing
// reads its category's figures and each page its clubs. The LL menu lists
// categories until its last line takes the caller back. Nothing is
// written to disk.
#pragma once

#include <filesystem>
#include <string_view>

#include "league/league_table.h"

namespace door {
class Door;
class ListWindow;
}

namespace league {

// The whole visit, from building the table to the menu's last line; the
// club of `callerName` is marked in the lists. Data file failures
// propagate as records::DataFileError. With `pitchingKept` the menu takes
// kPitchingLeadersKey too, says so under its lines, and shows the pitching
// leaders (league/pitching_leaders.h).
void LeagueLeaders(door::Door& door, const std::filesystem::path& gameDir,
                   std::string_view callerName = {}, bool pitchingKept = false);

// The LL menu's lines as art/src/LL.art draws them (the art's tests hold
// the shipped LL files to these): one a category from the first row down,
// in the order of LeaderCategory and worded as CategoryHeading, then the
// line back to the main menu; each line's text from kMenuTextColumn, the
// game's ">" marker in kMenuMarkerColumn.
inline constexpr int kFirstMenuRow = 9;
inline constexpr int kBackToMainMenu = kLeaderCategories + 1;
inline constexpr int kLastMenuRow = kFirstMenuRow + kBackToMainMenu - 1;
inline constexpr int kMenuMarkerColumn = 33;
inline constexpr int kMenuTextColumn = 35;

// The LL screen with its ">" marker moved by "8" and "2"; ENTER picks.
// The choice, 1 to kBackToMainMenu (that one: back to the main menu), or
// kPitchingChoice for kPitchingLeadersKey when `pitchingKey`.
inline constexpr int kPitchingChoice = 0;
int ChooseCategory(door::Door& door, bool pitchingKey = false);

// The rows a page of a listing fills.
inline constexpr int kFirstListRow = 10;
inline constexpr int kLastListRow = 20;

// "More [Y/n]" on the window's foot line under a full page of the list
// rows, with the page count; true (with the rows blanked) on Y, the space
// bar or ENTER, false when the caller answered "N" and has pressed the key
// that ends the list.
bool MorePages(door::Door& door, door::ListWindow& window, size_t page, size_t pages);

// Sorts the table by the category and lists it, 11 clubs a page, with
// "More" between pages; returns after the caller's key.
void ListCategory(door::Door& door, LeagueTable& table, LeaderCategory category,
                  std::string_view callerName = {});

}  // namespace league

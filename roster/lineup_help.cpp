// The lineup help's panel and its pages. Each page is a table of rows
// and texts, written from column 16 inside a green-on-white frame whose
// interior spans columns 16 to 65; a rule in the frame's lines parts a
// page's first lines from the rest.
#include "roster/lineup_help.h"

#include <string>
#include <string_view>

#include "door/door.h"
#include "door/window_frames.h"

namespace roster {

namespace {

struct HelpLine {
  int row;
  std::string_view text;
};

constexpr int kTextCol = 16;
// The rule runs from the frame's left edge to its right, joining both.
constexpr int kFrameCol = 15;
constexpr int kFrameInner = 50;
constexpr std::string_view kFrameColours = "\x1b[0m\x1b[32m\x1b[47m";
constexpr std::string_view kTextColours = "\x1b[0m\x1b[34m\x1b[47m";

constexpr HelpLine kPageOne[] = {
    {8, " BA is the players' Batting average              "},
    {10, " TH is Type of Hitter. There are 7 different     "},
    {11, " hitter types in the game numbered 1-7.          "},
    {12, " Type 1 \xC4\xC4\xC4\xAF SuperStar hits for power and average"},
    {13, " Type 2 \xC4\xC4\xC4\xAF Hits for power - lower average      "},
    {14, " Type 3 \xC4\xC4\xC4\xAF Hits for high average - little power"},
    {15, " Type 4 \xC4\xC4\xC4\xAF Some power - lower average          "},
    {16, " Type 5 \xC4\xC4\xC4\xAF Average skills                      "},
    {17, " Type 6 \xC4\xC4\xC4\xAF Everyday player so-so               "},
    {18, " Type 7 \xC4\xC4\xC4\xAF Weak hitter                         "},
};
// This row has no entry in the page's table; ShowPage draws the rule last and would overwrite a
// text placed there.
constexpr int kPageOneRule = 9;

constexpr HelpLine kPageTwo[] = {
    {8, " S is the players' speed                        "},
    {9, " A speed value of 1 = FAST                      "},
    {10, " A speed value of 2 = AVERAGE                   "},
    {12, " DO is the number of Doubles                     "},
    {13, " HR the number of Home Runs                      "},
    {14, " RBI the number of Runs Batted In                "},
    {16, " Use the Numeric keypad and <ENTER> to tag       "},
    {17, " players.                                        "},
};
constexpr int kPageTwoRule = 11;

constexpr HelpLine kStaffPage[] = {
    {8, " Ws and Ls are the pitcher's Wins and Losses     "},
    {10, " End is his Endurance; Av and Cnt are the other  "},
    {11, " ratings his record keeps                        "},
    {12, " IP the number of Innings Pitched                "},
    {13, " HA, WA and Rs: Hits, Walks and Runs Allowed     "},
    {14, " K's the Strikeouts, HR the Home Runs allowed    "},
    {15, " ERA is his Earned Run Average                   "},
    {16, " CG the Complete Games, ShO the Shutouts         "},
    {17, " Use the Numeric keypad and <ENTER> to tag       "},
    {18, " pitchers.                                       "},
};
constexpr int kStaffPageRule = 9;


template <size_t N>
void ShowPage(door::Door& door, const HelpLine (&lines)[N], int ruleRow) {
  for (const HelpLine& line : lines) {
    door.DoorLocate(line.row, kTextCol);
    door.DoorPrint(line.text);
  }
  door.DoorLocate(ruleRow, kFrameCol);
  door.DoorPrint(kFrameColours);
  door.DoorPrint("\xC3" + std::string(kFrameInner, '\xC4') + "\xB4");
  door.DoorPrint(kTextColours);
}

// The key is discarded, so ESC turns the page like any other key and does not reach the caller's
// key loop.
void WaitAnyKey(door::Door& door) { door.DoorGetKey(); }

// The panel, its text left in blue on white.
void DrawPanel(door::Door& door) {
  door.DoorPrint("\x1b[32m\x1b[47m");
  door::Wind(door, 7, 18, kFrameCol, kFrameInner, door::frame::kSingle, "\x1b[32m", "\x1b[47m",
             0);
  door.DoorPrint(kTextColours);
}

}  // namespace

void ShowStaffHelp(door::Door& door) {
  DrawPanel(door);
  ShowPage(door, kStaffPage, kStaffPageRule);
  WaitAnyKey(door);
}

void ShowLineupHelp(door::Door& door) {
  DrawPanel(door);
  ShowPage(door, kPageOne, kPageOneRule);
  WaitAnyKey(door);
  // The panel again, blank: its rule goes with the first page.
  DrawPanel(door);
  ShowPage(door, kPageTwo, kPageTwoRule);
  WaitAnyKey(door);
}

}  // namespace roster

// The pitching-staff screen over the shared reorder table of the lineup
// editor: the BO screen file with the staff's column heading, one pitcher
// per row, exchanges of whole records.
#include "roster/pitching_staff.h"

#include <utility>

#include "door/door.h"
#include "door/text.h"
#include "club/pitching_change.h"
#include "game/rules/statistics.h"
#include "roster/clubhouse_header.h"
#include "roster/lineup_help.h"
#include "roster/reorder_screen.h"

namespace roster {

namespace {

constexpr int kTitleRow = 3;
constexpr int kTitleCol = 6;
// Over the box's top edge, in the frame's cyan and the title's bright
// white on blue.
constexpr const char* kTitle =
    "\x1b[0m\x1b[36m\x1b[44m\xB5\x1b[1m\x1b[37m YOUR STAFF \x1b[0m\x1b[36m\x1b[44m\xC6\x1b[0m";
constexpr int kHeadingRow = 4;
constexpr int kHeadingCol = 27;
constexpr const char* kHeading =
    "Ws Ls End Av Cnt IP  HA  WA Rs  K's HR ERA  CG ShO";
// The colours of the screen file's own heading: bright cyan on the box's
// blue.
constexpr const char* kHeadingColours = "\x1b[0m\x1b[1m\x1b[36m\x1b[44m";

// Blanks after each column, so that one-digit figures stand under the
// first letter of their heading.
constexpr int kGapAfter[kPitcherColumns] = {2, 2, 3, 2, 3, 3, 3,
                                            2, 3, 3, 1, 1, 2, 0};

// The pitcher's row from column 9 on: the stored name, then the fourteen
// columns, each starting under its heading while the figures have one
// digit.
std::string PitcherRowText(const records::PitcherRecord& pitcher, bool kept) {
  PitcherLine line = FormatPitcherLine(pitcher, kept);
  std::string text = pitcher.name.Text();
  for (int i = 0; i < kPitcherColumns; ++i) {
    text += line[i];
    text.append(kGapAfter[i], ' ');
  }
  return text;
}

class StaffTable final : public roster::ReorderTable {
 public:
  StaffTable(club::Staff& staff, bool kept) : staff_(staff), kept_(kept) {}

  void DrawBackground(door::Door& door) override {
    std::string noKey;
    door.DoorShowFile("BO", "", noKey, 1);
    ShowClubhouseSubtitle(door, "your pitching staff, two pitchers at a time");
    // The screen file's title names the batters; the staff has its own.
    door.DoorLocate(kTitleRow, kTitleCol);
    door.DoorPrint(kTitle);
    door.DoorLocate(kHeadingRow, kHeadingCol);
    door.DoorPrint(std::string(kHeadingColours) + kHeading + "\x1b[0m");
    DrawNote(door);
  }
  void ShowHelp(door::Door& door) override { ShowStaffHelp(door); }
  std::string RowText(int slot) override {
    return PitcherRowText(staff_[slot - 1], kept_);
  }
  void Exchange(int slotA, int slotB) override {
    std::swap(staff_[slotA - 1], staff_[slotB - 1]);
    // Who starts next may have moved.
    if (kept_) DrawNote(lastDoor_);
  }

 private:
  void DrawNote(door::Door& door) {
    lastDoor_ = &door;
    std::string note = kFiguresNotKeptText;
    if (kept_) {
      const int next = club::NextStarter(staff_);
      note = "Next to start: " + std::string(door::TrimBlanks(door.Shown(staff_[next].name.Text()))) +
             " (slot " + std::to_string(next + 1) + ")";
    }
    door.DoorLocate(kStaffNoteRow, 1);
    // Bright cyan on black, then the table's bold yellow on blue again for
    // the rows an exchange draws next.
    door.DoorPrint("\x1b[0m\x1b[1m\x1b[36m" + door.CenterText(note) +
                   "\x1b[K\x1b[0m\x1b[1m\x1b[33m\x1b[44m");
  }
  void DrawNote(door::Door* door) {
    if (door) DrawNote(*door);
  }

  club::Staff& staff_;
  bool kept_;
  door::Door* lastDoor_ = nullptr;
};

}  // namespace

PitcherLine FormatPitcherLine(const records::PitcherRecord& p, bool kept) {
  using door::IntToText;
  if (!kept) {
    const std::string no = kNotKept;
    return PitcherLine{no, no, IntToText(p.endurance), IntToText(p.av), IntToText(p.cnt),
                       no, no, no, no, no, no, "  " + no + "  ", no, no};
  }
  return PitcherLine{
      IntToText(p.wins),
      IntToText(p.losses),
      IntToText(p.endurance),
      IntToText(p.av),
      IntToText(p.cnt),
      IntToText(p.inningsPitched),
      IntToText(p.hitsAllowed),
      IntToText(p.walksAllowed),
      IntToText(p.runsAllowed),
      IntToText(p.strikeouts),
      IntToText(p.homeRunsAllowed),
      game::PitchingEraText(p.runsAllowed, p.inningsPitched),
      IntToText(p.completeGames),
      IntToText(p.shutouts),
  };
}

void PitchingStaffScreen(door::Door& door, club::Staff& staff,
                         const std::function<void()>& save, bool pitchingKept) {
  StaffTable table(staff, pitchingKept);
  roster::RunReorderScreen(door, table, save);
}

}  // namespace roster

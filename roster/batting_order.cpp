// The batting-order editor over the shared reorder table: the BO screen
// file as background, one batter per row, exchanges of whole records.
#include "roster/batting_order.h"

#include <utility>

#include "club/club_change.h"
#include "door/door.h"
#include "door/text.h"
#include "game/rules/statistics.h"
#include "roster/clubhouse_header.h"
#include "roster/reorder_screen.h"

namespace roster {

namespace {

constexpr int kFigureGap = 6;
// The at-bats text and its pad fill the seven columns before the average
// (27 to 33). Four digits and more still get at least one blank.
constexpr int kAtBatsWidth = 7;

// The batter's row from column 9 on: the stored name, then at bats padded
// so that the average starts in column 34, then the average, hitter type,
// speed, doubles, home runs and runs batted in, six blanks apart.
std::string BatterRowText(records::BatterRecord& batter) {
  BatterLine line = FormatBatterLine(batter);
  const std::string gap(kFigureGap, ' ');
  int pad = kAtBatsWidth - static_cast<int>(line.atBats.size());
  std::string text = batter.name.Text() + line.atBats;
  text.append(pad > 0 ? pad : 1, ' ');
  text += line.average + gap + line.hitterType + gap + line.speed + gap +
          line.doubles + gap + line.homeRuns + gap + line.runsBattedIn;
  return text;
}

class BattingOrderTable final : public ReorderTable {
 public:
  explicit BattingOrderTable(club::Club& club) : club_(club) {}

  void DrawBackground(door::Door& door) override {
    std::string noKey;
    door.DoorShowFile("BO", "", noKey, 1);
    ShowClubhouseSubtitle(door, "your batting order, two batters at a time");
  }
  std::string RowText(int slot) override {
    return BatterRowText(club_[slot - 1]);
  }
  void Exchange(int slotA, int slotB) override {
    std::swap(club_[slotA - 1], club_[slotB - 1]);
  }

 private:
  club::Club& club_;
};

}  // namespace

BatterLine FormatBatterLine(records::BatterRecord& batter) {
  batter.battingAverage = club::RecomputedAverage(batter);
  return BatterLine{
      door::IntToText(batter.atBats),
      game::BatterLineAverageText(batter.battingAverage),
      door::IntToText(batter.hitterType),
      door::IntToText(batter.speed),
      door::IntToText(batter.singles),
      door::IntToText(batter.doubles),
      door::IntToText(batter.triples),
      door::IntToText(batter.homeRuns),
      door::IntToText(batter.runsBattedIn),
  };
}

void BattingOrderEditor(door::Door& door, club::Club& club,
                        const std::function<void()>& save) {
  BattingOrderTable table(club);
  RunReorderScreen(door, table, save);
}

}  // namespace roster

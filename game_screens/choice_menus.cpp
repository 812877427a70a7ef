// The marker menus of ChoosePitch and ChooseSwing, and the steal prompt.
// Every key loop is one MarkerMenu over a grid of marker places: the three
// one-column menus and the three-by-three location grid.
#include "game_screens/choice_menus.h"

#include <array>
#include <string>
#include <string_view>

#include "door/cursor_keys.h"
#include "door/text.h"
#include "game/rules/game_view.h"
#include "game_screens/screen_output.h"

namespace game {
namespace {

constexpr int kMenuTopRow = 17;

// Where a menu's marker may stand: rowCount rows from topRow, rowStep apart,
// and colCount columns from leftCol, colStep apart.
struct MarkerGrid {
  int topRow, rowStep, rowCount;
  int leftCol, colStep, colCount;
};

constexpr MarkerGrid MenuColumn(int markerCol) { return {kMenuTopRow, 1, 3, markerCol, 0, 1}; }
constexpr MarkerGrid kLocationGrid = {10, 2, 3, 30, 4, 3};

// A three-line menu: label (up to and with the opening bracket) and the
// closing text.
struct MenuLines {
  int col;
  std::array<std::string_view, 3> labels;
  std::string_view closing;
  int markerCol;
};

constexpr MenuLines kPitchKindMenu = {
    25, {"Fast ball  [", "Curve ball [", "Change up  ["}, " ]", 37};
constexpr MenuLines kSwingKindMenu = {
    24, {"  Hard    [", "  Normal  [", "  Contact ["}, " ]  ", 35};
constexpr MenuLines kSwingHeightMenu = {
    25, {"  High   [", "  Middle [", "  Low    ["}, " ]", 35};

constexpr int kStealOfferRow = 21;
constexpr int kStealOfferCol = 28;
constexpr std::string_view kStealOffer = "[S]teal";
constexpr std::string_view kStealOfferBlank = "       ";

constexpr int kStealPromptRow = 22;
constexpr int kStealPromptCol = 4;
constexpr int kStealLineLength = 34;

void DrawMenu(door::Door& door, const MenuLines& menu) {
  for (int i = 0; i < 3; ++i) {
    door.DoorLocate(kMenuTopRow + i, menu.col);
    // The closing bracket in the label's colour, so that each choice
    // reads "[*]" or "[ ]" (black on the blue hid it).
    door.DoorPrint(colour::kBrightGreenOnBlue);
    door.DoorPrint(menu.labels[i]);
    door.DoorPrint(menu.closing);
  }
}

enum class MenuEnd { kChosen, kSteal };

class MarkerMenu {
 public:
  // The marker starts on row index `row` and column index `col` of the
  // grid and is written at once.
  MarkerMenu(door::Door& door, ForfeitHook& forfeit, const MarkerGrid& grid, int row, int col)
      : door_(door), forfeit_(forfeit), grid_(grid), row_(row), col_(col) {
    door_.DoorPrint(colour::kBrightWhiteOnBlue);
    PrintAt(door_, ScreenRow(), ScreenCol(), "*");
  }

  // Reads keys until Enter, or until s/S when `stealKey`.
  MenuEnd Run(bool stealKey) {
    for (;;) {
      std::string key = door_.DoorGetKey();
      if (key == "\r") return MenuEnd::kChosen;
      if (stealKey && (key == "s" || key == "S")) return MenuEnd::kSteal;
      const door::Move move = door::MoveOf(key);
      if (move == door::Move::kUp) {
        Step(-1, 0);
      } else if (move == door::Move::kDown) {
        Step(1, 0);
      } else if (grid_.colCount > 1 && move == door::Move::kLeft) {
        Step(0, -1);
      } else if (grid_.colCount > 1 && move == door::Move::kRight) {
        Step(0, 1);
      } else if (key == "q" || key == "Q") {
        forfeit_.ConfirmForfeit();
        // The prompt may have left any colour; the marker's is set again.
        door_.DoorPrint(colour::kAfterForfeitPrompt);
      }
    }
  }

  void Erase() { PrintAt(door_, ScreenRow(), ScreenCol(), " "); }
  // 0-based row and column index of the marker on the grid.
  int row() const { return row_; }
  int col() const { return col_; }

 private:
  void Step(int dRow, int dCol) {
    int row = row_ + dRow;
    int col = col_ + dCol;
    if (row < 0 || row >= grid_.rowCount || col < 0 || col >= grid_.colCount) {
      door_.DoorBeep();
      return;
    }
    Erase();
    row_ = row;
    col_ = col;
    PrintAt(door_, ScreenRow(), ScreenCol(), "*");
  }
  int ScreenRow() const { return grid_.topRow + row_ * grid_.rowStep; }
  int ScreenCol() const { return grid_.leftCol + col_ * grid_.colStep; }

  door::Door& door_;
  ForfeitHook& forfeit_;
  MarkerGrid grid_;
  int row_;
  int col_;
};

}  // namespace

Pitch ChoosePitch(door::Door& door, ForfeitHook& forfeit) {
  // The kind menu; it stays on the screen after the choice.
  DrawMenu(door, kPitchKindMenu);
  MarkerMenu kind(door, forfeit, MenuColumn(kPitchKindMenu.markerCol), 0, 0);
  kind.Run(false);
  // Then the location, from the centre of the grid the field screen
  // draws.
  MarkerMenu spot(door, forfeit, kLocationGrid, 1, 1);
  spot.Run(false);
  spot.Erase();
  door.DoorPrint(colour::kReset);
  return {static_cast<int16_t>(kind.row() + 1),
          static_cast<int16_t>(spot.row() * 3 + spot.col() + 1)};
}

Swing ChooseSwing(door::Door& door, ForfeitHook& forfeit, bool anyBaseOccupied) {
  // The kind. Keys typed ahead of each menu are dropped, so none
  // picks a line the caller has not seen.
  DrawMenu(door, kSwingKindMenu);
  MarkerMenu kind(door, forfeit, MenuColumn(kSwingKindMenu.markerCol), 0, 0);
  door.DoorFlushInput();
  kind.Run(false);
  // The height menu over the same rows, and the steal offer.
  DrawMenu(door, kSwingHeightMenu);
  MarkerMenu height(door, forfeit, MenuColumn(kSwingHeightMenu.markerCol), 0, 0);
  PrintAt(door, kStealOfferRow, kStealOfferCol - 1, kStealOfferBlank);
  if (anyBaseOccupied) PrintAt(door, kStealOfferRow, kStealOfferCol, kStealOffer);
  // The height, or S.
  door.DoorFlushInput();
  MenuEnd end = height.Run(true);
  // The steal offer goes once the choice is made.
  if (anyBaseOccupied) PrintAt(door, kStealOfferRow, kStealOfferCol, kStealOfferBlank);
  int16_t swingHeight =
      end == MenuEnd::kSteal ? kStealHeight : static_cast<int16_t>(height.row() + 1);
  return {static_cast<int16_t>(kind.row() + 1), swingHeight};
}

// The prompt stands on the panel's bottom edge; the edge is drawn again in
// the frame's colour once the caller has answered.
bool OfferSteal(door::Door& door, StealBase steal) {
  door.DoorPrint(colour::kAfterForfeitPrompt);
  PrintAt(door, kStealPromptRow, kStealPromptCol, StealPrompt(steal));
  std::string key;
  do {
    key = door.DoorGetKey();
    door::UpperInPlace(key);
  } while (key != "Y" && key != "N");
  door.DoorPrint(colour::kFrame);
  PrintAt(door, kStealPromptRow, kStealPromptCol, std::string(kStealLineLength, '\xC4'));
  door.DoorPrint(colour::kReset);
  return key == "Y";
}

}  // namespace game

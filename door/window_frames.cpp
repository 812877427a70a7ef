// Window frames: a top edge, side edges around a blank interior and a
// bottom edge in one colour pair, with an optional drop shadow. Drawn only
// through the door's output, from the reset colours: nothing of the write
// before a frame shows in it.
#include "door/window_frames.h"

#include <string>

#include "door/door.h"

namespace door {

namespace {
struct FrameChars {
  char topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

// Code page 437 bytes for each frame style.
constexpr FrameChars kFrames[] = {
    {' ', ' ', ' ', ' ', ' ', ' '},
    {'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'},
    {'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'},
};
}  // namespace

void Wind(door::Door& door, int topRow, int bottomRow, int leftCol,
          int innerWidth, int frameStyle, std::string_view foreSeq,
          std::string_view backSeq, int shadow) {
  if (frameStyle < frame::kBlank || frameStyle > frame::kDouble) return;
  const FrameChars& f = kFrames[frameStyle];
  const int width = innerWidth > 0 ? innerWidth : 0;
  const std::string line(width, f.horizontal);
  const std::string blanks(width, ' ');

  door.DoorPrint("\x1b[0m" + std::string(backSeq) + std::string(foreSeq));
  for (int r = topRow; r <= bottomRow; ++r) {
    if (r == topRow) {
      door.DoorLocate(topRow, leftCol);
      door.DoorPrint(f.topLeft + line + f.topRight);
    }
    door.DoorLocate(r + 1, leftCol);
    door.DoorPrint(f.vertical + blanks + f.vertical);
    if (r == bottomRow) {
      // The bottom edge replaces the side row just written.
      door.DoorLocate(r + 1, leftCol);
      door.DoorPrint(f.bottomLeft + line + f.bottomRight);
    }
  }
  if (shadow == 1) {
    door.DoorPrint("\x1b[40m");
    for (int r = topRow; r <= bottomRow + 1; ++r) {
      door.DoorLocate(r + 1, leftCol + width + 2);
      door.DoorPrint("  ");
    }
    door.DoorLocate(bottomRow + 2, leftCol + 2);
    door.DoorPrint(blanks);
  }
}

}  // namespace door

// Framed panels drawn on the caller's screen: the rain-out notice and the
// lineup help use them.
#pragma once

#include <string_view>

namespace door {
class Door;
}

namespace door {

namespace frame {
constexpr int kBlank = 0;
constexpr int kSingle = 1;
constexpr int kDouble = 2;
}  // namespace frame

// Draws a box from topRow to bottomRow + 1 and from leftCol to
// leftCol + innerWidth + 1 in the given colours, with a black shadow when
// `shadow` is 1. The colours are left set.
void Wind(door::Door& door, int topRow, int bottomRow, int leftCol,
          int innerWidth, int frameStyle, std::string_view foreSeq,
          std::string_view backSeq, int shadow);

}  // namespace door

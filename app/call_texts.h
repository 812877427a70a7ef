// What start-up learns about the call: the call texts read from the drop
// file (or the local defaults), the "EO" option and the colour texts every
// screen builds its colours from. Set once at start-up, then only read.
#pragma once

#include <string>

namespace app {

struct CallTexts {
  std::string callerName;
  std::string callerCity;
  std::string baudText;
  std::string commPortText;
  std::string ansiFlag;
  std::string minutesLeftText;
  std::string node;  // the board's node number, where the kind names it
};

// The texts of a local call started without a drop file.
inline CallTexts LocalDefaults() {
  return CallTexts{"Unknown", "Nowhere", "0 BAUD,N,8,1", "0", "1", "180", ""};
}

// ANSI colour texts; all empty for a caller without ANSI.
struct Colours {
  std::string reset, bold, blink;
  std::string black, red, green, yellow, blue, magenta, cyan, white;
  std::string onBlack, onGreen, onBlue, onWhite;
};

// The colour texts for an ANSI caller.
Colours AnsiColours();

}  // namespace app

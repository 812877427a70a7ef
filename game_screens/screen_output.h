// The colours the field screen is written in and the one move every screen
// step makes: put the cursor on a place and write there. The game asks for
// ANSI, so the colours are the sequences themselves.
#pragma once

#include <string_view>

#include "door/door.h"

namespace game {

namespace colour {
inline constexpr std::string_view kReset = "\x1b[0m";
// Play messages, "SAFE!!", the count and the menus' marker.
inline constexpr std::string_view kBrightWhiteOnBlue = "\x1b[1m\x1b[37m\x1b[44m";
// The club names, the batter panel and the scoreboard.
inline constexpr std::string_view kBrightYellowOnBlue = "\x1b[1m\x1b[33m\x1b[44m";
// Menu labels, and the scoreboard's totals in extra innings.
inline constexpr std::string_view kBrightGreenOnBlue = "\x1b[1m\x1b[32m\x1b[44m";
// The game-over line: a win in bright green, a loss in red.
inline constexpr std::string_view kGameWon = "\x1b[0m\x1b[1m\x1b[32m";
inline constexpr std::string_view kGameLost = "\x1b[0m\x1b[31m";
// Who plays, in the field's top bar.
inline constexpr std::string_view kTopBar = "\x1b[0m\x1b[30m\x1b[46m";
// A scoreboard cell the rain called off: dark grey, in no total.
inline constexpr std::string_view kCalledOff = "\x1b[0m\x1b[1m\x1b[30m\x1b[44m";
// The field screen's frames, a shade dimmer than the figures in them.
inline constexpr std::string_view kFrame = "\x1b[0m\x1b[36m\x1b[44m";
// The runners on their bases.
inline constexpr std::string_view kRunners = "\x1b[0m\x1b[1m\x1b[37m\x1b[42m";
// The runners where the figure is drawn as a square, as the bags are.
inline constexpr std::string_view kRunnersAsSquares = "\x1b[0m\x1b[1m\x1b[33m\x1b[42m";
// Play messages of a walk or a hit, and the home run's, which blinks.
inline constexpr std::string_view kGoodPlay = "\x1b[0m\x1b[1m\x1b[33m\x1b[44m";
inline constexpr std::string_view kHomeRun = "\x1b[0m\x1b[1m\x1b[5m\x1b[33m\x1b[44m";
// The prompt under a notice that waits for a key.
inline constexpr std::string_view kKeyPrompt = "\x1b[0m\x1b[1m\x1b[37m";
// What the menus find set when the forfeit prompt hands back.
inline constexpr std::string_view kAfterForfeitPrompt = "\x1b[0m\x1b[1m\x1b[37m\x1b[44m";
}  // namespace colour

// Code page 437's face, the figure of every fielder and runner.
inline constexpr std::string_view kFigure = "\x02";

inline void PrintAt(door::Door& door, int row, int col, std::string_view text) {
  door.DoorLocate(row, col);
  door.DoorPrint(text);
}

}  // namespace game

// The two questions every program asks of its working directory before it
// opens a file there: is this a game directory at all, and may this user
// write in it without taking it from its owner. A folder holding none of
// the door's files is no game directory: the door was started in the wrong
// place, and files made there would begin a second, empty league. Root
// writing in a game directory another user owns would leave root's files
// there that shut the board's user out of every later call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace records {

// The line told when `dir` is no game directory.
inline constexpr const char* kNotGameDirectory =
    "this is not the game directory: start the door in its game directory";

// True when `dir` holds COMPARM.DAT, a club file or a BASEBALL display
// file, or cannot be looked at (its own check then tells why).
bool LooksLikeGameDirectory(const std::string& dir);

// Empty, or why this run must not write in `dir`: the program runs as root
// and `dir` belongs to another user. The text ends in the command line to
// use instead, `args` (the program's own arguments, argv[0] first) run as
// the owner with sudo.
std::string RootInOthersDirectory(const std::string& dir, const std::vector<std::string>& args);

// `word` as one word of a shell command line.
std::string ShellWord(std::string_view word);

}  // namespace records

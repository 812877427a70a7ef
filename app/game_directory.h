// The look at the game directory before a call starts: the door must read
// and write it and the club files in it, or the caller would play a game
// that cannot be kept.
#pragma once

#include <filesystem>
#include <string>

namespace app {

// Why the door cannot use `dir` (and the club files already in it) for a
// call, with what the sysop should do; empty when it can.
std::string GameDirectoryProblem(const std::filesystem::path& dir);

}  // namespace app

// Starting the computer-club reset utility as a child program: `botnine
// RESET`, from the directory of the running program, in the game directory,
// with no shell between. Its input and output go to /dev/null, since the
// caller may be on this program's standard output; its error output is
// inherited so the sysop sees why a reset failed.
#pragma once

#include <filesystem>

namespace club {

// The botnine program beside the running executable; empty when the
// executable's own path cannot be read.
std::filesystem::path BotninePath();

// Runs `program RESET` in `gameDir` and waits for it. True when it ran and
// ended with status 0; a missing or failing program changes nothing here.
bool RunBotnine(const std::filesystem::path& program,
                const std::filesystem::path& gameDir);

}  // namespace club

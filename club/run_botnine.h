// Starting the computer-club reset utility as a child program, and having
// it write a computer club that is missing: `botnine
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

// A game directory without a whole computer club (a fresh install, a lost
// file) has botnine write it; throws records::DataFileError when the club
// is still missing or short afterwards.
void MakeComputerClubIfMissing(const std::filesystem::path& gameDir);

}  // namespace club

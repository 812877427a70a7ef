// ballgame --bulletins [DIR]: with no caller, writes the score bulletins
// and pages into DIR (the game directory unless given): SCORES.ANS,
// SCORES.ASC and scores.html always, and WORLD.ANS, WORLD.ASC and
// world.html while the league across boards is on. Prints one line of
// what it wrote on standard output, each fault on standard error and in
// the door log, and gives the exit status: 0 done, 1 failed. It runs in
// the game directory and refuses a folder without COMPARM.DAT.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace bulletins {

int RunBulletins(const std::filesystem::path& gameDir, const std::filesystem::path& outDir,
                 int64_t now, std::FILE* out, std::FILE* err);

}  // namespace bulletins

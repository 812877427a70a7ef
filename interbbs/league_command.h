// ballgame --league-send, --league-receive and --league-sync: the league
// exchange run from the command line, with no caller. Each reads
// INTERBBS.CFG, does its work, prints one line of what it did on standard
// output, what went wrong on standard error and in the door log, and gives
// the exit status: 0 done, 1 failed.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace interbbs {

enum class LeagueCommand { kNone, kSend, kReceive, kSync };

// The command of the option name "league-send", ...; kNone for others.
LeagueCommand LeagueCommandNamed(std::string_view option);

int RunLeagueCommand(LeagueCommand command, const std::filesystem::path& gameDir,
                     std::FILE* out, std::FILE* err);

}  // namespace interbbs

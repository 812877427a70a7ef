// ballgame --league-send, --league-receive, --league-sync, --league-key,
// --league-join and --league-admin: the league across boards run from the
// command line, with no caller. Each reads
// INTERBBS.CFG, does its work, prints one line of what it did on standard
// output, what went wrong on standard error and in the door log, and gives
// the exit status: 0 done, 1 failed.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace interbbs {

class ParcelHandler;

enum class LeagueCommand { kNone, kSend, kReceive, kSync, kKey, kJoin, kAdmin };

// The command of the option name "league-send", ...; kNone for others.
LeagueCommand LeagueCommandNamed(std::string_view option);

// `words` are --league-admin's: "add ADDRESS NAME [via HUB] [key KEY]",
// "remove ADDRESS", "epoch ADDRESS" or "list".
// `parcels` fills and takes the parcels that go with the standings.
int RunLeagueCommand(LeagueCommand command, const std::filesystem::path& gameDir,
                     std::FILE* out, std::FILE* err, const std::vector<std::string>& words = {},
                     ParcelHandler* parcels = nullptr);

}  // namespace interbbs

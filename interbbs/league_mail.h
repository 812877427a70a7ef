// The league's files in the mailer's outbound: their names, and putting
// one there for a link (a peer, the hub, a board this one serves). Every
// name carries what the file is, whose it is, the link it goes to and the
// league, so that no two files ever meet under one name:
//
//   lg<sequence>-<part>-<origin>-<link>-<league>.lgs   standings, whole
//   lc<sequence>-<part>-<origin>-<link>-<league>.lgs   standings, changes only
//   ln<version>-<coordinator>-<link>-<league>.lgs      a node list
//   lj<time>-<board>-<link>-<league>.lgs               a join request
//   la<time>-<board>-<asked>-<link>-<league>.lgs       a snapshot request
//
// the addresses written with dots (1.234.5) and the league as eight hex
// digits of its name (LeagueTag).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "interbbs/interbbs_config.h"
#include "interbbs/standings_packet.h"

namespace interbbs {

// Eight hex digits naming the league (its name in lower case, through
// CRC-32).
std::string LeagueTag(std::string_view league);
// League names are compared without regard to case.
bool SameLeague(std::string_view a, std::string_view b);
std::string DottedAddress(const FtnAddress& address);

std::string StandingsFileName(const std::string& league, const FtnAddress& origin,
                              int64_t sequence, int part, const FtnAddress& link,
                              bool changes = false);
std::string NodeListFileName(const std::string& league, const FtnAddress& coordinator,
                             int64_t version, const FtnAddress& link);
std::string AskFileName(const std::string& league, const FtnAddress& from,
                        const FtnAddress& asked, int64_t time, const FtnAddress& link);
std::string JoinFileName(const std::string& league, const FtnAddress& board, int64_t time,
                         const FtnAddress& link);

// Puts `bytes` into the outbound for `link` under `name`, with its attach
// entry. With `replaces`, every file for that link that it picks and that
// is still waiting is taken out first: an older send the mailer has not
// sent yet, which the new one makes needless. Throws std::runtime_error
// saying what failed.
void SendToLink(const InterBbsConfig& config, const FtnAddress& link, const std::string& name,
                std::string_view bytes, std::chrono::milliseconds patience,
                const std::function<bool(const std::string&)>& replaces = {});

// Picks the waiting standings of `origin` for `link` that a new send of
// the kind given makes needless: a whole send replaces every older one; a
// send of changes replaces none (each follows the one before).
std::function<bool(const std::string&)> OlderStandings(const std::string& league,
                                                       const FtnAddress& origin,
                                                       const FtnAddress& link, bool whole,
                                                       int64_t sequence);

}  // namespace interbbs

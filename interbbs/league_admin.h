// The coordinator's node list commands and a new board's request to join:
//
//   ballgame --league-admin add ADDRESS NAME [via HUB] [key KEY]
//   ballgame --league-admin remove ADDRESS
//   ballgame --league-admin epoch ADDRESS
//   ballgame --league-admin renew
//   ballgame --league-admin rekey [force]
//   ballgame --league-admin list
//   ballgame --league-join
//
// rekey makes the coordinator a new key, signed by the one before it, and
// refuses (but for force) while a listed board's door, as its notices
// show, knows no key change (door_notice.h, key_chain.h).
//
// add, remove, epoch, renew (which changes nothing but the version and
// the time: --league-sync runs it when the list is a week old) and rekey
// write a new version of the node list, signed with
// the coordinator's key, into LEAGUE.NOD and mail it down the hubs. add of
// a board already listed takes it afresh: its name and hub as given, its
// epoch raised (a reinstalled board), its key kept unless KEY gives a new
// one. The key of a board not listed comes from KEY or from its join
// requests (LEAGUE.REQ), refused when they carry more than one key; its
// hub from HUB or the request.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "interbbs/interbbs_config.h"
#include "interbbs/join_request.h"
#include "interbbs/league_exchange.h"

namespace door {
class DoorLog;
}

namespace interbbs {

ExchangeResult AdministerLeague(const std::filesystem::path& gameDir, const InterBbsConfig& config,
                                const std::vector<std::string>& words, door::DoorLog& log,
                                int64_t now);

// Where rekey keeps its new key until the node list naming it is written.
inline constexpr const char* kRekeyFolder = "LEAGUE.RKY";
// Puts a new key rekey left in kRekeyFolder in LEAGUE.KEY's place once
// `current`, the key the written node list names, is that key.
void FinishRekey(const std::filesystem::path& gameDir, const PublicKey& current);

// True on the coordinator when its node list was signed a week ago or more.
bool NodeListDueForRenewal(const InterBbsConfig& config, int64_t now);

// The coordinator's log line for a join request it holds: what the request
// asks, its key's fingerprint, and the whole command that would take it.
std::string JoinRequestNote(const InterBbsConfig& config, const JoinRequest& request);

ExchangeResult JoinLeague(const std::filesystem::path& gameDir, const InterBbsConfig& config,
                          door::DoorLog& log, int64_t now);

}  // namespace interbbs

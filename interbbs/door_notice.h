// A board's word to its coordinator of which node lists its door reads:
// with its first send, every whole send and at least weekly, each board
// mails it up the hubs, signed with its key, and the coordinator keeps the
// newest of each board in LEAGUE.DOR. `--league-admin rekey` reads it: a
// rekey needs every board's door to read the second form of the node list,
// since a door before it refuses those lists and a hub that refuses one
// passes nothing on. (Such a door moves a notice to bad/ with its reason:
// nothing else comes of it.)
//
//   ballgame door notice 1
//   league-id: 5be0c2f3a4d19e07
//   from: 1:234/8
//   reads: 2                    (the highest node list form it reads)
//   time: 2026-12-24T05:40:00Z
//   signature: <88 characters of base64>
//   crc32: ...
//
// Its name in the outbound: ld<time>-<board>-<link>-<league>.lgs.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interbbs/ftn_address.h"
#include "interbbs/interbbs_config.h"
#include "interbbs/league_key.h"

namespace interbbs {

inline constexpr const char* kDoorNoticesFile = "LEAGUE.DOR";
// When this board last sent its notice (its time, in seconds).
inline constexpr const char* kDoorNoticeSentFile = "LEAGUE.DNS";
// The node list forms this door reads.
inline constexpr int kNodeListFormRead = 2;
inline constexpr int64_t kDoorNoticeDays = 7;

struct DoorNotice {
  std::string leagueId;
  FtnAddress from;
  int reads = 0;
  int64_t time = 0;
};

std::string EncodeDoorNotice(const DoorNotice& notice, const SigningKey& key);
bool LooksLikeDoorNotice(std::string_view bytes);
struct DoorNoticeRead {
  std::optional<DoorNotice> notice;
  std::string refusal;
  size_t signedLength = 0;
  Signature signature{};
};
// The signature is still to be checked with the board's key.
DoorNoticeRead DecodeDoorNotice(std::string_view bytes);
std::string DoorNoticeFileName(const std::string& league, const FtnAddress& board, int64_t time,
                               const FtnAddress& link);
// Picks a notice of `board` for `link` still waiting in the outbound: a
// newer one replaces it, so no board has more than one on the way.
std::function<bool(const std::string&)> OlderDoorNotice(const std::string& league,
                                                         const FtnAddress& board,
                                                         const FtnAddress& link);

// LEAGUE.DOR: the newest notice of each board, by address. A damaged file
// reads as none (the notices come again within a week).
std::vector<DoorNotice> ReadDoorNotices(const std::filesystem::path& gameDir);
// Keeps `notices` in LEAGUE.DOR, each over an older one of its board, for
// the boards of `list` only.
void RecordDoorNotices(const std::filesystem::path& gameDir, const std::vector<DoorNotice>& notices,
                       const NodeList& list);

// Mails this board's notice to its hub (or the coordinator) when it is
// due: with a whole send, or when the last went kDoorNoticeDays ago or
// never. Throws std::runtime_error when it cannot be sent.
void SendDoorNoticeWhenDue(const std::filesystem::path& gameDir, const InterBbsConfig& config,
                           const SigningKey& key, bool whole, int64_t now,
                           std::chrono::milliseconds patience);

}  // namespace interbbs

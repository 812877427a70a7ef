// The challenges in the league mail: this board's rosters and the results
// of its callers' challenges going out as parcels (interbbs/league_parcel.h),
// the other boards' rosters and the results against this board's clubs
// coming in.
//
// Rosters go with each send of the standings, for every club of this board
// that the World league's lists show (ClubsWorthChallenging), each with the club's
// won-lost record and its challenge record: a whole send of the standings
// carries them all, any other only those that changed since (ROSTERS.SNT
// keeps what was sent). A board whose clubs may not be challenged sends an
// empty whole set, so that the other boards forget its rosters. Each other
// board's rosters are kept in ROSTERS/<zone.net.node>.RST, one file a board
// of at most kMostRosters rosters, read whole by the challenge screen:
//
//   ballgame rosters 1
//   board: 1:234/6
//   serial: 17                 (the sequence of the standings they came with)
//   club: 12 3 2 1             (wins, losses, challenges won, challenges lost)
//   ballgame roster 1          (the club's roster, club_roster.h)
//   ...
//   crc32: 1a2b3c4d            (the roster's own CRC line)
//   club: ...
//
// A parcel of rosters carries the same "club:" entries, deflated
// (roster_pack.h). A result waits in CHALLOUT/ID.RES
// until it is in the mailer's outbound. Each send carries this board's
// limits too (defender_limits.h), and the answers to the results it took
// or refused (challenge_answer.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "challenge/challenge_result.h"
#include "challenge/club_roster.h"
#include "challenge/result_mail.h"
#include "challenge/roster_source.h"
#include "interbbs/league_parcel.h"

namespace door {
class DoorLog;
}

namespace challenge {

inline constexpr const char* kRosterFolder = "ROSTERS";
inline constexpr const char* kSentRostersFile = "ROSTERS.SNT";
inline constexpr size_t kMostRosters = 1000;
inline constexpr size_t kRostersPerParcel = 400;
// A board's rosters in ROSTERS/, and the record of the rosters sent (a
// CRC and an owner a line): files larger are refused unread.
inline constexpr size_t kMaxStoredRosterBytes = size_t{2} << 20;
inline constexpr size_t kMaxSentRostersBytes = size_t{64} << 10;

// One club's entry among a board's rosters.
struct RosterEntry {
  ClubRoster roster;
  int32_t wins = 0;
  int32_t losses = 0;
  int32_t challengesWon = 0;
  int32_t challengesLost = 0;
  bool operator==(const RosterEntry&) const = default;
};

std::string EncodeRosterEntry(const RosterEntry& entry);
struct RosterEntries {
  std::vector<RosterEntry> entries;
  std::string refusal;  // "" when every entry was sound
};
// The entries of `text` from its first "club:" line on; every roster must
// name `board`.
RosterEntries DecodeRosterEntries(std::string_view text, const interbbs::FtnAddress& board);

// This board's clubs that have played, as rosters with their records
// (with `only`, those of its owners alone).
std::vector<RosterEntry> LocalRosterEntries(const std::filesystem::path& gameDir,
                                            const interbbs::FtnAddress& board,
                                            const std::set<std::string>* only = nullptr);

// The owners of this board's clubs that the World league's lists show, as
// this board ranks them (its own clubs, the other boards' best as their
// standings last came): the clubs a caller of any board may pick there.
std::set<std::string> ClubsWorthChallenging(const std::filesystem::path& gameDir,
                                            const interbbs::InterBbsConfig& config);

// The rosters another board sent, as ROSTERS/ keeps them.
struct StoredRosters {
  interbbs::FtnAddress board;
  int64_t serial = 0;
  std::string seed;  // the value published with the send; "" from an older door
  std::vector<RosterEntry> entries;
};
std::optional<StoredRosters> ReadStoredRosters(const std::filesystem::path& gameDir,
                                               const interbbs::FtnAddress& board);
// The same file read a piece at a time, each entry handed to `each` and
// then dropped, so that a caller who needs a figure of every club holds
// no more than one; false (after any entries it handed on) when there is
// no file or it is not whole and sound. `serial` and `seed`, when given,
// take the send's before the first entry is handed on.
bool ForEachStoredRoster(const std::filesystem::path& gameDir, const interbbs::FtnAddress& board,
                         const std::function<void(RosterEntry&)>& each,
                         int64_t* serial = nullptr, std::string* seed = nullptr);

class ChallengeMail final : public interbbs::ParcelHandler {
 public:
  explicit ChallengeMail(std::filesystem::path gameDir) : gameDir_(std::move(gameDir)) {}
  std::vector<interbbs::Parcel> Outgoing(const interbbs::InterBbsConfig& config, bool whole,
                                         int64_t sequence, int64_t now) override;
  void Sent(const interbbs::Parcel& parcel) override;
  interbbs::ParcelTaking Take(const interbbs::InterBbsConfig& config,
                              const interbbs::Parcel& parcel) override;
  // The results held for a daily limit, offered again.
  std::vector<std::string> AfterReceive(const interbbs::InterBbsConfig& config) override;

 private:
  interbbs::ParcelTaking TakeRosters(const interbbs::InterBbsConfig& config,
                                     const interbbs::Parcel& parcel);
  interbbs::ParcelTaking TakeLimits(const interbbs::Parcel& parcel);
  interbbs::ParcelTaking TakeAnswer(const interbbs::InterBbsConfig& config,
                                    const interbbs::Parcel& parcel);
  interbbs::ParcelTaking TakeResultParcel(const interbbs::InterBbsConfig& config,
                                          const interbbs::Parcel& parcel);

  std::filesystem::path gameDir_;
  std::string sentRosters_;  // ROSTERS.SNT after this send's rosters
  size_t rosterParts_ = 0, rosterPartsSent_ = 0;
};

// The parcel of a result, for its defender's board.
interbbs::Parcel ResultParcel(const ChallengeResult& result);

// A result kept in CHALLOUT, then sent at once when the mail can take it;
// one that cannot go yet waits there for the next --league-send.
class LeagueResultMail final : public ResultMail {
 public:
  explicit LeagueResultMail(std::filesystem::path gameDir) : gameDir_(std::move(gameDir)) {}
  void Send(const ChallengeResult& result) override;

 private:
  std::filesystem::path gameDir_;
};

// The challenge screen's boards and clubs, from ROSTERS/: the boards of the
// league now (peer lines, or the node list) whose rosters came, this board
// left out.
class LeagueRosters final : public RosterSource {
 public:
  explicit LeagueRosters(std::filesystem::path gameDir) : gameDir_(std::move(gameDir)) {}
  std::vector<RosterBoard> Boards() override;
  std::vector<RosterClub> Clubs(const interbbs::FtnAddress& board) override;
  bool ForEachClub(const interbbs::FtnAddress& board,
                   const std::function<void(RosterClub&)>& visit) override;

 private:
  std::filesystem::path gameDir_;
};

// The W screen's challenge column (world::ChallengeRecordOf): "W-L" of
// this board's clubs from CHALLENG.DAT, another board's from the rosters it
// sent ("" for a board that sent none), each club read when first asked for.
std::function<std::string(const interbbs::FtnAddress&, const std::string&)> ChallengeRecords(
    const std::filesystem::path& gameDir);

}  // namespace challenge

// CHALLENG.DAT in the game directory: this board's side of the challenges
// between boards, beside the club files (whose layout it leaves alone).
// It holds each defending club's challenge record (won and lost against
// other boards' callers; the club's own won-lost record is its owner's
// play and never changes for a challenge), the results taken (by the
// challenger's board and the result's id, so that one delivered twice
// counts once), the news each owner reads at his next call, and the day's
// counts behind the daily limits of INTERBBS.CFG.
//
// The file is text in the standings' line format, ending in its CRC line,
// and always written whole (a new file, synced, renamed over the old) under
// the lock of CHALLENG.LCK. A taken result is remembered until both its
// game and its taking are kRememberDays past; one older than that, or
// timed more than a day ahead, is refused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "challenge/challenge_result.h"
#include "challenge/defender_limits.h"
#include "interbbs/interbbs_config.h"

namespace challenge {

inline constexpr const char* kChallengeFile = "CHALLENG.DAT";
inline constexpr const char* kChallengeLockFile = "CHALLENG.LCK";
inline constexpr int64_t kRememberDays = 60;
// News kept for one owner until his next call; older news gives way.
inline constexpr size_t kMostNewsPerOwner = 20;
inline constexpr size_t kMaxBookBytes = size_t{16} << 20;

// A defending club's record against other boards.
struct ClubChallenges {
  std::string owner;
  int32_t won = 0;
  int32_t lost = 0;
  bool operator==(const ClubChallenges&) const = default;
};

// A result taken: by whom (board and id), when, against which club, the
// game's own time, and the day (UTC, in days since 1970) it counts against
// in the club's daily limits: the game's, or for a result held for a
// limit, the day it was taken.
struct TakenResult {
  interbbs::FtnAddress board;
  int64_t id = 0;
  int64_t takenAt = 0;
  std::string owner;
  int64_t time = 0;
  int64_t day = 0;
  bool operator==(const TakenResult&) const = default;
};

// What an owner reads at his next call.
struct ChallengeNews {
  std::string owner;       // this board's club
  int64_t time = 0;        // of the game
  Ending ending = Ending::kPlayed;
  int16_t ownRuns = 0;
  int16_t theirRuns = 0;
  interbbs::FtnAddress board;  // the challenger's
  std::string boardName;
  std::string challenger;
  bool replayed = false;  // the result was checked by its replay
  bool operator==(const ChallengeNews&) const = default;
};

// Challenges started today: by a caller of this board, or against one club
// of another board.
struct DayCount {
  std::string date;  // 2026-12-24 (UTC)
  std::string who;   // a caller's name, or "1:234/6 Ann Other"
  int32_t count = 0;
  bool operator==(const DayCount&) const = default;
};

// A count of challenges between this board and one club: "1:234/6 Ann
// Other" for this board's challenges against a club of another board, or
// for the last count taken from a challenger's board ("1:234/5") against
// this board's club of the owner.
struct ChallengeCount {
  std::string who;
  int64_t count = 0;

  bool operator==(const ChallengeCount&) const = default;
};

struct ChallengeBook {
  std::vector<ClubChallenges> clubs;
  std::vector<TakenResult> taken;
  std::vector<ChallengeNews> news;
  std::vector<DayCount> callers;
  std::vector<DayCount> targets;
  int64_t lastId = 0;  // of the last challenge started on this board
  std::vector<ChallengeCount> against;  // this board's challenges, each club's count
  std::vector<ChallengeCount> counted;  // the last count taken, by challenger board and club

  // The owner's record; a zero record when he has none.
  ClubChallenges RecordOf(std::string_view owner) const;
  bool operator==(const ChallengeBook&) const = default;
};

std::string EncodeBook(const ChallengeBook& book);
struct BookRead {
  std::optional<ChallengeBook> book;
  std::string refusal;
};
BookRead DecodeBook(std::string_view text);

// The book of the game directory: empty without CHALLENG.DAT; throws
// std::runtime_error when the file cannot be read or is damaged (it is
// then left as it is for the sysop).
ChallengeBook ReadChallengeBook(const std::filesystem::path& gameDir);

// What became of a result offered to the book.
struct Taking {
  enum Kind { kTaken, kDuplicate, kRefused, kHeld } kind = kRefused;
  std::string reason;  // for kRefused and kHeld (and the duplicate's note)
};

// Takes a result that came to this board (the board of `config`): it must
// be sound (ResultFault), name this board's club of an owner in USER.LST,
// be neither too old nor timed ahead of `now`, nor taken (or held) before;
// this board's clubs must be open to challenges. It counts against the day
// of its own time: when the club has had its `perClub` results of that
// day, or `perBoard` of them from the challenger's board, the result is
// held in CHALLHLD/ (at most kMostHeldPerBoard a board; past that it is
// refused) and taken by TakeHeldResults once a day has room. The club's
// challenge record, the owner's news and the taken list change together;
// the news names the challenger's board as the node list or peer line
// names it. Throws std::runtime_error when the book cannot be read or
// written.
Taking TakeResult(const std::filesystem::path& gameDir, const interbbs::InterBbsConfig& config,
                  const ChallengeResult& result, int64_t now);

inline constexpr const char* kHeldFolder = "CHALLHLD";
inline constexpr size_t kMostHeldPerBoard = 10;
// A result whose count comes after a gap waits in CHALLHLD/ for the
// missing ones this long after its game, then is taken all the same.
inline constexpr int64_t kGapDays = 3;

// Offers every held result to the book again, oldest game first: taken,
// counted against the day it is taken on, when that day has room for it;
// dropped when it has grown too old or can no longer be taken. What became
// of each result taken or dropped, one line each, for the log.
std::vector<std::string> TakeHeldResults(const std::filesystem::path& gameDir,
                                         const interbbs::InterBbsConfig& config, int64_t now);

// The owner's news as the book holds it now (throws as ReadChallengeBook).
std::vector<ChallengeNews> NewsFor(const std::filesystem::path& gameDir, std::string_view owner);
// Removes news once its owner has read it; news that came meanwhile stays.
void ForgetNews(const std::filesystem::path& gameDir, const std::vector<ChallengeNews>& read);

// A challenge about to start: its id, its count against the club, or why it cannot start now (the
// caller has used his challenges of the day, or the club has received its
// day's number from this board, or the defender's board would not take
// it, as its last limits `theirs` say, its board named `boardName`). When it can, it is counted at once and
// given the next id of this board (never below the time in milliseconds,
// so a board whose book was lost still gives new ids).
struct ChallengeStart {
  std::string refusal;  // "" when it starts
  int64_t id = 0;
  int64_t count = 0;  // this board's challenges against the club, this one too
};
ChallengeStart StartChallenge(const std::filesystem::path& gameDir,
                              const interbbs::ChallengeLimits& limits, std::string_view caller,
                              const ClubRoster& target, int64_t now,
                              const DefenderLimits* theirs = nullptr,
                              const std::string& boardName = {});

}  // namespace challenge

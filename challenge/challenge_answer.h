// The defender's board's answer to a result: taken, held for a daily
// limit, or refused, with its reason. It goes back by the league mail as a
// parcel of its own (signed as every parcel), waiting meanwhile in
// CHALLOUT/<zone.net.node>-<id>.ANS; the challenger's board keeps the
// answers in CHALLANS.DAT until their callers read them at their next
// call (the sysop reads them in the door log as they come).
//
//   ballgame answer 1
//   result: 1798091002417      (the result's id)
//   taking: refused            (taken, held or refused)
//   challenger: Joe Caller
//   defender: Ann Other
//   reason: the club of Ann Other has had its 2 challenges of 2027-01-04
//
// CHALLANS.DAT holds "ballgame answers 1", then for each answer a "from:"
// line (the defender's board), a "board:" line (its name as this board's
// league names it) and the answer's own lines after its first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "challenge/challenge_result.h"
#include "interbbs/ftn_address.h"
#include "interbbs/league_parcel.h"

namespace door {
class Door;
}

namespace challenge {

inline constexpr const char* kAnswerFile = "CHALLANS.DAT";
inline constexpr size_t kMostAnswers = 500;
inline constexpr size_t kMostAnswersPerCaller = 20;
inline constexpr size_t kMostAnswersWaiting = 2000;  // in CHALLOUT
inline constexpr size_t kMaxReasonBytes = 160;

struct ChallengeAnswer {
  enum Kind { kTaken, kHeld, kRefused } kind = kTaken;
  int64_t id = 0;
  std::string challenger;
  std::string defender;
  std::string reason;
  interbbs::FtnAddress from;  // the defender's board (kept answers only)
  std::string boardName;      // its name (kept answers only)
  bool operator==(const ChallengeAnswer&) const = default;
};

std::string EncodeAnswer(const ChallengeAnswer& answer);
struct AnswerRead {
  std::optional<ChallengeAnswer> answer;
  std::string refusal;
};
AnswerRead DecodeAnswer(std::string_view text);

// The answer to `result` made ready for the next send.
void QueueAnswer(const std::filesystem::path& gameDir, const ChallengeResult& result,
                 ChallengeAnswer::Kind kind, std::string_view reason);
// The answers that wait, as parcels; Answered removes the one sent.
std::vector<interbbs::Parcel> WaitingAnswers(const std::filesystem::path& gameDir);
void Answered(const std::filesystem::path& gameDir, const interbbs::Parcel& parcel);

// "Night Owl BBS refused your game against Ann Other: ..."
std::string AnswerLine(const ChallengeAnswer& answer);

// Keeps an answer come to this board for its caller; throws
// std::runtime_error when CHALLANS.DAT cannot be written.
void KeepAnswer(const std::filesystem::path& gameDir, const ChallengeAnswer& answer);
std::vector<ChallengeAnswer> AnswersFor(const std::filesystem::path& gameDir,
                                        std::string_view caller);
void ForgetAnswers(const std::filesystem::path& gameDir, const std::vector<ChallengeAnswer>& read);

// The caller's answers, one line each, before the main menu; gone once he
// has pressed a key.
void ShowChallengeAnswers(door::Door& door, const std::filesystem::path& gameDir,
                          std::string_view caller);

}  // namespace challenge

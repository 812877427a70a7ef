// Where a challenge's result goes once the game is over: to the league
// mail, which signs it and sends it to the defender's board
// (LeagueResultMail, challenge_mail.h). OutboxResultMail keeps each one as
// a file of its own in the game directory's CHALLOUT folder (ID.RES, the
// result's text), where it waits until the mailer's outbound takes it.
#pragma once

#include <filesystem>

#include "challenge/challenge_result.h"

namespace challenge {

inline constexpr const char* kResultOutbox = "CHALLOUT";

class ResultMail {
 public:
  virtual ~ResultMail() = default;
  // Throws std::runtime_error when the result cannot be kept.
  virtual void Send(const ChallengeResult& result) = 0;
};

class OutboxResultMail final : public ResultMail {
 public:
  explicit OutboxResultMail(std::filesystem::path gameDir) : gameDir_(std::move(gameDir)) {}
  void Send(const ChallengeResult& result) override;

 private:
  std::filesystem::path gameDir_;
};

}  // namespace challenge

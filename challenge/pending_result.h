// A challenge result made in one all-or-nothing step with the save that
// counts its game: the result is written durably first, as
// CHALLOUT/ID.PND, then the club is saved through the journal, then the
// result is made final (ID.RES, which the mail sends). A node stopped in
// between leaves the .PND, and the next start decides by whether the save
// landed: the caller's won-lost record in USER.LST holds the game (the
// result is kept for the mail) or does not (the result goes). So a
// counted game always has its result, and a result always its game.
//
//   ballgame pending result 1
//   games: 6 Joe Caller     (the caller's games won and lost once saved)
//   ballgame result 2       (the result's text)
//   ...
//
// Writers hold CHALLPND.LCK (in the game directory) shared while a result is pending; the
// recovery takes it alone or waits for another time, so it never judges a
// result whose save is still running on another node.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "challenge/challenge_result.h"

namespace challenge {

class PendingResult {
 public:
  // Writes the result pending; `gamesAfter` is the caller's games won and
  // lost once the save has landed. Throws std::runtime_error when it
  // cannot be written.
  PendingResult(const std::filesystem::path& gameDir, const ChallengeResult& result,
                std::string_view callerName, int32_t gamesAfter);
  ~PendingResult();
  PendingResult(const PendingResult&) = delete;
  PendingResult& operator=(const PendingResult&) = delete;

  // The save landed: the result is final in CHALLOUT/ID.RES.
  void Commit();
  // The save failed: the result goes.
  void Drop();

 private:
  std::filesystem::path gameDir_;
  std::filesystem::path pending_;
  std::string resultText_;
  int lock_ = -1;
};

// What became of the results stopped nodes left pending, one log line
// each; nothing while another node has one pending.
std::vector<std::string> RecoverPendingResults(const std::filesystem::path& gameDir);

}  // namespace challenge

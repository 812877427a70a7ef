// A caller's challenge from the main menu to the saved game: the league's
// settings, the pick of a club, the day's limits, the game, the save and
// the result for the mail. For the challenger the game counts as any game,
// his won-lost record and his batters' figures saved through the club save
// the call gives, with these rules of its own: it plays on its own stream
// (challenge_seed.h) without EO; a game the rain would end is rescheduled,
// saves nothing and is reported so; a forfeit, and a call that ends in the
// game, is his loss and the defender's win, the game cut at the last
// choice he answered. What is saved and sent is what the replay of the
// game's record gives.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "challenge/challenge_game.h"
#include "challenge/pending_result.h"
#include "challenge/result_mail.h"
#include "challenge/roster_source.h"
#include "club/club_data.h"
#include "game_screens/forfeit_hook.h"
#include "game/rules/random.h"

namespace door {
class Door;
}

namespace challenge {

struct VisitSetup {
  std::filesystem::path gameDir;
  std::string callerName;  // as the board gave it
  bool eoOption = false;
  bool keepPitching = false;  // the caller's staff keeps its turns and figures
  RosterSource* rosters = nullptr;
  ResultMail* mail = nullptr;
  std::function<bool()> save;   // the call's club save; false when it failed
  // The same save once the call has ended: tells the log alone (save when
  // not set).
  std::function<bool()> saveAfterCall;
  std::function<int64_t()> now;  // seconds since 1970
};

class ChallengeVisit {
 public:
  ChallengeVisit(VisitSetup setup, club::ClubData& clubs)
      : setup_(std::move(setup)), clubs_(clubs) {}

  // The whole visit; returns to the main menu. `forfeit` runs on q or Q in
  // the game; when the caller confirms, the call's forfeit saves the club
  // and calls SendForfeit before it ends the call.
  void Run(door::Door& door, game::ForfeitHook& forfeit);

  // During the game, before the forfeit's save: writes its result pending
  // (pending_result.h). Does nothing outside a game.
  void PrepareForfeit(door::Door& door);
  // After the forfeit's save: sends its result (the game so far, the
  // defender's win). Does nothing outside a game.
  void SendForfeit(door::Door& door);

 private:
  // Saves and sends what the game's replay gives, once it is over or the
  // call ended in it.
  void Conclude(door::Door& door, bool callEnded);
  void Send(door::Door& door, const ChallengeResult& result, const std::string& replayFault);
  // The caller's club as it was before the game: it counts for nothing.
  void Forget();

  VisitSetup setup_;
  club::ClubData& clubs_;
  std::optional<ChallengeGame> game_;
  int64_t id_ = 0;
  bool forfeitSent_ = false;
  std::optional<PendingResult> pending_;  // the forfeit's
  ChallengeResult forfeit_;
  std::string forfeitFault_;
  HomeBoard home_;
};

}  // namespace challenge

// A caller's challenge from the main menu to the saved game: the league's
// settings, the pick of a club, the day's limits, the game, the save and
// the result for the mail. For the challenger the game counts as any game:
// his won-lost record and his batters' figures, saved through the club
// save the call gives; a rain-out that the rules reschedule saves nothing
// and sends nothing, a lost carrier ends the call as in any game, and a
// forfeit is his loss and the defender's win.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "challenge/challenge_game.h"
#include "challenge/result_mail.h"
#include "challenge/roster_source.h"
#include "club/club_data.h"
#include "game/forfeit_hook.h"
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
  std::function<int64_t()> now;  // seconds since 1970
};

class ChallengeVisit {
 public:
  ChallengeVisit(VisitSetup setup, club::ClubData& clubs, game::RandomSource& random)
      : setup_(std::move(setup)), clubs_(clubs), random_(random) {}

  // The whole visit; returns to the main menu. `forfeit` runs on q or Q in
  // the game; when the caller confirms, the call's forfeit saves the club
  // and calls SendForfeit before it ends the call.
  void Run(door::Door& door, game::ForfeitHook& forfeit);

  // During the game: sends the result of a forfeit (the game so far, the
  // defender's win). Does nothing outside a game.
  void SendForfeit(door::Door& door);

 private:
  void Send(door::Door& door, Ending ending);

  VisitSetup setup_;
  club::ClubData& clubs_;
  game::RandomSource& random_;
  std::optional<ChallengeGame> game_;
  int64_t id_ = 0;
  bool forfeitSent_ = false;
  HomeBoard home_;
};

}  // namespace challenge

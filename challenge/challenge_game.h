// A challenge's game: the caller's club at home against another board's
// club from its roster, played on the field screen exactly as a game
// against the Byte Bombers, with the door managing the visitors; and the
// result the game gives for the defender's board. The Byte Bombers'
// records are not touched.
#pragma once

#include <string>
#include <string_view>

#include "challenge/challenge_result.h"
#include "challenge/club_roster.h"
#include "club/club_data.h"
#include "door/door.h"
#include "game_screens/forfeit_hook.h"
#include "game_screens/play_game_screen.h"
#include "game/rules/random.h"

namespace challenge {

// The board the challenger calls on, as the result names it.
struct HomeBoard {
  interbbs::FtnAddress address;
  std::string name;
};

// Where a challenge game's stream comes from: the value the defender's
// board published with the roster's send, and this board's count of its
// challenges against the club.
struct GameSeed {
  std::string value;
  int64_t serial = 0;
  int64_t count = 0;
};

class ChallengeGame {
 public:
  // `clubs` is the caller's club as it stands before the game;
  // `boardName` is the defender's board as the league lists it (its
  // address when empty), for the field's top bar.
  ChallengeGame(const ClubRoster& defender, const club::ClubData& clubs, GameSeed seed,
                std::string_view boardName = {});

  // Plays the game on its own stream, without EO; `forfeit` runs on q or
  // Q, with the game's figures so far already in clubs.userClub and in the
  // visitors (see Result).
  game::PlayedGame Play(door::Door& door, club::ClubData& clubs, std::string_view callerName,
                        game::ForfeitHook& forfeit, bool keepPitching = false);

  // The game's record as far as it went: choices to the last one answered.
  GameRecord Record() const;

  // The result of the game as far as it went, its figures from the replay
  // of its record; `fault` says why the replay could not be made or gave
  // other figures than the game, "" when it gave the same.
  ChallengeResult Result(int64_t id, int64_t time, const HomeBoard& home,
                         std::string_view callerName, const club::ClubData& clubs,
                         std::string& fault) const;

  // The caller's club as the replay of the game so far leaves it: the
  // figures before the game with the replay's added.
  club::Club CallerAfterReplay() const;

  const ClubRoster& defender() const { return defender_; }
  const club::Club& callerBefore() const { return callerBefore_; }
  int16_t winsBefore() const { return winsBefore_; }
  int16_t lossesBefore() const { return lossesBefore_; }

 private:
  ClubRoster defender_;
  std::string boardName_;
  club::Club callerBefore_;
  int16_t winsBefore_ = 0;
  int16_t lossesBefore_ = 0;
  club::Club visitors_;
  GameSeed seed_;
  game::GameProgress progress_;
};


}  // namespace challenge

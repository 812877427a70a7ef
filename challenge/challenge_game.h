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
#include "game/forfeit_hook.h"
#include "game/play_game_screen.h"
#include "game/rules/random.h"

namespace challenge {

// The board the challenger calls on, as the result names it.
struct HomeBoard {
  interbbs::FtnAddress address;
  std::string name;
};

class ChallengeGame {
 public:
  // `clubs` is the caller's club as it stands before the game;
  // `boardName` is the defender's board as the league lists it (its
  // address when empty), for the field's top bar.
  ChallengeGame(const ClubRoster& defender, const club::ClubData& clubs,
                std::string_view boardName = {});

  // Plays the game; `forfeit` runs on q or Q, with the game's figures so
  // far already in clubs.userClub and in the visitors (see Result).
  game::PlayedGame Play(door::Door& door, club::ClubData& clubs, std::string_view callerName,
                        bool eoOption, game::RandomSource& random, game::ForfeitHook& forfeit,
                        bool keepPitching = false);

  // The result of the game as far as it went, with the caller's club as
  // `clubs` holds it now.
  ChallengeResult Result(Ending ending, int64_t id, int64_t time, const HomeBoard& home,
                         std::string_view callerName, const club::ClubData& clubs) const;

  const ClubRoster& defender() const { return defender_; }

 private:
  ClubRoster defender_;
  std::string boardName_;
  club::Club callerBefore_;
  club::Club visitors_;
  game::GameProgress progress_;
};

// The ending of a game the rules finished.
Ending EndingOf(const game::GameOutcome& outcome);

}  // namespace challenge

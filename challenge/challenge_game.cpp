// The game against another board's club, and its result.
#include "challenge/challenge_game.h"

#include "door/shown_name.h"
#include "game/field_display.h"

namespace challenge {

ChallengeGame::ChallengeGame(const ClubRoster& defender, const club::ClubData& clubs,
                             std::string_view boardName)
    : defender_(defender),
      boardName_(boardName.empty() ? defender.board.Text() : std::string(boardName)),
      callerBefore_(clubs.userClub),
      visitors_(VisitorsOfRoster(defender)) {}

game::PlayedGame ChallengeGame::Play(door::Door& door, club::ClubData& clubs,
                                     std::string_view callerName, bool eoOption,
                                     game::RandomSource& random, game::ForfeitHook& forfeit,
                                     bool keepPitching) {
  // The owner's name comes from another board: shown, never obeyed.
  game::VisitingClub visitors;
  // Shown first: the cut then falls between characters of a UTF-8 name.
  visitors.scoreboardName = game::ScoreboardName(door.Shown(defender_.owner));
  visitors.logName = door::ShownName(defender_.owner, door::ShownOn::kLogText) + " of " +
                     defender_.board.Text();
  // The top bar names the club and its board; the field cuts it to fit.
  visitors.topBar = visitors.scoreboardName + " of " + door.Shown(boardName_);
  visitors.batters = &visitors_;
  return game::PlayGameAgainst(door, visitors, clubs, callerName, eoOption, random, forfeit,
                               progress_, keepPitching);
}

ChallengeResult ChallengeGame::Result(Ending ending, int64_t id, int64_t time,
                                      const HomeBoard& home, std::string_view callerName,
                                      const club::ClubData& clubs) const {
  FinishedGame finished;
  finished.id = id;
  finished.time = time;
  finished.ending = ending;
  finished.board = home.address;
  finished.boardName = home.name;
  finished.callerName = std::string(callerName);
  finished.callerBefore = &callerBefore_;
  finished.callerAfter = &clubs.userClub;
  finished.defender = &defender_;
  finished.defenderAfter = &visitors_;
  finished.halfInningRuns = &progress_.halfInningRuns;
  return ResultOfGame(finished);
}

Ending EndingOf(const game::GameOutcome& outcome) {
  return outcome.rainedOut ? Ending::kRainOut : Ending::kPlayed;
}

}  // namespace challenge

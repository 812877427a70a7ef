// The game against another board's club, and its result.
#include "challenge/challenge_game.h"

#include "challenge/challenge_replay.h"
#include "challenge/challenge_seed.h"
#include "door/shown_name.h"
#include "game_screens/field_display.h"

namespace challenge {

namespace {

LineupBatter LineupOf(const records::BatterRecord& r) {
  LineupBatter b;
  b.hitterType = r.hitterType;
  b.speed = r.speed;
  b.atBats = r.atBats;
  b.singles = r.singles;
  b.doubles = r.doubles;
  b.triples = r.triples;
  b.homeRuns = r.homeRuns;
  b.runsBattedIn = r.runsBattedIn;
  return b;
}

}  // namespace

ChallengeGame::ChallengeGame(const ClubRoster& defender, const club::ClubData& clubs,
                             GameSeed seed, std::string_view boardName)
    : defender_(defender),
      boardName_(boardName.empty() ? defender.board.Text() : std::string(boardName)),
      callerBefore_(clubs.userClub),
      winsBefore_(clubs.currentUser.wins),
      lossesBefore_(clubs.currentUser.losses),
      visitors_(VisitorsOfRoster(defender)),
      seed_(std::move(seed)) {}

game::PlayedGame ChallengeGame::Play(door::Door& door, club::ClubData& clubs,
                                     std::string_view callerName, game::ForfeitHook& forfeit,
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
  visitors.challenge = true;
  game::Random random =
      game::Random::Seeded(ChallengeGameSeed(seed_.value, defender_.owner, seed_.count));
  return game::PlayGameAgainst(door, visitors, clubs, callerName, false, random, forfeit,
                               progress_, keepPitching);
}

GameRecord ChallengeGame::Record() const {
  GameRecord record;
  record.seedValue = seed_.value;
  record.serial = seed_.serial;
  record.count = seed_.count;
  const club::Club visitorsBefore = VisitorsOfRoster(defender_);
  for (int k = 0; k < club::kClubSize; ++k) {
    record.home[k] = LineupOf(callerBefore_[k]);
    record.visitors[k] = LineupOf(visitorsBefore[k]);
  }
  record.choices = progress_.choices;
  record.rainedAt = progress_.rainedAt;
  return record;
}

ChallengeResult ChallengeGame::Result(int64_t id, int64_t time, const HomeBoard& home,
                                      std::string_view callerName, const club::ClubData& clubs,
                                      std::string& fault) const {
  FinishedGame finished;
  finished.id = id;
  finished.time = time;
  finished.board = home.address;
  finished.boardName = home.name;
  finished.callerName = std::string(callerName);
  finished.callerBefore = &callerBefore_;
  finished.callerAfter = &clubs.userClub;
  finished.defender = &defender_;
  finished.defenderAfter = &visitors_;
  finished.halfInningRuns = &progress_.halfInningRuns;
  ChallengeResult result = ResultOfGame(finished);
  result.record = Record();
  const Replayed replayed = ReplayGame(*result.record, defender_.owner);
  if (!replayed.fault.empty()) {
    fault = "its record cannot be played again: " + replayed.fault;
    return result;
  }
  result.ending = replayed.ending;
  // The live figures must be what the replay gives; the replay's are sent.
  fault = replayed.ending == Ending::kPlayed ? ReplayFault(result) : std::string();
  TakeReplay(result, replayed);
  return result;
}

club::Club ChallengeGame::CallerAfterReplay() const {
  const Replayed replayed = ReplayGame(Record(), defender_.owner);
  club::Club after = callerBefore_;
  for (int k = 0; k < club::kClubSize; ++k) {
    records::BatterRecord& r = after[k];
    const game::Batter& b = replayed.homeAfter[k];
    r.atBats = b.atBats;
    r.singles = b.singles;
    r.doubles = b.doubles;
    r.triples = b.triples;
    r.homeRuns = b.homeRuns;
    r.runsBattedIn = b.runsBattedIn;
    // The engine recomputes an average only for a batter with hits, as
    // the game on the screen did.
    if (b.battingAverage != 0.0f) r.battingAverage = b.battingAverage;
  }
  return after;
}

}  // namespace challenge

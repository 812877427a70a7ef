// Shared pieces of the challenge tests: a sound roster of another board's
// club, a caller's club of records, and whole headless games played
// against a roster the way a challenge plays them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "challenge/challenge_result.h"
#include "challenge/club_roster.h"
#include "game/rules/game_flow.h"
#include "game/rules/headless_view.h"
#include "game/rules/random.h"

namespace challenge_test {

inline const interbbs::FtnAddress kHomeBoard{1, 234, 5};
inline const interbbs::FtnAddress kAwayBoard{1, 234, 6};

// Ann Other's club of board 1:234/6: every hitter type, both speeds,
// figures on record.
inline challenge::ClubRoster AwayRoster() {
  challenge::ClubRoster roster;
  roster.board = kAwayBoard;
  roster.owner = "Ann Other";
  const char* names[] = {"Ada Bytes", "Bit Barker", "Cy Cache",  "Dee Debug", "Ed Endian",
                         "Flo Float", "Gus Giga",   "Hal Heap",  "Ivy Int"};
  const int16_t types[] = {1, 2, 3, 4, 5, 6, 7, 1, 4};
  for (int k = 0; k < club::kClubSize; ++k) {
    challenge::RosterBatter& b = roster.batters[k];
    b.name = names[k];
    b.hitterType = types[k];
    b.speed = static_cast<int16_t>(k % 2 + 1);
    b.atBats = static_cast<int16_t>(100 + k);
    b.singles = 20;
    b.doubles = 5;
    b.triples = 1;
    b.homeRuns = static_cast<int16_t>(k);
    b.runsBattedIn = static_cast<int16_t>(15 + k);
  }
  return roster;
}

inline records::BatterRecord Record(std::string_view name, int16_t hitterType, int16_t speed) {
  records::BatterRecord record;
  record.name.Set(name);
  record.hitterType = hitterType;
  record.speed = speed;
  return record;
}

inline club::Club CallerClub() {
  return {Record("Sam Slugger", 1, 2), Record("Tom Tagger", 3, 1), Record("Una Utility", 6, 2),
          Record("Vic Velo", 2, 1),    Record("Walt Wall", 4, 2),  Record("Xav Xtra", 5, 2),
          Record("Yul Yard", 6, 1),    Record("Zed Zone", 7, 2),   Record("Al Average", 5, 1)};
}

inline game::Club EngineClub(const club::Club& records) {
  game::Club club;
  for (int i = 0; i < game::kClubSize; ++i) {
    const records::BatterRecord& r = records[i];
    club[i] = {r.name.bytes, r.battingAverage, r.hitterType, r.speed,  r.singles,
               r.doubles,    r.triples,        r.homeRuns,   r.atBats, r.runsBattedIn};
  }
  return club;
}

inline void StoreFigures(const game::Club& engine, club::Club& records) {
  for (int i = 0; i < game::kClubSize; ++i) {
    records[i].singles = engine[i].singles;
    records[i].doubles = engine[i].doubles;
    records[i].homeRuns = engine[i].homeRuns;
    records[i].atBats = engine[i].atBats;
    records[i].runsBattedIn = engine[i].runsBattedIn;
  }
}

// A view with no screen for the challenge tests. The caller's choices are
// drawn as the computer draws its own, or, with `enterOnly`, are always
// what ENTER picks in the menus (a fast ball at location 5, a hard swing
// high), counted as keys. It notes the runs of every finished half-inning
// as the field display's wrapper does (the scoreboard update after the
// change of sides), and how each visiting batter's plate appearances ended,
// by his hitter type.
class WatchingView final : public game::GameView {
 public:
  explicit WatchingView(game::RandomSource& random, int32_t minutes = 60, bool enterOnly = false)
      : headless_(random, minutes), enterOnly_(enterOnly) {}

  std::vector<int16_t> halves;
  std::map<int, std::map<game::Play, int>> visitorsPlays;
  std::string keys;

  void ShowField() override {}
  void ShowClubNames() override {}
  void DrawFielders(bool) override {}
  int32_t MinutesLeft() override { return headless_.MinutesLeft(); }
  void ShowCount(int16_t, int16_t, int16_t) override {}
  void ShowBatter(const game::Batter& batter, int, bool computerAtBat) override {
    visitorType_ = computerAtBat ? batter.hitterType : 0;
  }
  void FlushInput() override {}
  game::Pitch ChoosePitch() override {
    if (!enterOnly_) return headless_.ChoosePitch();
    keys += "\r\r";
    return {game::kFastBall, 5};
  }
  game::Swing ChooseSwing(bool any) override {
    if (!enterOnly_) return headless_.ChooseSwing(any);
    keys += "\r\r";
    return {game::kHardSwing, 1};
  }
  bool OfferSteal(game::StealBase) override { return false; }
  void ShowSafe() override {}
  void DrawRunners(const game::Bases&) override {}
  void EraseBaseMarkers() override {}
  void ShowPlayMessage(game::Play play) override {
    if (visitorType_ != 0) ++visitorsPlays[visitorType_][play];
  }
  void UpdateScoreboard(const game::ScoreboardUpdate& u) override {
    if (sidesChanged_) halves.push_back(u.inningRuns);
    sidesChanged_ = false;
  }
  void ClearField(bool) override { sidesChanged_ = true; }
  void ShowGameOver(bool) override { keys += "\r"; }
  void ShowRainOut(game::RainOutVerdict) override { keys += "\r"; }
  void ShowHitterTypeError() override {}

 private:
  game::HeadlessView headless_;
  bool enterOnly_;
  int visitorType_ = 0;
  bool sidesChanged_ = false;
};

// A headless game of the caller's club against the roster, as the result a
// challenge would send of it. `minutes` short of 60 rains it out.
inline challenge::ChallengeResult HeadlessChallenge(uint64_t seed, int32_t minutes = 60,
                                                    game::GameOutcome* outcomeOut = nullptr) {
  const challenge::ClubRoster roster = AwayRoster();
  const club::Club callerBefore = CallerClub();
  club::Club visitorsAfter = challenge::VisitorsOfRoster(roster);
  club::Club callerAfter = callerBefore;
  game::Club visitors = EngineClub(visitorsAfter);
  game::Club home = EngineClub(callerAfter);
  int16_t wins = 0, losses = 0;
  game::Random random = game::Random::Seeded(seed);
  WatchingView view(random, minutes);
  game::GameSetup setup{visitors, home, wins, losses, false};
  constexpr game::GameTables kTables = game::LoadGameTables();
  game::GameOutcome outcome = game::PlayGame(setup, kTables, random, view);
  if (outcomeOut) *outcomeOut = outcome;
  StoreFigures(visitors, visitorsAfter);
  StoreFigures(home, callerAfter);
  challenge::FinishedGame finished;
  finished.id = static_cast<int64_t>(seed);
  finished.time = 1798091002;
  finished.ending = outcome.rainedOut ? challenge::Ending::kRainOut : challenge::Ending::kPlayed;
  finished.board = kHomeBoard;
  finished.boardName = "Byte Street BBS";
  finished.callerName = "Joe Caller";
  finished.callerBefore = &callerBefore;
  finished.callerAfter = &callerAfter;
  finished.defender = &roster;
  finished.defenderAfter = &visitorsAfter;
  finished.halfInningRuns = &view.halves;
  return challenge::ResultOfGame(finished);
}

}  // namespace challenge_test

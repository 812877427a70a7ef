// PlayBallGame: the club records turned into the engine's batters and back,
// around one PlayGame through the field display.
#include "game/play_game_screen.h"

#include "game/field_display.h"
#include "game/rules/game_flow.h"

namespace game {
namespace {

constexpr GameTables kTables = LoadGameTables();

Batter EngineBatter(const records::BatterRecord& record) {
  Batter batter;
  batter.name = record.name.bytes;
  batter.battingAverage = record.battingAverage;
  batter.hitterType = record.hitterType;
  batter.speed = record.speed;
  batter.singles = record.singles;
  batter.doubles = record.doubles;
  batter.triples = record.triples;
  batter.homeRuns = record.homeRuns;
  batter.atBats = record.atBats;
  batter.runsBattedIn = record.runsBattedIn;
  return batter;
}

// Only the figures a game changes are copied back; name, hitterType, speed
// and triples stay as the record holds them.
void StoreFigures(const Batter& batter, records::BatterRecord& record) {
  record.battingAverage = batter.battingAverage;
  record.singles = batter.singles;
  record.doubles = batter.doubles;
  record.homeRuns = batter.homeRuns;
  record.atBats = batter.atBats;
  record.runsBattedIn = batter.runsBattedIn;
}

Club EngineClub(const club::Club& records) {
  Club club;
  for (int i = 0; i < kClubSize; ++i) club[i] = EngineBatter(records[i]);
  return club;
}

void StoreClub(const Club& club, club::Club& records) {
  for (int i = 0; i < kClubSize; ++i) StoreFigures(club[i], records[i]);
}

// Puts the game's figures so far into the club data, then asks the
// caller's hook.
class FiguresFirst final : public ForfeitHook {
 public:
  FiguresFirst(const Club& computer, const Club& user, club::ClubData& clubs, ForfeitHook& inner)
      : computer_(computer), user_(user), clubs_(clubs), inner_(inner) {}

  void ConfirmForfeit() override {
    StoreClub(computer_, clubs_.computerClub);
    StoreClub(user_, clubs_.userClub);
    inner_.ConfirmForfeit();
  }

 private:
  const Club& computer_;
  const Club& user_;
  club::ClubData& clubs_;
  ForfeitHook& inner_;
};

// The game's line in the door log: its result and the score.
std::string OutcomeText(const GameOutcome& outcome) {
  const std::string score = "Byte Bombers " + std::to_string(outcome.computerRuns) +
                            ", caller " + std::to_string(outcome.callerRuns) + " after " +
                            std::to_string(outcome.halfInningsDone) + " half-innings";
  std::string text = outcome.rainedOut ? "rain-out: " : "game result: ";
  switch (outcome.result) {
    case GameResult::kWon: return text + "won, " + score;
    case GameResult::kLost: return text + "lost, " + score;
    case GameResult::kRescheduled: return text + "rescheduled, " + score;
    case GameResult::kBadHitterType: return text + "abandoned, " + score;
  }
  return text + score;
}

}  // namespace

bool PlayBallGame(door::Door& door, club::ClubData& clubs, std::string_view callerName,
                  bool eoOption, RandomSource& random, ForfeitHook& forfeit) {
  static_assert(kClubSize == club::kClubSize);
  Club computer = EngineClub(clubs.computerClub);
  Club user = EngineClub(clubs.userClub);
  FiguresFirst figuresFirst(computer, user, clubs, forfeit);
  FieldDisplay view(door, callerName, figuresFirst);
  GameSetup setup{computer, user, clubs.currentUser.wins, clubs.currentUser.losses, eoOption};
  GameOutcome outcome = PlayGame(setup, kTables, random, view);
  door.Log().Write(OutcomeText(outcome));
  // The error sequence normally ends the call; should it come back,
  // nothing of the broken game reaches the club data.
  if (outcome.result == GameResult::kBadHitterType) return true;
  StoreClub(computer, clubs.computerClub);
  StoreClub(user, clubs.userClub);
  return outcome.result == GameResult::kRescheduled;
}

}  // namespace game

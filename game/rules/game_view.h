// The screen side of a game, as the game loop sees it: every screen step and
// every choice of the caller is one call on GameView, made in the order the
// field screen is drawn. The texts and places of the game's own messages
// are here too, so a screen shows exactly what the rules decided.
//
// Order of calls in one game (PlayGame):
//   Start:       ShowField, ShowClubNames, DrawFielders(true).
//   Each plate appearance:
//                MinutesLeft (fewer than 4 -> UpdateScoreboard of the
//                half-inning called off when it has runs or hits, then
//                ShowRainOut, the game ends);
//                ShowCount; ShowBatter (average already recomputed, before
//                this appearance's at-bat is counted).
//   Each pitch:  ShowCount; FlushInput;
//                computer at bat: ChoosePitch (the caller pitches);
//                caller at bat:   ChooseSwing (the caller swings), and after
//                  a swing height of 0 OfferSteal once per possible steal in
//                  the order home, third, second until one answer is yes;
//                  a tried steal: safe -> ShowSafe, DrawRunners,
//                  UpdateScoreboard when a run scored, next pitch;
//                  caught -> DrawRunners, then the out below (kind 8).
//                A batter whose hitterType is outside 1..7 -> at the contact
//                step (the first pitch in the zone) ShowHitterTypeError, and
//                PlayGame returns at once.
//   End of the plate appearance, one of:
//                walk:  ShowPlayMessage(kWalk); DrawRunners;
//                       UpdateScoreboard when the half-inning has runs.
//                hit:   single, double: DrawRunners; home run:
//                       EraseBaseMarkers; then ShowPlayMessage of the kind;
//                       UpdateScoreboard (the hit counts, runs or not).
//                strike-out, batted out, caught stealing: ShowPlayMessage.
//   Third out:   ClearField(side batting next); UpdateScoreboard of the
//                half-inning just finished; then, when the game is decided,
//                ShowGameOver.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/rules/base_running.h"
#include "game/rules/batter.h"
#include "game/rules/choices.h"

namespace game {

// Every end of a plate appearance, each with its message.
enum class Play {
  kWalk,
  kStrikeOut,
  kSingle,
  kDouble,
  kHomeRun,
  kOut1,  // out kinds 1..7 from d7
  kOut2,
  kOut3,
  kOut4,
  kOut5,
  kOut6,
  kOut7,
  kOutStealing,  // out kind 8
};

struct PlayMessage {
  std::string_view text;
  int column;  // on row 19; shown for 18 ticks, then blanked
};

inline constexpr PlayMessage kPlayMessages[] = {
    {"Walk", 9},          {"Strike out!", 5},  {"Single!", 7},
    {"Double!", 7},       {"HOME RUN!!", 5},   {"Ground out", 5},
    {"Line out 2b!", 4},  {"Fly ball", 6},     {"Ground out", 5},
    {"Pop up", 7},        {"Line out ss!", 4}, {"Foul out", 6},
    {"Out stealing!", 4},
};

constexpr const PlayMessage& MessageOf(Play play) {
  return kPlayMessages[static_cast<int>(play)];
}

// The play of a batted out of kind 1..8.
constexpr Play OutPlay(int outKind) {
  return static_cast<Play>(static_cast<int>(Play::kOut1) + outKind - 1);
}

// Written at row 22, column 4; the answer is Y or N.
constexpr std::string_view StealPrompt(StealBase steal) {
  switch (steal) {
    case StealBase::kHome: return " Attempt to steal home (Y/N) ";
    case StealBase::kThird: return " Attempt to steal third (Y/N) ";
    case StealBase::kSecond: break;
  }
  return " Attempt to steal second (Y/N) ";
}

inline constexpr std::string_view kGameWonText = "G A M E   O V E R!   You won.";
inline constexpr std::string_view kGameLostText = "G A M E   O V E R!   You lost.";

enum class RainOutVerdict {
  kWin,             // caller ahead after five innings or more
  kLoss,            // caller behind after five innings or more
  kNotFiveInnings,  // ahead or behind before five innings: rescheduled
  kTied,            // tied at any inning: rescheduled
};

// Rows 14 and 15 of the rain-out box, from column 27.
struct VerdictLines {
  std::string_view first;
  std::string_view second;
};

constexpr VerdictLines VerdictLinesOf(RainOutVerdict verdict) {
  switch (verdict) {
    case RainOutVerdict::kWin:
      return {"As you're leading after 5", "innings you get the win!"};
    case RainOutVerdict::kLoss:
      return {"As you're trailing after 5", "innings you lose the game!"};
    case RainOutVerdict::kNotFiveInnings:
      return {"Game has not gone 5 innings", "it's rescheduled for later."};
    case RainOutVerdict::kTied: break;
  }
  return {"Since the game is tied up", "it's rescheduled for later."};
}

// The same rows in a challenge, which rain always reschedules: it counts
// for neither club on either board.
inline constexpr VerdictLines kChallengeRainOutLines = {"A challenge is rescheduled:",
                                                       "it counts for neither club."};

// Where the half-inning of a scoreboard update stands.
enum class InningState : uint8_t {
  kUnderWay,   // its runs and hits are in no total yet: the view adds them
  kCounted,    // it is over, its runs and hits are in the totals
  kCalledOff,  // rained out: it never counts, and its cell must not seem to
};

// What UpdateScoreboard writes: the cell of one half-inning (0-based; 18 and
// above is the extra-innings banner) and the totals of both clubs. The
// totals are those the rules keep, of the half-innings counted; the view
// shows the batting club's with the half-inning's runs and hits added while
// it is under way, so every run and hit shows as it happens.
struct ScoreboardUpdate {
  int16_t halfInning = 0;
  int16_t inningRuns = 0;
  int16_t computerRuns = 0;
  int16_t callerRuns = 0;
  int16_t computerHits = 0;
  int16_t callerHits = 0;
  int16_t inningHits = 0;
  InningState state = InningState::kCounted;
};

class GameView {
 public:
  virtual ~GameView() = default;

  // Clears the screen, shows the field screen and resets the colour.
  virtual void ShowField() = 0;
  virtual void ShowClubNames() = 0;
  // In the colour of the club in the field: red while the computer bats.
  virtual void DrawFielders(bool computerAtBat) = 0;

  // Minutes left in the call; asked once per plate appearance.
  virtual int32_t MinutesLeft() = 0;
  virtual void ShowCount(int16_t balls, int16_t strikes, int16_t outs) = 0;
  // The batter panel; orderPosition is 1..9. The average is already
  // recomputed: the panel shows PanelAverageText(batter.battingAverage).
  virtual void ShowBatter(const Batter& batter, int orderPosition, bool computerAtBat) = 0;
  // Drops the caller's typed-ahead keys before each pitch.
  virtual void FlushInput() = 0;

  // The caller's menus. They may run the forfeit prompt, which either ends
  // the call (and never returns) or comes back to the same menu.
  virtual Pitch ChoosePitch() = 0;
  // A swing height of kStealHeight asks for a steal.
  virtual Swing ChooseSwing(bool anyBaseOccupied) = 0;
  // True when the caller answers yes to this steal.
  virtual bool OfferSteal(StealBase steal) = 0;

  // "SAFE!!" for 18 ticks.
  virtual void ShowSafe() = 0;
  virtual void DrawRunners(const Bases& bases) = 0;
  // The three base markers after a home run.
  virtual void EraseBaseMarkers() = 0;
  // MessageOf(play) for 18 ticks, then blanked.
  virtual void ShowPlayMessage(Play play) = 0;
  virtual void UpdateScoreboard(const ScoreboardUpdate& update) = 0;
  // Fielders of the coming half-inning, base markers erased.
  virtual void ClearField(bool computerAtBatNext) = 0;

  // The game-over line, then a key is awaited.
  virtual void ShowGameOver(bool callerWon) = 0;
  // The rain-out box with its verdict, then a key is awaited.
  virtual void ShowRainOut(RainOutVerdict verdict) = 0;
  // The error sequence for a bad hitterType; normally ends the call.
  virtual void ShowHitterTypeError() = 0;
};

}  // namespace game

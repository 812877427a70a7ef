// A scripted game for the game loop's tests: a view that writes every call
// into a log line ("batter U5", "msg Walk", "board 1: 0 | 0-0 0-0") and
// answers the caller's choices from a script, and a plan that turns plate
// appearances ("strike-out", "home run") into the draws that make them.
//
// The plan relies on clubs of hitterType 1 and on the pitches the script
// makes: the caller throws fast balls at location 5 and swings normal at
// middle height; the computer's choices draw 0.5, a curve ball at location
// 5 and a normal swing at middle height. Location 5 is in the zone on d9 up
// to 8, so 0.05 puts a pitch in the zone and 0.95 makes it a ball.
#pragma once

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "game/rules/game_flow.h"
#include "tests/game/fake_random.h"

namespace game_test {

class RecordingView final : public game::GameView {
 public:
  // Minutes left at each plate appearance; 60 unless a test says otherwise.
  std::function<int32_t(const RecordingView&)> minutes = [](const RecordingView&) { return 60; };
  std::deque<game::Swing> swings;  // the caller's swings; then normal, middle
  std::deque<bool> stealAnswers;   // the caller's answers; then no

  const std::vector<std::string>& log() const { return log_; }
  int plateAppearances() const { return plateAppearances_; }
  int halfInnings() const { return halfInnings_; }

  void ShowField() override { Log("field"); }
  void ShowClubNames() override { Log("names"); }
  void DrawFielders(bool computerAtBat) override {
    Log(std::string("fielders ") + (computerAtBat ? "red" : "blue"));
  }
  int32_t MinutesLeft() override {
    ++plateAppearances_;
    Log("minutes");
    return minutes(*this);
  }
  void ShowCount(int16_t balls, int16_t strikes, int16_t outs) override {
    Log("count " + std::to_string(balls) + " " + std::to_string(strikes) + " " +
        std::to_string(outs));
  }
  void ShowBatter(const game::Batter&, int orderPosition, bool computerAtBat) override {
    Log(std::string("batter ") + (computerAtBat ? "C" : "U") + std::to_string(orderPosition));
  }
  void FlushInput() override { Log("flush"); }
  game::Pitch ChoosePitch() override {
    Log("pitch?");
    return {game::kFastBall, 5};
  }
  game::Swing ChooseSwing(bool anyBaseOccupied) override {
    Log(std::string("swing? ") + (anyBaseOccupied ? "bases" : "empty"));
    game::Swing swing{game::kNormalSwing, 2};
    if (!swings.empty()) {
      swing = swings.front();
      swings.pop_front();
    }
    return swing;
  }
  bool OfferSteal(game::StealBase steal) override {
    static const char* const kNames[] = {"", "second", "third", "home"};
    Log(std::string("steal? ") + kNames[static_cast<int>(steal)]);
    bool yes = false;
    if (!stealAnswers.empty()) {
      yes = stealAnswers.front();
      stealAnswers.pop_front();
    }
    return yes;
  }
  void ShowSafe() override { Log("safe"); }
  void DrawRunners(const game::Bases& bases) override {
    Log("runners " + std::to_string(bases.at(1)) + "-" + std::to_string(bases.at(2)) + "-" +
        std::to_string(bases.at(3)));
  }
  void EraseBaseMarkers() override { Log("erase"); }
  void ShowPlayMessage(game::Play play) override {
    Log("msg " + std::string(game::MessageOf(play).text));
  }
  void UpdateScoreboard(const game::ScoreboardUpdate& u) override {
    char line[64];
    std::snprintf(line, sizeof line, "board %d: %d | %d-%d %d-%d", u.halfInning, u.inningRuns,
                  u.computerRuns, u.callerRuns, u.computerHits, u.callerHits);
    // A half-inning under way shows its hits too; one rained out is called off.
    std::string text = line;
    if (u.state == game::InningState::kUnderWay) text += " +" + std::to_string(u.inningHits) + "h";
    if (u.state == game::InningState::kCalledOff) text += " off";
    Log(text);
  }
  void ClearField(bool computerAtBatNext) override {
    ++halfInnings_;
    Log(std::string("clear ") + (computerAtBatNext ? "computer-bats" : "caller-bats"));
  }
  void ShowGameOver(bool callerWon) override { Log(callerWon ? "over won" : "over lost"); }
  void ShowRainOut(game::RainOutVerdict verdict) override {
    static const char* const kNames[] = {"win", "loss", "not-five", "tied"};
    Log(std::string("rain ") + kNames[static_cast<int>(verdict)]);
  }
  void ShowHitterTypeError() override { Log("error"); }

 private:
  void Log(std::string line) { log_.push_back(std::move(line)); }

  std::vector<std::string> log_;
  int plateAppearances_ = 0;
  int halfInnings_ = 0;
};

// The draws of a game, plate appearance by plate appearance.
class Plan {
 public:
  explicit Plan(QueuedRandom& random) : random_(random) {}

  Plan& Ball() { return Choices().Draw(0.95); }
  Plan& Strike() { return Choices().Draw(0.05).Draw(0.95); }
  Plan& StrikeOut() { return Strike().Strike().Strike(); }
  Plan& Walk() { return Ball().Ball().Ball().Ball(); }
  Plan& Single() { return InPlay().Draw(0.0).Draw(RFor(1, 99)); }
  Plan& Double() { return InPlay().Draw(0.0).Draw(RFor(60, 99)); }
  Plan& HomeRun() { return InPlay().Draw(0.0).Draw(RFor(99, 99)); }
  // A batted out of kind 1..7.
  Plan& Out(int kind) { return InPlay().Draw(RFor(999, 999)).Draw(RFor(kind, 7)); }
  // Three strike-outs.
  Plan& ThreeDown() { return StrikeOut().StrikeOut().StrikeOut(); }
  Plan& ThreeDown(int halfInnings) {
    for (int i = 0; i < halfInnings; ++i) ThreeDown();
    return *this;
  }
  // A pitch on which the caller tries a steal (the swing script says S and
  // the steal answers say which).
  Plan& Steal(bool safe) { return Choices().Draw(safe ? 0.0 : 0.999); }
  // The computer's two choice draws of a pitch.
  Plan& Choices() { return Draw(0.5).Draw(0.5); }
  Plan& InPlay() { return Choices().Draw(0.05).Draw(0.05); }
  Plan& Draw(double r) {
    random_.Push(r);
    return *this;
  }

 private:
  QueuedRandom& random_;
};

// Nine batters of hitterType 1, speed 2, no figures yet.
inline game::Club TestClub() {
  game::Club club{};
  for (game::Batter& batter : club) {
    batter.hitterType = 1;
    batter.speed = 2;
  }
  return club;
}

}  // namespace game_test

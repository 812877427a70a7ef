// Runner movement on hits, walks and steals.
#include "game/rules/base_running.h"

#include "game/rules/tables.h"

namespace game {
namespace {

// Runners are moved as speed values between the three slots of a Bases, and each play returns the
// runs it brought in. The single, double and walk deal with the leading runner first and write the
// batter in last, so nobody is overwritten. For steals, PossibleSteals lists what the bases allow,
// and StealResult settles the one that was chosen.
constexpr int16_t kFast = 1;

// Takes the runner off a base; 1 when there was one.
int Score(Bases& bases, int base) {
  if (!bases.Occupied(base)) return 0;
  bases.at(base) = 0;
  return 1;
}

}  // namespace

int AdvanceOnSingle(Bases& bases, int16_t batterSpeed) {
  int runs = Score(bases, 3);
  if (bases.Occupied(2)) {
    int16_t runner = bases.at(2);
    bases.at(2) = 0;
    if (runner == kFast) {
      ++runs;
    } else {
      bases.at(3) = runner;
    }
  }
  if (bases.Occupied(1)) {
    int16_t runner = bases.at(1);
    bases.at(1) = 0;
    // Whether third is free is judged after the runner from second moved.
    if (runner == kFast && !bases.Occupied(3)) {
      bases.at(3) = runner;
    } else {
      bases.at(2) = runner;
    }
  }
  bases.at(1) = batterSpeed;
  return runs;
}

int AdvanceOnDouble(Bases& bases, int16_t batterSpeed, RandomSource& random) {
  // Both bases are emptied before the runner from first is handled, so third is free if he stops
  // there.
  int runs = Score(bases, 3) + Score(bases, 2);
  if (bases.Occupied(1)) {
    int16_t runner = bases.at(1);
    bases.at(1) = 0;
    bool scores = runner == kFast;
    if (!scores) {
      random.Reseed();
      scores = random.D(99) <= 40;
    }
    if (scores) {
      ++runs;
    } else {
      bases.at(3) = runner;
    }
  }
  bases.at(2) = batterSpeed;
  return runs;
}

int AdvanceOnHomeRun(Bases& bases) {
  int runs = 1 + Score(bases, 1) + Score(bases, 2) + Score(bases, 3);
  bases.Clear();
  return runs;
}

int ForceWalk(Bases& bases, int16_t batterSpeed) {
  int runs = 0;
  if (bases.Occupied(1)) {
    if (bases.Occupied(2)) {
      if (bases.Occupied(3)) runs = Score(bases, 3);
      // The copies run from third back to first because each overwrites the slot ahead; moving
      // first to second beforehand would lose the runner on second.
      bases.at(3) = bases.at(2);
    }
    bases.at(2) = bases.at(1);
  }
  bases.at(1) = batterSpeed;
  return runs;
}

std::vector<StealBase> PossibleSteals(const Bases& bases) {
  std::vector<StealBase> steals;
  // Second and third can be stolen only when empty. Runners on first and third give home, then
  // second; full bases give home alone.
  if (bases.Occupied(3)) steals.push_back(StealBase::kHome);
  if (bases.Occupied(2) && !bases.Occupied(3)) steals.push_back(StealBase::kThird);
  if (bases.Occupied(1) && !bases.Occupied(2)) steals.push_back(StealBase::kSecond);
  return steals;
}

int StealThresholdFor(StealBase steal, int16_t runnerSpeed) {
  // The enum values 1 to 3 select rows 0 to 2.
  const StealThreshold& row = stealThresholds[static_cast<int>(steal) - 1];
  return runnerSpeed == 2 ? row.speedTwo : row.otherSpeed;
}

StealOutcome StealResult(Bases& bases, StealBase steal, RandomSource& random) {
  int from = static_cast<int>(steal);
  // Read before the base is cleared, since both the threshold and the move to the next base need
  // his speed.
  int16_t runner = bases.at(from);
  StealOutcome outcome;
  outcome.safe = random.R(1000) <= StealThresholdFor(steal, runner);
  bases.at(from) = 0;
  if (!outcome.safe) return outcome;
  if (steal == StealBase::kHome) {
    outcome.runs = 1;
  } else {
    bases.at(from + 1) = runner;
  }
  return outcome;
}

}  // namespace game

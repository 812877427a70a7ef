// Random sources for the rules' tests: one value of r over and over, a
// queue of chosen values, and exact counting of a draw's results over an
// even grid of r, which gives a band's share exactly instead of roughly.
#pragma once

#include <deque>
#include <map>
#include <stdexcept>
#include <string>

#include "game/rules/random.h"

namespace game_test {

// Gives the same r to every draw; remembers the draws and reseeds in order
// as a text such as "d" (draw) and "S" (reseed): "Sd" reseeds, then draws.
class FixedRandom final : public game::RandomSource {
 public:
  explicit FixedRandom(double r) : r_(r) {}
  double Uniform() override {
    log_ += 'd';
    return r_;
  }
  void Reseed() override { log_ += 'S'; }
  const std::string& log() const { return log_; }

 private:
  double r_;
  std::string log_;
};

// Gives the queued values in order; running out ends the game under test
// with an exception, so a plan that is too short cannot loop forever.
class QueuedRandom final : public game::RandomSource {
 public:
  double Uniform() override {
    if (values_.empty()) throw std::runtime_error("the planned draws ran out");
    double r = values_.front();
    values_.pop_front();
    return r;
  }
  void Reseed() override { ++reseeds_; }

  void Push(double r) { values_.push_back(r); }
  size_t left() const { return values_.size(); }
  int reseeds() const { return reseeds_; }

 private:
  std::deque<double> values_;
  int reseeds_ = 0;
};

// r for which dN gives `value`: the middle of its band.
inline double RFor(int value, int n) { return (value - 0.5) / n; }

// How often each result of `draw` comes up over r = (i + 0.5) / n, i from 0
// to n - 1: with n a multiple of every dN the draw makes, the counts are the
// exact shares.
template <typename Draw>
auto CountOverGrid(int n, Draw draw) {
  using Result = decltype(draw(std::declval<game::RandomSource&>()));
  std::map<Result, int> counts;
  for (int i = 0; i < n; ++i) {
    FixedRandom random((i + 0.5) / n);
    ++counts[draw(random)];
  }
  return counts;
}

}  // namespace game_test

// The program's one random generator and the draw helpers the rules use.
// Every rule takes a RandomSource, so tests can feed chosen values of r; the
// program itself uses Random, a xoshiro256** generator that is seeded again
// at the moments the rules name ("seed from the time of day").
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace game {

class RandomSource {
 public:
  virtual ~RandomSource() = default;

  // A uniform r in [0, 1).
  virtual double Uniform() = 0;
  // Seeds the generator again from the time of day.
  virtual void Reseed() = 0;

  // dN: floor(r x n) + 1, a whole number from 1 to n.
  int D(int n) { return R(n) + 1; }
  // floor(r x n), a whole number from 0 to n - 1.
  int R(int n);
};

class Random final : public RandomSource {
 public:
  // Supplies the time of day, at whatever resolution the clock gives.
  using Entropy = std::function<uint64_t()>;

  // Seeded at once from the time of day.
  explicit Random(Entropy timeOfDay);
  // Reproducible: the first seeding and every reseed derive from `seed` and
  // the number of reseeds so far, never from the clock.
  static Random Seeded(uint64_t seed);

  double Uniform() override;
  void Reseed() override;

 private:
  Random(Entropy timeOfDay, std::optional<uint64_t> fixedSeed);
  uint64_t Next();

  Entropy timeOfDay_;
  std::optional<uint64_t> fixedSeed_;
  uint64_t reseeds_ = 0;
  std::array<uint64_t, 4> state_{};
};

}  // namespace game

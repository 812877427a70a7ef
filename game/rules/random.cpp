// xoshiro256** seeded through splitmix64 (both public-domain algorithms by
// Blackman and Vigna, written out here), and the floor draws on top of it.
#include "game/rules/random.h"

#include <bit>
#include <utility>

namespace game {
namespace {

constexpr uint64_t kGoldenGamma = 0x9E3779B97F4A7C15ull;

// One splitmix64 step: advances `x` and returns the mixed output.
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += kGoldenGamma);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

int RandomSource::R(int n) {
  int drawn = static_cast<int>(Uniform() * n);
  // r just below 1 times n can round up to n in double arithmetic.
  return drawn < n ? drawn : n - 1;
}

Random::Random(Entropy timeOfDay) : Random(std::move(timeOfDay), std::nullopt) {}

Random Random::Seeded(uint64_t seed) { return Random(nullptr, seed); }

Random::Random(Entropy timeOfDay, std::optional<uint64_t> fixedSeed)
    : timeOfDay_(std::move(timeOfDay)), fixedSeed_(fixedSeed) {
  Reseed();
}

void Random::Reseed() {
  uint64_t base = fixedSeed_ ? *fixedSeed_ : timeOfDay_();
  // The counter goes through its own mixing step before it meets the base,
  // so two reseeds within one clock tick start far-apart streams.
  uint64_t counter = reseeds_++;
  uint64_t x = base ^ SplitMix(counter);
  for (uint64_t& word : state_) word = SplitMix(x);
  if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

uint64_t Random::Next() {
  uint64_t result = std::rotl(state_[1] * 5, 7) * 9;
  uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = std::rotl(state_[3], 45);
  return result;
}

double Random::Uniform() {
  // The top 53 bits fill a double's mantissa exactly.
  return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

}  // namespace game

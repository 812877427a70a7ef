// The order in which the league's plain exchange sort leaves a table, found
// without doing the exchange sort. That sort runs, largest first,
//   for i = 1 to N: for j = i + 1 to N: if key(j) > key(i), exchange i and j
// and the order it leaves among tied entries is part of what callers see:
// three clubs A (5), B (5), C (7) come out C, B, A. ExchangeSortOrder gives
// exactly that order in O(N log N) instead of N(N - 1)/2 comparisons, moves
// entry numbers rather than entries, and needs little memory besides the
// order and the keys, both packed in as few bits as they need: a league of
// 100,000 clubs is sorted in about half a megabyte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace league {

// Numbers, each in the same few bits.
class PackedNumbers {
 public:
  // `count` zeros of `bits` bits each (1 to 32).
  explicit PackedNumbers(size_t count = 0, unsigned bits = 1);

  size_t size() const { return count_; }
  unsigned bits() const { return bits_; }
  uint32_t operator[](size_t at) const {
    const size_t bit = at * bits_;
    const size_t word = bit / 64;
    const unsigned shift = bit % 64;
    uint64_t value = words_[word] >> shift;
    if (shift + bits_ > 64) value |= words_[word + 1] << (64 - shift);
    return static_cast<uint32_t>(value & mask_);
  }
  void Set(size_t at, uint32_t value);

 private:
  size_t count_ = 0;
  unsigned bits_ = 1;
  uint64_t mask_ = 1;
  std::vector<uint64_t> words_;
};

// The bits a number up to `largest` needs, at least 1.
unsigned BitsFor(uint64_t largest);

// Entry numbers in their present arrangement, each in as few bits as the
// table's size needs (17 for 100,000 entries).
class PackedOrder : public PackedNumbers {
 public:
  // Entries 0, 1, ..., count - 1 in that order.
  explicit PackedOrder(size_t count = 0);
};

// A key as an unsigned number in the same order: larger keys give larger
// numbers, and 0 and -0 the same one. Keys are numbers, never NaN.
uint32_t SortableKey(float key);

// A key that is a quotient, the way the league's batting average is hits
// over at-bats (0 without hits or without at-bats): each slot holds the
// numerator less its smallest value above `lowBits` bits of the
// denominator less its smallest value, so a league's figures take a few
// bits where the quotient as a float would take 32.
struct QuotientKey {
  unsigned lowBits = 16;
  int32_t leastNumerator = 0;
  int32_t leastDenominator = 0;

  uint32_t Code(int32_t numerator, int32_t denominator) const {
    return static_cast<uint32_t>(numerator - leastNumerator) << lowBits |
           static_cast<uint32_t>(denominator - leastDenominator);
  }
  uint32_t operator()(uint32_t code) const {
    const auto numerator = static_cast<int32_t>(code >> lowBits) + leastNumerator;
    const auto denominator =
        static_cast<int32_t>(code & ((uint32_t{1} << lowBits) - 1)) + leastDenominator;
    if (numerator <= 0 || denominator == 0) return SortableKey(0.0f);
    return SortableKey(static_cast<float>(numerator) / static_cast<float>(denominator));
  }
};

// Rearranges `order` as the exchange sort would rearrange the entries;
// slots[e] is entry e's key: any number that orders and ties the entries
// as their keys do, or with a QuotientKey the code it reads. The slots are
// used up, holding working values and then each entry's final place, so
// they must be at least as wide as the order's numbers. `workspace` bounds
// how many entries are gathered at once (0: an eighth of the table, at
// least 1,024); the order is the same for any bound.
void ExchangeSortOrder(PackedOrder& order, PackedNumbers& slots, size_t workspace = 0);
void ExchangeSortOrder(PackedOrder& order, PackedNumbers& slots, const QuotientKey& key,
                       size_t workspace = 0);

// The same over a plain vector of entry numbers and the keys as they are.
void ExchangeSortOrder(std::vector<int32_t>& order, std::span<const float> keys,
                       size_t workspace = 0);

}  // namespace league

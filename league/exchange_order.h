// The order in which the league's plain exchange sort leaves a table, found
// without doing the exchange sort. That sort runs, largest first,
//   for i = 1 to N: for j = i + 1 to N: if key(j) > key(i), exchange i and j
// and the order it leaves among tied entries is part of what callers see:
// three clubs A (5), B (5), C (7) come out C, B, A. ExchangeSortOrder gives
// exactly that order in O(N log N) instead of N(N - 1)/2 comparisons, moves
// entry numbers rather than entries, and needs little memory besides the
// order and the keys: a league of 100,000 clubs is sorted in about 700 KB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace league {

// Entry numbers in their present arrangement, each in as few bits as the
// table's size needs (17 for 100,000 entries).
class PackedOrder {
 public:
  // Entries 0, 1, ..., count - 1 in that order.
  explicit PackedOrder(size_t count = 0);

  size_t size() const { return count_; }
  uint32_t operator[](size_t place) const {
    const size_t bit = place * bits_;
    const size_t word = bit / 64;
    const unsigned shift = bit % 64;
    uint64_t value = words_[word] >> shift;
    if (shift + bits_ > 64) value |= words_[word + 1] << (64 - shift);
    return static_cast<uint32_t>(value & mask_);
  }
  void Set(size_t place, uint32_t entry);

 private:
  size_t count_ = 0;
  unsigned bits_ = 1;
  uint64_t mask_ = 1;
  std::vector<uint64_t> words_;
};

// A key as an unsigned number in the same order: larger keys give larger
// numbers, and 0 and -0 the same one. Keys are numbers, never NaN.
uint32_t SortableKey(float key);

// Rearranges `order` as the exchange sort would rearrange the entries;
// keys[e] is entry e's SortableKey. The keys are used up: the vector is
// left holding working values. `workspace` bounds how many entries are
// gathered at once (0: an eighth of the table, at least 1,024); the order
// is the same for any bound.
void ExchangeSortOrder(PackedOrder& order, std::vector<uint32_t>& keys,
                       size_t workspace = 0);

// The same over a plain vector of entry numbers and the keys as they are.
void ExchangeSortOrder(std::vector<int32_t>& order, std::span<const float> keys,
                       size_t workspace = 0);

}  // namespace league

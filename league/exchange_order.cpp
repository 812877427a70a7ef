// ExchangeSortOrder, and why it gives the exchange sort's order.
//
// The sort's pass i carries the entry at place i to the right: whenever the
// carried entry meets a strictly larger one, it is set down there and the
// larger one is carried on; at the end the carried entry (the first of the
// largest keys from i on) goes to place i. Only place i and the places
// where the carried entry changed get other entries.
//
// Take one key value v and look only at the entries whose key is v (tied)
// or larger, in their present order; smaller entries never decide where a
// tied entry goes. While larger entries remain, each pass settles the first
// larger entry for good at place i, and when tied entries stand before it,
// the first of them is carried to where that larger entry stood, behind
// the rest of its run. Once no larger entry is left, tied entries keep their
// order to the end.
//
// With runs R0 L R1 L R2 ... of tied entries between the larger ones (L),
// the tied entries thus behave as a queue: start with R0; for each larger
// entry in turn, move the queue's front to its back (when it holds any),
// then append the next run. Turning the queue one step per larger entry
// could cost N steps for every key value; instead the queue is a ring with a
// head index, a run of turns is one modulo, and each run is inserted just
// before the head. Where insertions at known indices leave everything is
// worked out afterwards, latest insertion first, with a counting tree over
// the free places.
//
// Key values are placed largest first, so "the larger entries before this
// one" are the places already settled: a set of places with a counting tree
// over its 64-bit words answers that. The largest keys not yet placed are
// gathered a workspace at a time, in one pass over the order with a bounded
// heap; a key value with more entries than the workspace holds is
// walked in place over the whole order instead, its insertion indices kept
// in its entries' key slots. Each entry's final place ends in its key slot,
// and the order is written from those. The keys are read through a reader,
// so a slot may hold a key's code (a quotient's two parts) rather than the
// key. All in all O(N log N) time, and besides the order and the keys a few
// bits per entry and the workspace.
#include "league/exchange_order.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace league {

namespace {

// A set of places 0 to n - 1: one bit each, with a counting tree over the
// words for "how many before" and "the nth".
class PlaceSet {
 public:
  PlaceSet(size_t n, bool full) : words_((n + 63) / 64, 0), tree_(words_.size() + 1, 0) {
    if (!full) return;
    for (size_t w = 0; w < words_.size(); ++w) {
      const size_t bits = std::min<size_t>(64, n - w * 64);
      words_[w] = bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
    }
    // The tree over full words, built in one pass.
    for (size_t i = 1; i < tree_.size(); ++i) {
      tree_[i] += static_cast<uint32_t>(std::popcount(words_[i - 1]));
      const size_t parent = i + (i & (~i + 1));
      if (parent < tree_.size()) tree_[parent] += tree_[i];
    }
  }

  bool Contains(size_t place) const { return (words_[place / 64] >> (place % 64)) & 1; }
  // Calls visit(place) for every place below n outside the set, in order;
  // whole words of the set are passed over at once.
  template <class Visit>
  void ForEachMissing(size_t n, Visit visit) const {
    for (size_t w = 0; w < words_.size(); ++w) {
      uint64_t missing = ~words_[w];
      while (missing != 0) {
        const size_t place = w * 64 + static_cast<size_t>(std::countr_zero(missing));
        if (place >= n) return;
        visit(place);
        missing &= missing - 1;
      }
    }
  }
  void Insert(size_t place) {
    words_[place / 64] |= uint64_t{1} << (place % 64);
    Count(place / 64, 1);
  }
  void Erase(size_t place) {
    words_[place / 64] &= ~(uint64_t{1} << (place % 64));
    Count(place / 64, -1);
  }
  // How many places of the set lie before `place`.
  uint32_t CountBefore(size_t place) const {
    uint32_t sum = 0;
    for (size_t i = place / 64; i > 0; i -= i & (~i + 1)) sum += tree_[i];
    const unsigned bit = place % 64;
    if (bit > 0) sum += static_cast<uint32_t>(std::popcount(words_[place / 64] << (64 - bit)));
    return sum;
  }
  // The nth place of the set (from 1).
  size_t FindNth(uint32_t nth) const {
    size_t word = 0;
    size_t step = 1;
    while (step * 2 < tree_.size()) step *= 2;
    for (; step > 0; step /= 2) {
      if (word + step < tree_.size() && tree_[word + step] < nth) {
        word += step;
        nth -= tree_[word];
      }
    }
    uint64_t bits = words_[word];
    for (uint32_t k = 1; k < nth; ++k) bits &= bits - 1;
    return word * 64 + static_cast<size_t>(std::countr_zero(bits));
  }

 private:
  void Count(size_t word, int32_t amount) {
    for (size_t i = word + 1; i < tree_.size(); i += i & (~i + 1)) {
      tree_[i] = static_cast<uint32_t>(static_cast<int64_t>(tree_[i]) + amount);
    }
  }

  std::vector<uint64_t> words_;
  std::vector<uint32_t> tree_;
};

// The queue of one key value's entries: Insert takes them in present
// order, each with how many larger entries stand before it, and gives its
// insertion index; once all are in, Place gives their final places in the
// value's group, latest insertion first.
class TiedQueue {
 public:
  explicit TiedQueue(uint32_t largerCount) : largerCount_(largerCount) {}

  uint32_t Insert(uint32_t largerBefore) {
    // One queue step for each larger entry taken out since the last run.
    if (largerBefore != largerTaken_) {
      if (size_ > 0) head_ = static_cast<uint32_t>((head_ + uint64_t{largerBefore - largerTaken_}) % size_);
      largerTaken_ = largerBefore;
    }
    ++size_;
    return head_++;
  }
  void Finish() {
    if (size_ > 0) head_ = static_cast<uint32_t>((head_ + uint64_t{largerCount_ - largerTaken_}) % size_);
    if (size_ > 1) free_ = PlaceSet(size_, true);
  }
  uint32_t size() const { return size_; }
  // Entries inserted later push earlier ones along; taken latest first,
  // each lands on the free place its insertion index counts to.
  uint32_t Place(uint32_t insertedAt) {
    if (size_ == 1) return 0;
    const size_t slot = free_.FindNth(insertedAt + 1);
    free_.Erase(slot);
    return static_cast<uint32_t>((slot + size_ - head_) % size_);
  }

 private:
  uint32_t largerCount_;
  uint32_t largerTaken_ = 0;
  uint32_t size_ = 0;
  uint32_t head_ = 0;
  PlaceSet free_{0, false};
};

// The slots themselves are the keys.
struct SlotIsKey {
  uint32_t operator()(uint32_t slot) const { return slot; }
};

template <class KeyOf>
class Sorter {
 public:
  Sorter(PackedOrder& order, PackedNumbers& slots, KeyOf keyOf, size_t workspace)
      : order_(order), slots_(slots), keyOf_(keyOf), n_(order.size()), capacity_(workspace),
        settled_(n_, false) {
    workspace_.reserve(std::min(capacity_, n_));
  }

  void Run() {
    while (settledCount_ < n_) {
      uint32_t largeKey = 0;
      if (GatherLargest(largeKey)) {
        PlaceGathered();
      } else {
        PlaceLargeGroup(largeKey);
      }
    }
    // Every key slot now holds its entry's final place.
    for (size_t e = 0; e < n_; ++e) order_.Set(slots_[e], static_cast<uint32_t>(e));
  }

 private:
  // A gathered entry: its place, under its key turned about, so that
  // ordering the numbers puts the largest keys first and each key's entries
  // in present order.
  static uint64_t Gathered(uint32_t key, size_t place) {
    return uint64_t{~key} << 32 | place;
  }
  static uint32_t KeyOfGathered(uint64_t g) { return ~static_cast<uint32_t>(g >> 32); }
  static uint32_t PlaceOfGathered(uint64_t g) { return static_cast<uint32_t>(g); }

  // Gathers, in one pass, the entries not yet placed with the largest
  // keys: as many whole key values as the workspace holds, ordered. False,
  // with `largeKey` set, when the largest key value alone has more entries
  // than the workspace holds.
  bool GatherLargest(uint32_t& largeKey) {
    std::vector<uint64_t>& gathered = workspace_;
    gathered.clear();
    const bool all = n_ - settledCount_ <= capacity_;
    // A heap of the largest keys seen, the smallest of them on top.
    settled_.ForEachMissing(n_, [&](size_t p) {
      const uint32_t key = Key(order_[p]);
      if (all || gathered.size() < capacity_) {
        gathered.push_back(Gathered(key, p));
        if (!all) std::push_heap(gathered.begin(), gathered.end());
      } else if (key > KeyOfGathered(gathered.front())) {
        std::pop_heap(gathered.begin(), gathered.end());
        gathered.back() = Gathered(key, p);
        std::push_heap(gathered.begin(), gathered.end());
      }
    });
    std::sort(gathered.begin(), gathered.end());
    if (all) return true;
    // The smallest key gathered may have entries that did not fit.
    const uint32_t smallest = KeyOfGathered(gathered.back());
    while (!gathered.empty() && KeyOfGathered(gathered.back()) == smallest) gathered.pop_back();
    largeKey = smallest;
    return !gathered.empty();
  }

  void PlaceGathered() {
    const std::vector<uint64_t>& gathered = workspace_;
    for (size_t first = 0; first < gathered.size();) {
      const uint32_t key = KeyOfGathered(gathered[first]);
      size_t last = first;
      while (last < gathered.size() && KeyOfGathered(gathered[last]) == key) ++last;
      // Each entry's insertion index, then its final place, in its key slot.
      TiedQueue queue(static_cast<uint32_t>(settledCount_));
      for (size_t g = first; g < last; ++g) {
        const uint32_t place = PlaceOfGathered(gathered[g]);
        slots_.Set(order_[place], queue.Insert(settled_.CountBefore(place)));
      }
      queue.Finish();
      for (size_t g = last; g-- > first;) {
        const uint32_t entry = order_[PlaceOfGathered(gathered[g])];
        slots_.Set(entry, static_cast<uint32_t>(settledCount_) + queue.Place(slots_[entry]));
      }
      for (size_t g = first; g < last; ++g) {
        const uint32_t place = PlaceOfGathered(gathered[g]);
        settled_.Insert(place);
      }
      settledCount_ += last - first;
      first = last;
    }
  }

  // One key value with more entries than the workspace: walked over the
  // whole order, each entry's insertion index kept in its key slot.
  void PlaceLargeGroup(uint32_t key) {
    TiedQueue queue(static_cast<uint32_t>(settledCount_));
    PlaceSet members(n_, false);
    settled_.ForEachMissing(n_, [&](size_t p) {
      const uint32_t entry = order_[p];
      if (Key(entry) != key) return;
      slots_.Set(entry, queue.Insert(settled_.CountBefore(p)));
      members.Insert(p);
    });
    queue.Finish();
    for (size_t p = n_; p-- > 0;) {
      if (!members.Contains(p)) continue;
      const uint32_t entry = order_[p];
      slots_.Set(entry, static_cast<uint32_t>(settledCount_) + queue.Place(slots_[entry]));
    }
    for (size_t p = 0; p < n_; ++p) {
      if (!members.Contains(p)) continue;
      settled_.Insert(p);
    }
    settledCount_ += queue.size();
  }

  // The key of an entry not yet placed.
  uint32_t Key(size_t entry) const { return keyOf_(slots_[entry]); }

  PackedOrder& order_;
  PackedNumbers& slots_;
  KeyOf keyOf_;
  size_t n_;
  size_t capacity_;
  PlaceSet settled_;  // places whose entries have their final place
  size_t settledCount_ = 0;
  // The heap that finds a threshold, then the places gathered above it.
  std::vector<uint64_t> workspace_;
};

}  // namespace

PackedNumbers::PackedNumbers(size_t count, unsigned bits)
    : count_(count), bits_(std::clamp(bits, 1u, 32u)), mask_((uint64_t{1} << bits_) - 1),
      words_((count * bits_ + 63) / 64 + 1, 0) {}

void PackedNumbers::Set(size_t at, uint32_t value) {
  const size_t bit = at * bits_;
  const size_t word = bit / 64;
  const unsigned shift = bit % 64;
  const uint64_t v = value & mask_;
  words_[word] = (words_[word] & ~(mask_ << shift)) | (v << shift);
  if (shift + bits_ > 64) {
    const unsigned high = 64 - shift;
    words_[word + 1] = (words_[word + 1] & ~(mask_ >> high)) | (v >> high);
  }
}

unsigned BitsFor(uint64_t largest) {
  unsigned bits = 1;
  while (bits < 64 && (largest >> bits) != 0) ++bits;
  return bits;
}

PackedOrder::PackedOrder(size_t count)
    : PackedNumbers(count, BitsFor(count > 0 ? count - 1 : 0)) {
  for (size_t place = 0; place < count; ++place) Set(place, static_cast<uint32_t>(place));
}

uint32_t SortableKey(float key) {
  if (key == 0.0f) key = 0.0f;  // -0 is 0
  const auto bits = std::bit_cast<uint32_t>(key);
  return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

namespace {

template <class KeyOf>
void SortWith(PackedOrder& order, PackedNumbers& slots, KeyOf keyOf, size_t workspace) {
  if (slots.size() != order.size() || slots.bits() < order.bits()) {
    throw std::invalid_argument("exchange sort: a key slot for every entry, as wide as the order");
  }
  if (workspace == 0) workspace = std::max<size_t>(1024, order.size() / 8);
  Sorter<KeyOf>(order, slots, keyOf, workspace).Run();
}

}  // namespace

void ExchangeSortOrder(PackedOrder& order, PackedNumbers& slots, size_t workspace) {
  SortWith(order, slots, SlotIsKey{}, workspace);
}

void ExchangeSortOrder(PackedOrder& order, PackedNumbers& slots, const QuotientKey& key,
                       size_t workspace) {
  SortWith(order, slots, key, workspace);
}

void ExchangeSortOrder(std::vector<int32_t>& order, std::span<const float> keys,
                       size_t workspace) {
  PackedOrder packed(order.size());
  for (size_t place = 0; place < order.size(); ++place) {
    packed.Set(place, static_cast<uint32_t>(order[place]));
  }
  PackedNumbers sortable(keys.size(), 32);
  for (size_t e = 0; e < keys.size(); ++e) sortable.Set(e, SortableKey(keys[e]));
  ExchangeSortOrder(packed, sortable, workspace);
  for (size_t place = 0; place < order.size(); ++place) {
    order[place] = static_cast<int32_t>(packed[place]);
  }
}

}  // namespace league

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
// gathered a workspace at a time (found with a bounded heap, collected in
// present order); a key value with more entries than the workspace holds is
// walked in place over the whole order instead, its insertion indices kept
// in its entries' key slots. Each entry's final place ends in its key slot,
// and the order is written from those. All in all O(N log N) time, and
// besides the order and the keys a few bits per entry and the workspace.
#include "league/exchange_order.h"

#include <algorithm>
#include <bit>
#include <functional>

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

class Sorter {
 public:
  Sorter(PackedOrder& order, std::vector<uint32_t>& keys, size_t workspace)
      : order_(order), keys_(keys), n_(order.size()), capacity_(workspace),
        settled_(n_, false), settledEntries_(n_, false) {
    workspace_.reserve(std::min(capacity_, n_));
  }

  void Run() {
    while (settledCount_ < n_) {
      bool all = false;
      uint32_t threshold = Threshold(all);
      if (GatherAbove(threshold, all)) {
        PlaceGathered();
      } else {
        PlaceLargeGroup(threshold);
      }
    }
    // Every key slot now holds its entry's final place.
    for (size_t e = 0; e < n_; ++e) order_.Set(keys_[e], static_cast<uint32_t>(e));
  }

 private:
  // The workspace-th largest key not yet placed; `all` when the rest fit.
  uint32_t Threshold(bool& all) {
    if (n_ - settledCount_ <= capacity_) {
      all = true;
      return 0;
    }
    // The workspace's largest keys in a heap, smallest on top, read by
    // entry so the keys are read in their own order.
    std::vector<uint32_t>& top = workspace_buffer();
    const auto later = std::greater<uint32_t>();
    settledEntries_.ForEachMissing(n_, [&](size_t e) {
      const uint32_t key = keys_[e];
      if (top.size() < capacity_) {
        top.push_back(key);
        std::push_heap(top.begin(), top.end(), later);
      } else if (key > top.front()) {
        std::pop_heap(top.begin(), top.end(), later);
        top.back() = key;
        std::push_heap(top.begin(), top.end(), later);
      }
    });
    return top.front();
  }

  // The entries not yet placed whose keys lie above `threshold` (or all of
  // them), in present order; false when there are none.
  bool GatherAbove(uint32_t threshold, bool all) {
    std::vector<uint32_t>& gathered = workspace_buffer();
    settled_.ForEachMissing(n_, [&](size_t p) {
      if (all || keys_[order_[p]] > threshold) gathered.push_back(static_cast<uint32_t>(p));
    });
    return !gathered.empty();
  }

  void PlaceGathered() {
    std::vector<uint32_t>& gathered = workspace_;
    // Largest keys first, each key's entries in present order.
    auto keyAt = [this](uint32_t place) { return keys_[order_[place]]; };
    std::sort(gathered.begin(), gathered.end(), [&](uint32_t a, uint32_t b) {
      const uint32_t ka = keyAt(a);
      const uint32_t kb = keyAt(b);
      return ka != kb ? ka > kb : a < b;
    });
    for (size_t first = 0; first < gathered.size();) {
      const uint32_t key = keyAt(gathered[first]);
      size_t last = first;
      while (last < gathered.size() && keyAt(gathered[last]) == key) ++last;
      // Each entry's insertion index, then its final place, in its key slot.
      TiedQueue queue(static_cast<uint32_t>(settledCount_));
      for (size_t g = first; g < last; ++g) {
        keys_[order_[gathered[g]]] = queue.Insert(settled_.CountBefore(gathered[g]));
      }
      queue.Finish();
      for (size_t g = last; g-- > first;) {
        uint32_t& slot = keys_[order_[gathered[g]]];
        slot = static_cast<uint32_t>(settledCount_) + queue.Place(slot);
      }
      for (size_t g = first; g < last; ++g) {
        settled_.Insert(gathered[g]);
        settledEntries_.Insert(order_[gathered[g]]);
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
      if (keys_[entry] != key) return;
      keys_[entry] = queue.Insert(settled_.CountBefore(p));
      members.Insert(p);
    });
    queue.Finish();
    for (size_t p = n_; p-- > 0;) {
      if (!members.Contains(p)) continue;
      const uint32_t entry = order_[p];
      keys_[entry] = static_cast<uint32_t>(settledCount_) + queue.Place(keys_[entry]);
    }
    for (size_t p = 0; p < n_; ++p) {
      if (!members.Contains(p)) continue;
      settled_.Insert(p);
      settledEntries_.Insert(order_[p]);
    }
    settledCount_ += queue.size();
  }

  PackedOrder& order_;
  std::vector<uint32_t>& keys_;
  // The workspace, emptied for its next use: the heap that finds a
  // threshold, then the places gathered above it.
  std::vector<uint32_t>& workspace_buffer() {
    workspace_.clear();
    return workspace_;
  }

  size_t n_;
  size_t capacity_;
  PlaceSet settled_;         // places whose entries have their final place
  PlaceSet settledEntries_;  // the same entries, by entry number
  size_t settledCount_ = 0;
  std::vector<uint32_t> workspace_;
};

}  // namespace

PackedOrder::PackedOrder(size_t count) : count_(count) {
  while (bits_ < 32 && (uint64_t{1} << bits_) < count) ++bits_;
  mask_ = (uint64_t{1} << bits_) - 1;
  words_.assign((count * bits_ + 63) / 64 + 1, 0);
  for (size_t place = 0; place < count; ++place) Set(place, static_cast<uint32_t>(place));
}

void PackedOrder::Set(size_t place, uint32_t entry) {
  const size_t bit = place * bits_;
  const size_t word = bit / 64;
  const unsigned shift = bit % 64;
  words_[word] = (words_[word] & ~(mask_ << shift)) | (uint64_t{entry} << shift);
  if (shift + bits_ > 64) {
    const unsigned high = 64 - shift;
    words_[word + 1] = (words_[word + 1] & ~(mask_ >> high)) | (uint64_t{entry} >> high);
  }
}

uint32_t SortableKey(float key) {
  if (key == 0.0f) key = 0.0f;  // -0 is 0
  const auto bits = std::bit_cast<uint32_t>(key);
  return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

void ExchangeSortOrder(PackedOrder& order, std::vector<uint32_t>& keys, size_t workspace) {
  if (workspace == 0) workspace = std::max<size_t>(1024, order.size() / 8);
  Sorter(order, keys, workspace).Run();
}

void ExchangeSortOrder(std::vector<int32_t>& order, std::span<const float> keys,
                       size_t workspace) {
  PackedOrder packed(order.size());
  for (size_t place = 0; place < order.size(); ++place) {
    packed.Set(place, static_cast<uint32_t>(order[place]));
  }
  std::vector<uint32_t> sortable;
  sortable.reserve(keys.size());
  for (float key : keys) sortable.push_back(SortableKey(key));
  ExchangeSortOrder(packed, sortable, workspace);
  for (size_t place = 0; place < order.size(); ++place) {
    order[place] = static_cast<int32_t>(packed[place]);
  }
}

}  // namespace league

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
// the free places. All in all O(N log N).
#include "league/exchange_order.h"

#include <algorithm>
#include <functional>

namespace league {

namespace {

// Counts over places 0 to n - 1 (a Fenwick tree).
class CountTree {
 public:
  explicit CountTree(size_t n) : counts_(n + 1, 0) {}

  void Add(size_t place, int32_t amount) {
    for (size_t i = place + 1; i < counts_.size(); i += i & (~i + 1)) counts_[i] += amount;
  }
  // The sum over places 0 to place - 1.
  int32_t CountBefore(size_t place) const {
    int32_t sum = 0;
    for (size_t i = place; i > 0; i -= i & (~i + 1)) sum += counts_[i];
    return sum;
  }
  // The place where the running sum first reaches `nth` (from 1).
  size_t FindNth(int32_t nth) const {
    size_t place = 0;
    size_t step = 1;
    while (step * 2 < counts_.size()) step *= 2;
    for (; step > 0; step /= 2) {
      if (place + step < counts_.size() && counts_[place + step] < nth) {
        place += step;
        nth -= counts_[place];
      }
    }
    return place;
  }

 private:
  std::vector<int32_t> counts_;
};

// The final order of one key value's entries, as indices into
// `largerBefore`: largerBefore[k] is how many larger entries stand before
// the k-th of them (in present order), `largerCount` how many larger
// entries there are in all.
std::vector<int32_t> TiedOrder(std::span<const int32_t> largerBefore, int32_t largerCount) {
  const size_t count = largerBefore.size();
  std::vector<size_t> insertedAt(count);
  size_t size = 0;
  size_t head = 0;
  int32_t largerTaken = 0;
  for (size_t k = 0; k < count; ++k) {
    // One queue step for each larger entry taken out since the last run.
    if (largerBefore[k] != largerTaken) {
      if (size > 0) head = (head + static_cast<size_t>(largerBefore[k] - largerTaken)) % size;
      largerTaken = largerBefore[k];
    }
    insertedAt[k] = head++;
    ++size;
  }
  if (size > 0) head = (head + static_cast<size_t>(largerCount - largerTaken)) % size;

  // Entries inserted later push earlier ones along; taken latest first,
  // each lands on the free place its insertion index counts to.
  CountTree free(count);
  for (size_t place = 0; place < count; ++place) free.Add(place, 1);
  std::vector<int32_t> ring(count);
  for (size_t k = count; k-- > 0;) {
    size_t place = free.FindNth(static_cast<int32_t>(insertedAt[k]) + 1);
    ring[place] = static_cast<int32_t>(k);
    free.Add(place, -1);
  }
  std::rotate(ring.begin(), ring.begin() + static_cast<ptrdiff_t>(head), ring.end());
  return ring;
}

// Each place's key as a rank among the distinct key values, 0 the largest;
// `values` is how many distinct values there are.
std::vector<int32_t> Ranks(std::span<const int32_t> order, std::span<const float> keys,
                           size_t& values) {
  std::vector<float> distinct;
  distinct.reserve(order.size());
  for (int32_t entry : order) distinct.push_back(keys[static_cast<size_t>(entry)]);
  std::sort(distinct.begin(), distinct.end(), std::greater<float>());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  values = distinct.size();
  std::vector<int32_t> rank;
  rank.reserve(order.size());
  for (int32_t entry : order) {
    auto at = std::lower_bound(distinct.begin(), distinct.end(),
                               keys[static_cast<size_t>(entry)], std::greater<float>());
    rank.push_back(static_cast<int32_t>(at - distinct.begin()));
  }
  return rank;
}

// For every place: how many larger keys stand before it.
std::vector<int32_t> LargerBefore(std::span<const int32_t> rank, size_t values) {
  std::vector<int32_t> larger;
  larger.reserve(rank.size());
  CountTree seen(values);
  for (int32_t r : rank) {
    larger.push_back(seen.CountBefore(static_cast<size_t>(r)));
    seen.Add(static_cast<size_t>(r), 1);
  }
  return larger;
}

// Where each rank's places begin once grouped, which is also how many
// places hold larger keys; the last element is the number of places.
std::vector<int32_t> GroupStarts(std::span<const int32_t> rank, size_t values) {
  std::vector<int32_t> start(values + 1, 0);
  for (int32_t r : rank) ++start[static_cast<size_t>(r) + 1];
  for (size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
  return start;
}

}  // namespace

void ExchangeSortOrder(std::vector<int32_t>& order, std::span<const float> keys) {
  size_t values = 0;
  const std::vector<int32_t> rank = Ranks(order, keys, values);
  const std::vector<int32_t> largerBefore = LargerBefore(rank, values);
  const std::vector<int32_t> groupStart = GroupStarts(rank, values);

  // Places grouped by rank, each group in present order.
  std::vector<int32_t> grouped(order.size());
  std::vector<int32_t> fill(groupStart.begin(), groupStart.end() - 1);
  for (size_t at = 0; at < order.size(); ++at) {
    grouped[static_cast<size_t>(fill[static_cast<size_t>(rank[at])]++)] = static_cast<int32_t>(at);
  }

  // Largest values first; within a value, the order its queue leaves.
  std::vector<int32_t> sorted(order.size());
  std::vector<int32_t> groupLargerBefore;
  for (size_t r = 0; r < values; ++r) {
    const auto first = static_cast<size_t>(groupStart[r]);
    const auto last = static_cast<size_t>(groupStart[r + 1]);
    groupLargerBefore.clear();
    for (size_t g = first; g < last; ++g) {
      groupLargerBefore.push_back(largerBefore[static_cast<size_t>(grouped[g])]);
    }
    std::vector<int32_t> tied = TiedOrder(groupLargerBefore, groupStart[r]);
    for (size_t k = 0; k < tied.size(); ++k) {
      size_t place = static_cast<size_t>(grouped[first + static_cast<size_t>(tied[k])]);
      sorted[first + k] = order[place];
    }
  }
  order = std::move(sorted);
}

}  // namespace league

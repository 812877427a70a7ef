// The order in which the league's plain exchange sort leaves a table, found
// without doing the exchange sort. That sort runs, largest first,
//   for i = 1 to N: for j = i + 1 to N: if key(j) > key(i), exchange i and j
// and the order it leaves among tied entries is part of what callers see:
// three clubs A (5), B (5), C (7) come out C, B, A. ExchangeSortOrder gives
// exactly that order in O(N log N) instead of N(N - 1)/2 comparisons, and
// moves entry numbers rather than entries.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace league {

// Rearranges `order`, the entry numbers of a table in its current order, as
// the exchange sort would rearrange the entries; keys[e] is entry e's sort
// field. Keys are compared as numbers: no NaN.
void ExchangeSortOrder(std::vector<int32_t>& order, std::span<const float> keys);

}  // namespace league

// The league's sort against the plain exchange sort it stands for: the same
// order, ties included, for tables sorted by one category after another.
#include "league/exchange_order.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "league/league_table.h"

namespace league {
namespace {

// The sort as the listing describes it, moving whole entries.
void PlainExchangeSort(std::vector<LeagueEntry>& entries, LeaderCategory category) {
  for (size_t i = 0; i < entries.size(); ++i) {
    for (size_t j = i + 1; j < entries.size(); ++j) {
      if (CategoryValue(entries[j], category) > CategoryValue(entries[i], category)) {
        std::swap(entries[i], entries[j]);
      }
    }
  }
}

std::string Names(const std::vector<LeagueEntry>& entries) {
  std::string names;
  for (const LeagueEntry& e : entries) names += e.ownerName.Trimmed() + " ";
  return names;
}

std::string Names(const LeagueTable& table) {
  std::string names;
  for (size_t place = 0; place < table.size(); ++place) names += table.at(place).ownerName.Trimmed() + " ";
  return names;
}

// Small values, so that most keys are tied with others.
std::vector<LeagueEntry> RandomEntries(std::mt19937& random, size_t count, int spread) {
  std::uniform_int_distribution<int> value(0, spread);
  std::vector<LeagueEntry> entries(count);
  for (size_t k = 0; k < count; ++k) {
    LeagueEntry& e = entries[k];
    e.ownerName.Set("c" + std::to_string(k));
    e.wins = static_cast<int16_t>(value(random));
    e.losses = static_cast<int16_t>(value(random) - spread / 2);  // some below 0
    e.hits = static_cast<int16_t>(value(random));
    e.doubles = static_cast<int16_t>(value(random));
    e.homeRuns = static_cast<int16_t>(value(random));
    e.runs = static_cast<int16_t>(value(random));
    e.average = value(random) == 0 ? 0.0f : static_cast<float>(value(random)) / 4.0f;
  }
  return entries;
}

TEST(ExchangeOrder, MatchesThePlainExchangeSortForEveryCategoryInTurn) {
  std::mt19937 random(1915);
  std::uniform_int_distribution<int> category(1, league::kLeaderCategories);
  for (int round = 0; round < 3000; ++round) {
    size_t count = round % 50 == 0 ? 200 : static_cast<size_t>(round % 23);
    int spread = 1 + round % 5;
    std::vector<LeagueEntry> plain = RandomEntries(random, count, spread);
    LeagueTable table(plain);
    // All of them in menu order, then a caller's wandering choices.
    std::vector<int> choices;
    for (int c = 1; c <= league::kLeaderCategories; ++c) choices.push_back(c);
    for (int k = 0; k < 6; ++k) choices.push_back(category(random));
    for (int choice : choices) {
      auto c = static_cast<LeaderCategory>(choice);
      PlainExchangeSort(plain, c);
      table.SortBy(c);
      ASSERT_EQ(Names(table), Names(plain))
          << "round " << round << ", " << CategoryHeading(c);
    }
  }
}

// The plain sort over entry numbers, keys by entry.
void PlainExchangeSort(std::vector<int32_t>& order, const std::vector<float>& keys) {
  for (size_t i = 0; i < order.size(); ++i) {
    for (size_t j = i + 1; j < order.size(); ++j) {
      if (keys[static_cast<size_t>(order[j])] > keys[static_cast<size_t>(order[i])]) {
        std::swap(order[i], order[j]);
      }
    }
  }
}

// However few entries the sort may gather at once (a key value with more
// entries than that is walked in place), the order is the same.
TEST(ExchangeOrder, AnyWorkspaceGivesTheSameOrder) {
  std::mt19937 random(1949);
  for (int round = 0; round < 400; ++round) {
    const size_t count = round % 40 == 0 ? 300 : static_cast<size_t>(round % 29);
    std::uniform_int_distribution<int> value(-2, 1 + round % 6);
    std::vector<int32_t> plain(count);
    for (size_t k = 0; k < count; ++k) plain[k] = static_cast<int32_t>(k);
    std::vector<std::vector<int32_t>> sorted(5, plain);
    const size_t workspaces[] = {1, 2, 3, 7, 0};
    for (int pass = 0; pass < 4; ++pass) {
      std::vector<float> keys(count);
      for (float& key : keys) key = static_cast<float>(value(random)) / 2.0f;
      if (count > 0 && pass == 1) keys[0] = -0.0f;  // -0 ties with 0
      PlainExchangeSort(plain, keys);
      for (size_t w = 0; w < sorted.size(); ++w) {
        ExchangeSortOrder(sorted[w], keys, workspaces[w]);
        ASSERT_EQ(sorted[w], plain) << "round " << round << ", pass " << pass
                                    << ", workspace " << workspaces[w];
      }
    }
  }
}

TEST(ExchangeOrder, KnownOrders) {
  struct Case {
    std::vector<float> keys;  // entry e's key, entries in order 0, 1, ...
    std::vector<int32_t> expected;
  } cases[] = {
      {{}, {}},
      {{5}, {0}},
      {{5, 5, 7}, {2, 1, 0}},        // A 5, B 5, C 7 list as C, B, A
      {{5, 5}, {0, 1}},              // two tied clubs alone keep their order
      {{1, 2, 3, 4}, {3, 2, 1, 0}},  // every pass carries a chain of records
      {{0, 0, 0, 9, 0, 9}, {3, 5, 2, 0, 4, 1}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> order(c.keys.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int32_t>(k);
    ExchangeSortOrder(order, c.keys);
    EXPECT_EQ(order, c.expected) << ::testing::PrintToString(c.keys);
  }
}

}  // namespace
}  // namespace league

// League leaders as the caller sees it: the LL menu and its marker, the
// listing's heading lines, its rows and columns, and the "More" prompt
// between pages, driven by scripted keys on the virtual clock.
#include "league/league_leaders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/league/league_files.h"
#include "tests/support/test_call.h"

namespace testing_support {
namespace {

constexpr const char* kMore = "More [\x1b[33mY\x1b[34m/\x1b[33mn\x1b[34m]";

class LeagueLeaders : public ::testing::Test {
 protected:
  LeagueLeaders() { call_.Start(RemoteCaller()); }

  // Types each key in turn, then hangs up; runs a visit of League leaders.
  // The exit status, or -1 when the visit returned to the main menu.
  int Visit(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) call_.caller.Type(key, Seconds(1));
    call_.caller.HangUp(Seconds(1));
    return call_.Run([&](door::Door& door) { league::LeagueLeaders(door, dir_.path()); });
  }

  // The caller's screen as it stood once the `nth` "More" prompt was shown.
  std::unique_ptr<Screen> AtPrompt(int nth) {
    const std::string& bytes = call_.caller.received();
    size_t at = 0;
    for (int k = 0; k < nth; ++k) {
      at = bytes.find(kMore, k == 0 ? 0 : at + 1);
      if (at == std::string::npos) return nullptr;
    }
    auto screen = std::make_unique<Screen>(24, 80);
    screen->Feed(std::string_view(bytes).substr(0, at + std::string(kMore).size()));
    return screen;
  }

  int Prompts() const {
    int count = 0;
    const std::string& bytes = call_.caller.received();
    for (size_t at = bytes.find(kMore); at != std::string::npos; at = bytes.find(kMore, at + 1)) {
      ++count;
    }
    return count;
  }

  static std::vector<ClubSpec> NumberedClubs(int count) {
    std::vector<ClubSpec> clubs;
    for (int k = 1; k <= count; ++k) {
      clubs.push_back({"Club " + std::to_string(k), static_cast<int16_t>(100 - k)});
    }
    return clubs;
  }

  Screen& screen() { return call_.screen(); }

  LeagueDir dir_;
  TestCall call_;
};

TEST_F(LeagueLeaders, MostWinsListsTiesAsTheExchangeSortLeavesThem) {
  dir_.WriteLeadersScreen();
  WriteClubs(dir_.path(), {{"A", 5}, {"B", 5}, {"C", 7}});
  Visit({"\r"});
  Screen& s = screen();
  EXPECT_EQ(s.Describe(1, 34, 14), "row 1 col 34: 'League Leaders' bright blue on black");
  EXPECT_EQ(s.Row(4), std::string(80, '-'));
  EXPECT_EQ(ColourName(s.At(4, 1)), "white on black");
  EXPECT_EQ(s.Describe(5, 36, 9), "row 5 col 36: 'Most Wins' bright yellow on black");
  EXPECT_EQ(s.Describe(7, 1, 5), "row 7 col 1: 'Owner' bright white on black");
  EXPECT_EQ(s.Row(7), "Owner                   Wins   Losses   Avg   Hits   Doubles   HR's   Runs");
  EXPECT_EQ(s.Describe(10, 1, 1), "row 10 col 1: 'C' bright blue on black");
  EXPECT_EQ(s.Text(11, 1, 1), "B");
  EXPECT_EQ(s.Text(12, 1, 1), "A");
  EXPECT_EQ(s.Describe(10, 26, 1), "row 10 col 26: '7' bright blue on black");
  EXPECT_EQ(Prompts(), 0);
}

TEST_F(LeagueLeaders, ANextCategoryStartsFromTheOrderThePreviousOneLeft) {
  dir_.WriteLeadersScreen();
  WriteClubs(dir_.path(), {{"A", 5}, {"B", 5}, {"C", 7}});
  // Most Wins, a key, then Most Losses, where all three are tied at 0.
  Visit({"\r", "k", "2", "\r"});
  EXPECT_EQ(screen().Text(5, 35, 11), "Most Losses");
  EXPECT_EQ(screen().Text(10, 1, 1) + screen().Text(11, 1, 1) + screen().Text(12, 1, 1), "CBA");
}

TEST_F(LeagueLeaders, RowsShowEveryColumn) {
  WriteClubs(dir_.path(), {{"Ann Able", 9, 4, 10, 3, 2, 60, 17},
                           {"Bob Baker", 8, 5, 3, 0, 0, 10},
                           {"Cy Carr", 7, 6, 1, 0, 0, 3},
                           {"Di Dean", 6, 7, 0, 0, 0, 25},
                           {"Ed Egan", 5, 8, 4, 0, 0, 4}});
  // Highest Batting Average.
  Visit({"2", "2", "\r"});
  Screen& s = screen();
  EXPECT_EQ(s.Text(5, 29, 23), "Highest Batting Average");
  EXPECT_EQ(s.Row(10), "Ed Egan                  5      8      1.000  4       0        0      0");
  EXPECT_EQ(s.Row(11), "Cy Carr                  7      6      .333   1       0        0      0");
  EXPECT_EQ(s.Row(12), "Bob Baker                8      5      .300   3       0        0      0");
  EXPECT_EQ(s.Row(13), "Ann Able                 9      4      .250   15      3        2      17");
  // No hits: .000, below every club with hits.
  EXPECT_EQ(s.Row(14), "Di Dean                  6      7      .000   0       0        0      0");
}

TEST_F(LeagueLeaders, ClubsWithoutAUserRecordShowBlankNamesAndZeros) {
  WriteClubs(dir_.path(), {{"Ann Able", 9, 4}, {"Bob Baker", 8, 5}, {"Cy Carr", 7, 6}}, 1);
  Visit({"\r"});
  Screen& s = screen();
  EXPECT_EQ(s.Row(10), "Ann Able                 9      4      .000   0       0        0      0");
  EXPECT_EQ(s.Row(11), "                         0      0      .000   0       0        0      0");
  EXPECT_EQ(s.Row(12), "                         0      0      .000   0       0        0      0");
  EXPECT_EQ(call_.caller.received().find('\0'), std::string::npos);
}

TEST_F(LeagueLeaders, OneClubHasNoMorePromptButSaysWhatTheKeyDoes) {
  WriteClubs(dir_.path(), {{"Solo Sam", 1}});
  Visit({"\r"});
  EXPECT_EQ(screen().Text(10, 1, 8), "Solo Sam");
  EXPECT_EQ(screen().Row(11), "");
  EXPECT_EQ(Prompts(), 0);
  EXPECT_EQ(screen().Describe(22, 4, 20), "row 22 col 4: 'Press a key for menu' bright blue on black");
}

TEST_F(LeagueLeaders, ALongestOwnerNameStopsShortOfTheWins) {
  WriteClubs(dir_.path(), {{"Xavier Vonlongnamebergen", 12}, {"Anna Maria Vonlongnameber", 12}});
  Visit({"\r"});
  EXPECT_EQ(screen().Text(10, 1, 27), "Xavier Vonlongnamebergen 12");
  EXPECT_EQ(screen().Text(11, 1, 27), "Anna Maria Vonlongnamebe 12");
}

TEST_F(LeagueLeaders, ElevenClubsPromptAfterTheLastRowThenShowAnEmptyPage) {
  dir_.WriteLeadersScreen();
  WriteClubs(dir_.path(), NumberedClubs(11));
  // "y", then the key that ends the list (an "8" the menu must not see),
  // then back to the menu and out through its eighth line.
  EXPECT_EQ(Visit({"\r", "y", "8", "8", "\r"}), -1);
  EXPECT_EQ(Prompts(), 1);
  std::unique_ptr<Screen> page = AtPrompt(1);
  EXPECT_EQ(page->Text(10, 1, 6), "Club 1");
  EXPECT_EQ(page->Text(20, 1, 7), "Club 11");
  EXPECT_EQ(page->Row(21), "");
  EXPECT_EQ(page->Describe(22, 4, 10), "row 22 col 4: 'More [Y/n]' bright blue on black");
  EXPECT_EQ(ColourName(page->At(22, 10)), "bright yellow on black");
  EXPECT_EQ(ColourName(page->At(22, 12)), "bright yellow on black");

  // After "y" the rows and the prompt were blanked and the list waited for
  // a key on the empty page, saying so.
  const std::string& bytes = call_.caller.received();
  Screen after(24, 80);
  after.Feed(bytes.substr(0, bytes.find(LeadersScreen(), bytes.find(kMore))));
  for (int row = 10; row <= 21; ++row) EXPECT_EQ(after.Row(row), "") << "row " << row;
  EXPECT_EQ(after.Row(22), "   Press a key for menu");
  EXPECT_EQ(after.Text(5, 36, 9), "Most Wins");
}

TEST_F(LeagueLeaders, SecondPageFollowsOnEnterAndNEndsTheList) {
  dir_.WriteLeadersScreen();
  WriteClubs(dir_.path(), NumberedClubs(25));
  for (const char* stop : {"n", "N"}) {
    SCOPED_TRACE(stop);
    TestCall call;
    call.Start(RemoteCaller());
    for (const char* key : {"\r", "x", "\r", stop, "k"}) call.caller.Type(key, Seconds(1));
    call.caller.HangUp(Seconds(1));
    call.Run([&](door::Door& door) { league::LeagueLeaders(door, dir_.path()); });
    const std::string& bytes = call.caller.received();
    size_t ended = bytes.find(" press a key for menu");
    ASSERT_NE(ended, std::string::npos);
    Screen list(24, 80);
    list.Feed(bytes.substr(0, ended + 21));
    // "x" was no answer; ENTER gave the second page, which "n" ended.
    EXPECT_EQ(list.Text(10, 1, 7), "Club 12");
    EXPECT_EQ(list.Text(20, 1, 7), "Club 22");
    EXPECT_EQ(list.Row(22), "   More [Y/n] press a key for menu");
    EXPECT_EQ(bytes.find("Club 23"), std::string::npos);
    // The key after that brought the menu back.
    EXPECT_TRUE(call.screen().Contains("LEAGUE LEADERS MENU"));
    EXPECT_EQ(call.screen().Text(9, 33, 1), ">");
  }
}

TEST_F(LeagueLeaders, MarkerMovesAndWrapsAndEnterPicksItsLine) {
  dir_.WriteLeadersScreen();
  using league::kBackToMainMenu;
  const std::vector<std::string> downToLast(kBackToMainMenu - 1, "2");
  std::vector<std::string> downPastLast = downToLast;
  downPastLast.push_back("2");
  struct Case {
    std::vector<std::string> keys;
    int choice;
  } cases[] = {
      {{}, 1},
      {{"2"}, 2},
      {{"8"}, kBackToMainMenu},
      {{"8", "2"}, 1},
      {downToLast, kBackToMainMenu},
      {downPastLast, 1},
      {{" ", "x", "6", "4", "\n", "2", "2", "8"}, 2},
  };
  for (const Case& c : cases) {
    TestCall call;
    call.Start(RemoteCaller());
    for (const std::string& key : c.keys) call.caller.Type(key, Seconds(1));
    call.caller.Type("\r", Seconds(1));
    int choice = 0;
    call.Run([&](door::Door& door) { choice = league::ChooseCategory(door); });
    std::string trace = ::testing::PrintToString(c.keys);
    EXPECT_EQ(choice, c.choice) << trace;
    const int row = league::kFirstMenuRow + c.choice - 1;
    const int col = league::kMenuMarkerColumn;
    EXPECT_EQ(call.screen().Describe(row, col, 1),
              "row " + std::to_string(row) + " col " + std::to_string(col) +
                  ": '>' bright cyan on blue")
        << trace;
    for (int other = league::kFirstMenuRow; other <= league::kLastMenuRow; ++other) {
      if (other != row) {
        EXPECT_EQ(call.screen().Text(other, col, 1), " ") << trace;
      }
    }
    EXPECT_EQ(call.screen().Text(league::kFirstMenuRow, league::kMenuTextColumn, 9), "Most Wins");
  }
}

TEST_F(LeagueLeaders, KeysTypedAheadOfTheMarkerAreDropped) {
  dir_.WriteLeadersScreen();
  call_.caller.TypeNow("22\r");
  call_.caller.Type("\r", Seconds(1));
  int choice = 0;
  call_.Run([&](door::Door& door) { choice = league::ChooseCategory(door); });
  EXPECT_EQ(choice, 1);
}

TEST_F(LeagueLeaders, WithoutTheScreenFileTheMenuStillTakesKeys) {
  WriteClubs(dir_.path(), {{"Solo Sam", 1}});
  EXPECT_EQ(Visit({"2", "\r", "k", "8", "\r"}), -1);
  EXPECT_TRUE(call_.caller.received().find("Most Losses") != std::string::npos);
}

}  // namespace
}  // namespace testing_support

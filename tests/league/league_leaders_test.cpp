// League leaders as the caller sees it: the LL menu and its marker, the
// listing's window, its rows and columns, the caller's own club, and the
// "More" prompt between pages, driven by scripted keys on the virtual clock.
#include "league/league_leaders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "door/list_window.h"
#include "tests/league/league_files.h"
#include "tests/support/test_call.h"

namespace testing_support {
namespace {

// The "More" prompt's bytes: its keys lit, the rest in the prompt's colour.
const std::string kMore = std::string("More [") + std::string(door::kListKeyColour) + "Y" +
                          std::string(door::kListTextColour) + "/" +
                          std::string(door::kListKeyColour) + "n" +
                          std::string(door::kListTextColour) + "]";

class LeagueLeaders : public ::testing::Test {
 protected:
  LeagueLeaders() { call_.Start(RemoteCaller()); }

  // Types each key in turn, then hangs up; runs a visit of League leaders
  // for the caller `callerName`. The exit status, or -1 when the visit
  // returned to the main menu.
  int Visit(const std::vector<std::string>& keys, const std::string& callerName = "") {
    for (const std::string& key : keys) call_.caller.Type(key, Seconds(1));
    call_.caller.HangUp(Seconds(1));
    return call_.Run(
        [&](door::Door& door) { league::LeagueLeaders(door, dir_.path(), callerName); });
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
    screen->Feed(std::string_view(bytes).substr(0, at + kMore.size()));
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

// A list row from the rank's column to the runs' last, without the frame.
std::string ListRow(const Screen& s, int row) { return s.Text(row, 3, 76); }

TEST_F(LeagueLeaders, MostWinsListsTiesAsTheExchangeSortLeavesThem) {
  dir_.WriteLeadersScreen();
  WriteClubs(dir_.path(), {{"A", 5}, {"B", 5}, {"C", 7}});
  Visit({"\r"});
  Screen& s = screen();
  // The window: its title in the top edge, a rule, the heading, the column
  // names with the sorted one lit.
  EXPECT_EQ(s.Describe(1, 34, 14), "row 1 col 34: 'League Leaders' bright yellow on blue");
  EXPECT_EQ(s.Describe(1, 1, 1), "row 1 col 1: '╔' cyan on blue");
  EXPECT_EQ(s.Text(4, 1, 3), "╟──");
  EXPECT_EQ(s.Text(12, 80, 1), "║");
  EXPECT_EQ(s.Describe(5, 36, 9), "row 5 col 36: 'Most Wins' bright yellow on blue");
  EXPECT_EQ(s.Describe(7, 10, 5), "row 7 col 10: 'Owner' bright white on blue");
  EXPECT_EQ(s.Describe(7, 36, 4), "row 7 col 36: 'Wins' bright yellow on blue");
  EXPECT_EQ(s.Text(7, 3, 76),
            "     # Owner                     Wins Losses   Avg  Hits Doubles  HR's  Runs");
  // Ranks, owners, and the wins lit in every row; the rows alternate.
  EXPECT_EQ(s.Text(10, 8, 3), "1 C");
  EXPECT_EQ(s.Text(11, 8, 3), "2 B");
  EXPECT_EQ(s.Text(12, 8, 3), "3 A");
  EXPECT_EQ(s.Describe(10, 39, 1), "row 10 col 39: '7' bright yellow on blue");
  EXPECT_EQ(s.Describe(10, 10, 1), "row 10 col 10: 'C' white on blue");
  EXPECT_EQ(s.Describe(11, 10, 1), "row 11 col 10: 'B' bright cyan on blue");
  EXPECT_EQ(Prompts(), 0);
}

TEST_F(LeagueLeaders, ANextCategoryStartsFromTheOrderThePreviousOneLeft) {
  dir_.WriteLeadersScreen();
  WriteClubs(dir_.path(), {{"A", 5}, {"B", 5}, {"C", 7}});
  // Most Wins, a key, then Most Losses, where all three are tied at 0.
  Visit({"\r", "k", "2", "\r"});
  EXPECT_EQ(screen().Text(5, 35, 11), "Most Losses");
  EXPECT_EQ(screen().Describe(7, 41, 6), "row 7 col 41: 'Losses' bright yellow on blue");
  EXPECT_EQ(screen().Text(10, 10, 1) + screen().Text(11, 10, 1) + screen().Text(12, 10, 1), "CBA");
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
  EXPECT_EQ(ListRow(s, 10),
            "     1 Ed Egan                      5      8 1.000     4       0     0     0");
  EXPECT_EQ(ListRow(s, 11),
            "     2 Cy Carr                      7      6  .333     1       0     0     0");
  EXPECT_EQ(ListRow(s, 12),
            "     3 Bob Baker                    8      5  .300     3       0     0     0");
  EXPECT_EQ(ListRow(s, 13),
            "     4 Ann Able                     9      4  .250    15       3     2    17");
  // No hits: .000, below every club with hits.
  EXPECT_EQ(ListRow(s, 14),
            "     5 Di Dean                      6      7  .000     0       0     0     0");
  EXPECT_EQ(s.Describe(7, 50, 3), "row 7 col 50: 'Avg' bright yellow on blue");
}

TEST_F(LeagueLeaders, ClubsWithoutAUserRecordShowBlankNamesAndZeros) {
  WriteClubs(dir_.path(), {{"Ann Able", 9, 4}, {"Bob Baker", 8, 5}, {"Cy Carr", 7, 6}}, 1);
  Visit({"\r"});
  Screen& s = screen();
  EXPECT_EQ(ListRow(s, 10),
            "     1 Ann Able                     9      4  .000     0       0     0     0");
  EXPECT_EQ(ListRow(s, 11),
            "     2                              0      0  .000     0       0     0     0");
  EXPECT_EQ(ListRow(s, 12),
            "     3                              0      0  .000     0       0     0     0");
  EXPECT_EQ(call_.caller.received().find('\0'), std::string::npos);
}

TEST_F(LeagueLeaders, OneClubHasNoMorePromptButSaysWhatTheKeyDoes) {
  WriteClubs(dir_.path(), {{"Solo Sam", 1}});
  Visit({"\r"});
  EXPECT_EQ(screen().Text(10, 10, 8), "Solo Sam");
  EXPECT_EQ(ListRow(screen(), 11), std::string(76, ' '));
  EXPECT_EQ(Prompts(), 0);
  EXPECT_EQ(screen().Describe(22, 4, 24),
            "row 22 col 4: 'Press a key for the menu' bright white on blue");
  // One page: no page count in the bottom edge.
  EXPECT_EQ(screen().Text(23, 2, 78), std::string(78 * 0, ' ') + [] {
    std::string edge;
    for (int k = 0; k < 78; ++k) edge += "═";
    return edge;
  }());
}

TEST_F(LeagueLeaders, ALongestOwnerNameStopsShortOfTheWins) {
  WriteClubs(dir_.path(), {{"Xavier Vonlongnamebergen", 12}, {"Anna Maria Vonlongnameber", 12}});
  Visit({"\r"});
  EXPECT_EQ(screen().Text(10, 10, 30), "Xavier Vonlongnamebergen    12");
  EXPECT_EQ(screen().Text(11, 10, 30), "Anna Maria Vonlongnamebe    12");
}

TEST_F(LeagueLeaders, TheCallersOwnClubStandsOnABarOfItsOwn) {
  WriteClubs(dir_.path(), {{"Ann Able", 9}, {"Bob Baker", 8}, {"Cy Carr", 7}});
  Visit({"\r"}, "Bob Baker");
  Screen& s = screen();
  EXPECT_EQ(s.Describe(11, 2, 1), "row 11 col 2: '»' bright white on cyan");
  EXPECT_EQ(s.Describe(11, 10, 9), "row 11 col 10: 'Bob Baker' bright white on cyan");
  EXPECT_EQ(s.Describe(11, 39, 1), "row 11 col 39: '8' bright yellow on cyan");
  EXPECT_EQ(s.Describe(10, 2, 1), "row 10 col 2: ' ' white on blue");
  EXPECT_EQ(s.Describe(12, 10, 7), "row 12 col 10: 'Cy Carr' white on blue");
}

// USER.LST keeps 25 bytes of a name; a caller of a longer one is still
// marked on his club.
TEST_F(LeagueLeaders, ACallerOfANameLongerThanUserLstKeepsIsMarkedOnHisClub) {
  WriteClubs(dir_.path(), {{"Xavier Vonlongnamebergen", 12}, {"Anna Maria Vonlongnameber", 11}});
  Visit({"\r"}, "Anna Maria Vonlongnamebergen");
  EXPECT_EQ(screen().Describe(11, 2, 1), "row 11 col 2: '»' bright white on cyan");
  EXPECT_EQ(screen().Describe(10, 2, 1), "row 10 col 2: ' ' white on blue");
}

TEST_F(LeagueLeaders, ElevenClubsFillOnePageAndATwelfthBringsMore) {
  dir_.WriteLeadersScreen();
  WriteClubs(dir_.path(), NumberedClubs(11));
  EXPECT_EQ(Visit({"\r", "k", "8", "\r"}), -1);
  EXPECT_EQ(Prompts(), 0);

  // Twelve: "More" under the first eleven, with the page count; the space
  // bar gives the second page, the twelfth club alone, rows blanked.
  TestCall call;
  call.Start(RemoteCaller());
  WriteClubs(dir_.path(), NumberedClubs(12));
  for (const char* key : {"\r", " ", "k", "8", "\r"}) call.caller.Type(key, Seconds(1));
  call.caller.HangUp(Seconds(1));
  // The space went on, "k" ended the last page, "8" and ENTER left the menu.
  EXPECT_EQ(call.Run([&](door::Door& door) { league::LeagueLeaders(door, dir_.path()); }), -1);
  const std::string& bytes = call.caller.received();
  const size_t more = bytes.find(kMore);
  ASSERT_NE(more, std::string::npos);
  Screen page(24, 80);
  page.Feed(bytes.substr(0, bytes.find(" page 1 of 2 ", more) + 13));
  EXPECT_EQ(page.Text(10, 10, 6), "Club 1");
  EXPECT_EQ(page.Text(20, 10, 7), "Club 11");
  EXPECT_EQ(page.Describe(22, 4, 10), "row 22 col 4: 'More [Y/n]' bright white on blue");
  EXPECT_EQ(ColourName(page.At(22, 10)), "bright yellow on blue");
  EXPECT_EQ(ColourName(page.At(22, 12)), "bright yellow on blue");
  EXPECT_EQ(page.Describe(23, 65, 13), "row 23 col 65: ' page 1 of 2 ' bright yellow on blue");

  Screen after(24, 80);
  after.Feed(bytes.substr(0, bytes.find(LeadersScreen(), more)));
  EXPECT_EQ(after.Text(10, 3, 15), "    12 Club 12 ");
  for (int row = 11; row <= 20; ++row) EXPECT_EQ(ListRow(after, row), std::string(76, ' ')) << row;
  EXPECT_EQ(after.Text(22, 2, 26), "  Press a key for the menu");
  EXPECT_EQ(after.Text(23, 65, 13), " page 2 of 2 ");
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
    const std::string ended = " press a key for the menu";
    const size_t at = bytes.find(ended);
    ASSERT_NE(at, std::string::npos);
    Screen list(24, 80);
    list.Feed(bytes.substr(0, at + ended.size()));
    // "x" was no answer; ENTER gave the second page, which "n" ended.
    EXPECT_EQ(list.Text(10, 10, 7), "Club 12");
    EXPECT_EQ(list.Text(20, 10, 7), "Club 22");
    EXPECT_EQ(list.Text(10, 3, 6), "    12");
    EXPECT_EQ(list.Text(22, 4, 35), "More [Y/n] press a key for the menu");
    EXPECT_EQ(list.Text(23, 65, 13), " page 2 of 3 ");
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

// The World league screen as the caller sees it: the boards ranked by
// wins with the date of each board's standings, then the clubs of all
// boards by wins and by batting average, in the list window with this
// board and the caller's club marked, paged with "More".
#include "world/world_league.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "door/list_window.h"
#include "interbbs/league_store.h"
#include "tests/league/league_files.h"
#include "tests/support/screen_picture.h"
#include "tests/support/test_call.h"

namespace testing_support {
namespace {

using interbbs::BoardStandings;
using interbbs::ClubStanding;

constexpr int64_t kNow = 1798090000;  // 2026-12-24T04:46:40Z
constexpr int64_t kDay = 86400;
const std::string kMore = std::string("More [") + std::string(door::kListKeyColour) + "Y" +
                          std::string(door::kListTextColour) + "/" +
                          std::string(door::kListKeyColour) + "n" +
                          std::string(door::kListTextColour) + "]";

class WorldLeague : public ::testing::Test {
 protected:
  WorldLeague() {
    call_.Start(RemoteCaller());
    WriteFileBytes(dir_.path() / "INTERBBS.CFG",
                   "board = Byte Street BBS\naddress = 1:234/5\nleague = QZ World League\n"
                   "outbound = out\ninbound = in\n"
                   "peer = 1:234/6 Night Owl BBS\npeer = 1:234/7 Third Base\n");
  }

  void Peers(std::vector<BoardStandings> boards) {
    interbbs::LeagueStore store;
    for (BoardStandings& b : boards) store.Replace(std::move(b));
    interbbs::WriteLeagueStore(dir_.path(), store);
  }

  int Visit(const std::vector<std::string>& keys, const std::string& callerName = "") {
    for (const std::string& key : keys) call_.caller.Type(key, Seconds(1));
    call_.caller.HangUp(Seconds(1));
    return call_.Run([&](door::Door& door) {
      world::WorldLeague(door, dir_.path(), kNow, {}, callerName);
    });
  }

  // The caller's screen as it stood when the `nth` `text` had been sent.
  std::unique_ptr<Screen> At(const std::string& text, int nth = 1) {
    const std::string& bytes = call_.caller.received();
    size_t at = std::string::npos;
    for (int k = 0; k < nth; ++k) {
      at = bytes.find(text, at == std::string::npos ? 0 : at + 1);
      if (at == std::string::npos) return nullptr;
    }
    auto screen = std::make_unique<Screen>(24, 80);
    screen->Feed(std::string_view(bytes).substr(0, at + text.size()));
    return screen;
  }

  TempDir dir_;
  TestCall call_;
};

TEST_F(WorldLeague, BoardsRankByWinsAndAnOlderPacketShowsItsDate) {
  WriteClubs(dir_.path(), {{"Joe Caller", 5, 2, 10, 3, 1, 30, 6}, {"Ann Other", 1, 4, 5, 0, 0, 20}});
  Peers({{{1, 234, 6}, "Night Owl BBS", 17, kNow - 3600, {{"Owl One", 8, 1, 40, 20, 2, 1, 9},
                                                          {"Owl Two", 4, 5, 50, 10, 1, 0, 3}}},
         {{1, 234, 7}, "Third Base", 3, kNow - 4 * kDay, {{"Base Man", 2, 9, 60, 30, 4, 2, 12}}}});
  EXPECT_EQ(Visit({"\r", "\r", "\r"}, "Joe Caller"), -1) << "back to the main menu";

  std::unique_ptr<Screen> boards = At("Press a key for the clubs");
  ASSERT_TRUE(boards);
  Screen& s = *boards;
  EXPECT_EQ(s.Describe(1, 35, 12), "row 1 col 35: 'World League' bright yellow on blue");
  EXPECT_EQ(s.Describe(2, 33, 15), "row 2 col 33: 'QZ World League' cyan on blue");
  EXPECT_EQ(s.Describe(5, 34, 14), "row 5 col 34: 'Boards by Wins' bright yellow on blue");
  EXPECT_EQ(s.Text(7, 3, 77),
            "     # Board                                   Clubs  Wins Losses As of      ");
  EXPECT_EQ(s.Describe(7, 57, 4), "row 7 col 57: 'Wins' bright yellow on blue");
  EXPECT_EQ(s.Text(10, 3, 77),
            "     1 Night Owl BBS                               2    12      6 today      ");
  // This board on the caller's bar.
  EXPECT_EQ(s.Text(11, 2, 78),
            "»     2 Byte Street BBS                             2     6      6 today      ");
  EXPECT_EQ(ColourName(s.At(11, 10)), "bright white on cyan");
  EXPECT_EQ(s.Text(12, 3, 77),
            "     3 Third Base                                  1     2      9 2026-12-20 ");
  EXPECT_EQ(ColourName(s.At(10, 10)), "white on blue");
  EXPECT_EQ(s.Text(13, 2, 78), std::string(78, ' '));
  // The README's picture of the World league.
  KeepScreenPicture(s, std::filesystem::path(BALLGAME_BINARY_DIR) / "artefacts" / "screens",
                    "world-league");

  std::unique_ptr<Screen> wins = At("Press a key for the batting averages");
  ASSERT_TRUE(wins);
  EXPECT_EQ(wins->Text(5, 30, 21), "Most Wins, All Boards");
  EXPECT_EQ(wins->Text(7, 3, 76),
            "     # Owner                     Board                 Wins Losses   Avg    ");
  EXPECT_EQ(wins->Text(10, 3, 76),
            "     1 Owl One                   Night Owl BBS            8      1  .500    ");
  EXPECT_EQ(wins->Text(11, 2, 77),
            "»     2 Joe Caller                Byte Street BBS          5      2  .466    ");
  EXPECT_EQ(wins->Text(12, 3, 76),
            "     3 Owl Two                   Night Owl BBS            4      5  .200    ");
  EXPECT_EQ(wins->Text(13, 3, 76),
            "     4 Base Man                  Third Base               2      9  .500    ");
  // Another board's club of the caller's name is not his.
  EXPECT_EQ(wins->Text(14, 2, 25), "      5 Ann Other        ");
  EXPECT_EQ(ColourName(wins->At(14, 10)), "white on blue");

  std::unique_ptr<Screen> average = At("Press a key for the menu");
  ASSERT_TRUE(average);
  EXPECT_EQ(average->Text(5, 23, 35), "Highest Batting Average, All Boards");
  EXPECT_EQ(average->Describe(7, 72, 3), "row 7 col 72: 'Avg' bright yellow on blue");
  // A base man ahead of an owl with an equal average: more at-bats first.
  EXPECT_EQ(average->Text(10, 3, 43), "     1 Base Man                  Third Base");
  EXPECT_EQ(average->Text(11, 10, 7), "Owl One");
  EXPECT_EQ(average->Text(12, 10, 10), "Joe Caller");
  EXPECT_EQ(average->Text(13, 10, 9), "Ann Other");
  EXPECT_EQ(average->Text(14, 10, 7), "Owl Two");
}

// USER.LST keeps 25 bytes of a name; a caller of a longer one is still
// marked on his club.
TEST_F(WorldLeague, ACallerOfANameLongerThanUserLstKeepsIsMarkedOnHisClub) {
  WriteClubs(dir_.path(), {{"Anna Maria Vonlongnameber", 5, 2, 10, 3, 1, 30, 6}});
  Peers({{{1, 234, 6}, "Night Owl BBS", 17, kNow - 3600, {{"Owl One", 8, 1, 40, 20, 2, 1, 9}}}});
  Visit({"\r", "\r", "\r"}, "Anna Maria Vonlongnamebergen");
  std::unique_ptr<Screen> wins = At("Press a key for the batting averages");
  ASSERT_TRUE(wins);
  EXPECT_EQ(wins->Text(11, 2, 33), "»     2 Anna Maria Vonlongnameber");
  EXPECT_EQ(ColourName(wins->At(11, 10)), "bright white on cyan");
  EXPECT_EQ(ColourName(wins->At(10, 10)), "white on blue");
}

TEST_F(WorldLeague, ALongBoardNameIsCutBetweenWordsAlikeInBothLists) {
  WriteFileBytes(dir_.path() / "INTERBBS.CFG",
                 "board = Byte Street BBS\naddress = 1:234/5\nleague = QZ World League\n"
                 "outbound = out\ninbound = in\npeer = 1:234/6 The Late Late Night Show BBS\n");
  Peers({{{1, 234, 6}, "The Late Late Night Show BBS", 17, kNow, {{"Owl One", 8, 1, 40, 20, 2, 1, 9}}}});
  Visit({"\r", "\r", "\r"});
  std::unique_ptr<Screen> boards = At("Press a key for the clubs");
  ASSERT_TRUE(boards);
  EXPECT_EQ(boards->Text(10, 10, 30), "The Late Late Night Show BBS  ");
  std::unique_ptr<Screen> wins = At("Press a key for the batting averages");
  ASSERT_TRUE(wins);
  // Twenty columns: the name stops after "Night", never inside a word.
  EXPECT_EQ(wins->Text(10, 36, 21), "The Late Late Night  ");
}

// A board whose standings are timed after today has its clock ahead: its
// date is marked, and the mark told above the list.
TEST_F(WorldLeague, StandingsTimedAfterTodayAreMarked) {
  WriteClubs(dir_.path(), {{"Joe Caller", 5, 2, 10, 3, 1, 30, 6}});
  Peers({{{1, 234, 6}, "Night Owl BBS", 17, kNow + 376 * kDay, {{"Owl One", 8, 1, 40, 20, 2, 1, 9}}},
         {{1, 234, 7}, "Third Base", 3, kNow + kDay / 2, {{"Base Man", 2, 9, 60, 30, 4, 2, 12}}}});
  EXPECT_EQ(Visit({"\r", "\r", "\r"}), -1);
  std::unique_ptr<Screen> boards = At("Press a key for the clubs");
  ASSERT_TRUE(boards);
  EXPECT_EQ(boards->Text(10, 3, 77),
            "     1 Night Owl BBS                               1     8      1 2028-01-04*");
  // Later today, or its date only: not marked.
  EXPECT_EQ(boards->Text(12, 69, 11), "today      ");
  EXPECT_EQ(boards->Describe(3, 15, 51),
            "row 3 col 15: '* timed after today: that board's clock runs ahead.' bright yellow on blue");
}

TEST_F(WorldLeague, ClubListsPageElevenAtATimeAndNGoesBackToTheMenu) {
  std::vector<ClubStanding> owls;
  for (int k = 1; k <= 13; ++k) {
    owls.push_back({"Owl " + std::to_string(k), static_cast<int32_t>(100 - k), 0, 10, 1, 0, 0, 0});
  }
  Peers({{{1, 234, 6}, "Night Owl BBS", 17, kNow, owls}});
  // Boards, then the wins list: page one, Y, page two, then N at the
  // average list's first page... which has 13 rows too.
  EXPECT_EQ(Visit({"\r", "Y", "\r", "n", "k"}), -1);

  std::unique_ptr<Screen> first = At(kMore, 1);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Text(10, 10, 5), "Owl 1");
  EXPECT_EQ(first->Text(20, 3, 14), "    11 Owl 11 ");
  EXPECT_EQ(first->Text(22, 4, 10), "More [Y/n]");
  ASSERT_TRUE(At(" page 1 of 2 "));
  EXPECT_EQ(At(" page 1 of 2 ")->Text(23, 65, 13), " page 1 of 2 ");

  std::unique_ptr<Screen> second = At("Press a key for the batting averages");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Text(10, 3, 14), "    12 Owl 12 ");
  EXPECT_EQ(second->Text(11, 3, 14), "    13 Owl 13 ");
  EXPECT_EQ(second->Text(12, 2, 78), std::string(78, ' '));
  EXPECT_EQ(second->Text(22, 4, 10), "Press a ke");
  EXPECT_EQ(second->Text(23, 65, 13), " page 2 of 2 ");

  ASSERT_TRUE(At(kMore, 2));
  EXPECT_TRUE(At(" press a key for the menu"));
  EXPECT_FALSE(At("Press a key for the menu")) << "N leaves the rest of the lists";
}

// A challenge record too wide for its column is cut to its wins, or left
// out when even they do not fit; one that fits stands whole.
TEST_F(WorldLeague, AChallengeRecordTooWideIsCutToItsWinsOrLeftOut) {
  Peers({{{1, 234, 6}, "Night Owl BBS", 17, kNow,
          {{"Owl A", 30, 0, 10, 1, 0, 0, 0}, {"Owl B", 20, 0, 10, 1, 0, 0, 0},
           {"Owl C", 10, 0, 10, 1, 0, 0, 0}}}});
  const std::map<std::string, std::string> records = {
      {"Owl A", "12-3"}, {"Owl B", "123-45"}, {"Owl C", "123456-1"}};
  call_.caller.Type("\r", Seconds(1));
  call_.caller.HangUp(Seconds(1));
  call_.Run([&](door::Door& door) {
    world::WorldLeague(door, dir_.path(), kNow,
                       [&](const interbbs::FtnAddress&, const std::string& owner) {
                         return records.at(owner);
                       });
  });
  // The list whole, its last row's record written too.
  std::unique_ptr<Screen> screen = At("Press a key for the batting averages");
  ASSERT_TRUE(screen);
  const std::string a = screen->Text(10, 0, 80), b = screen->Text(11, 0, 80),
                    c = screen->Text(12, 0, 80);
  EXPECT_NE(a.find(" 12-3"), std::string::npos) << a;
  EXPECT_NE(b.find(" 123-"), std::string::npos) << b;
  EXPECT_EQ(b.find("45"), std::string::npos) << b;
  EXPECT_EQ(c.find("123"), std::string::npos) << c;
}

TEST_F(WorldLeague, AFaultyConfigIsToldToTheSysopNotShown) {
  WriteFileBytes(dir_.path() / "INTERBBS.CFG", "board = B\naddress = nowhere\n");
  door::DoorLog log(dir_.path() / "BALLGAME.LOG");
  call_.door.SetLog(&log);
  EXPECT_EQ(Visit({}), -1);
  EXPECT_TRUE(call_.screen().Contains("Sorry, the world league cannot be shown right now."))
      << call_.screen().Dump();
  EXPECT_NE(FileBytes(dir_.path() / "BALLGAME.LOG")
                .find("world league: INTERBBS.CFG line 2: 'nowhere' is no zone:net/node address"),
            std::string::npos);
}

}  // namespace
}  // namespace testing_support

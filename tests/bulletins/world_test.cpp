// WORLD.ANS, WORLD.ASC and world.html of a known league of three boards:
// the screen row by row, the page through an HTML parser, and the club
// lists beside the W screen's, ties and all.
#include "bulletins/world_bulletin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bulletins/world_scores.h"
#include "interbbs/interbbs_config.h"
#include "interbbs/league_store.h"
#include "world/world_league.h"
#include "tests/bulletins/html_tree.h"
#include "tests/bulletins/wire_bytes.h"
#include "tests/league/league_files.h"
#include "tests/support/screen.h"
#include "tests/support/test_call.h"

namespace testing_support {
namespace {

using interbbs::BoardStandings;
using interbbs::ClubStanding;

constexpr int64_t kNow = 1798090000;  // 2026-12-24T04:46:40Z
constexpr int64_t kDay = 86400;
// This is the minute of kNow on a clock one hour ahead of UTC: 04:46Z reads 05:46.
const bulletins::MadeTime kMade{"2026-12-24", "2026-12-24 05:46 UTC+01:00"};

// Every test gets a new fixture holding the constructor's three boards. A test that wants another
// league calls Config, WriteClubs or Peers again before it draws, because Scores reads the
// configuration and the own clubs anew at each call.
class WorldBulletin : public ::testing::Test {
 protected:
  WorldBulletin() {
    Config("Byte Street BBS", "peer = 1:234/6 Night Owl BBS\npeer = 1:234/7 Third Base\n");
    // After wins and losses come singles, doubles, home runs and at-bats, so Joe has 10 + 3 + 1 =
    // 14 hits in 30. The standings given to Peers run differently, at-bats first and then the
    // total of hits: Owl One has 20 in 40.
    WriteClubs(dir_.path(), {{"Joe Caller", 5, 2, 10, 3, 1, 30, 6}, {"Ann Other", 1, 4, 5, 0, 0, 20}});
    Peers({{{1, 234, 6}, "Night Owl BBS", 17, kNow - 3600, {{"Owl One", 8, 1, 40, 20, 2, 1, 9},
                                                            {"Owl Two", 4, 5, 50, 10, 1, 0, 3}}},
           {{1, 234, 7}, "Third Base", 3, kNow - 4 * kDay, {{"Base Man", 2, 9, 60, 30, 4, 2, 12}}}});
  }

  // `peers` is appended as it stands, so it must be whole lines with their line ends. The board
  // itself is 1:234/5, and the peers in these tests use nodes from 6 up.
  void Config(const std::string& board, const std::string& peers) {
    WriteFileBytes(dir_.path() / "INTERBBS.CFG",
                   "board = " + board + "\naddress = 1:234/5\nleague = QZ World League\n"
                   "outbound = out\ninbound = in\n" + peers);
  }
  // Emptying the store first drops the boards of an earlier call, which Replace alone would leave
  // if their addresses did not come again. The store is also written to disk because the World
  // League screen is given only the directory, while Scores ranks the copy in memory.
  void Peers(std::vector<BoardStandings> boards) {
    store_ = {};
    for (BoardStandings& b : boards) store_.Replace(std::move(b));
    interbbs::WriteLeagueStore(dir_.path(), store_);
  }
  // The own board's clubs come from the game directory and the other boards' from store_, so both
  // have to be set up before the ranking.
  bulletins::WorldScores Scores() {
    interbbs::ConfigRead read = interbbs::ReadInterBbsConfig(dir_.path());
    EXPECT_TRUE(read.config) << (read.errors.empty() ? "" : read.errors.front());
    return bulletins::RankWorld(*read.config, store_,
                                interbbs::ReadOwnStandings(dir_.path(), *read.config));
  }
  std::unique_ptr<Screen> Drawn() {
    auto screen = std::make_unique<Screen>(24, 80);
    screen->Feed(bulletins::DrawWorld(Scores(), kMade).Ansi());
    return screen;
  }

  LeagueDir dir_;
  interbbs::LeagueStore store_;
};

TEST_F(WorldBulletin, TheScreenHoldsTheBoardsAndTheClubsOfAllBoards) {
  auto s = Drawn();
  EXPECT_EQ(s->Text(1, 2, 43), "QZ BASEBALL ═ World League: QZ World League");
  EXPECT_EQ(s->Text(1, 69, 10), "2026-12-24");
  EXPECT_EQ(s->Describe(3, 2, 14), "row 3 col 2: 'Boards by Wins' bright yellow on black");
  EXPECT_EQ(s->Text(3, 71, 8), "3 boards");
  // A board's figures are the sums over its clubs: Night Owl has 8 + 4 = 12 wins and 1 + 5 = 6
  // losses. The date is that of the board's standings, so Third Base, four days older, shows the
  // 20th.
  EXPECT_EQ(s->Row(6), " 1 Night Owl BBS                                 2     12      6  2026-12-24");
  EXPECT_EQ(s->Row(7), " 2 Byte Street BBS                               2      6      6  2026-12-24");
  EXPECT_EQ(s->Row(8), " 3 Third Base                                    1      2      9  2026-12-20");
  EXPECT_EQ(s->Row(9), "");
  EXPECT_EQ(s->Text(13, 2, 21), "Most Wins, All Boards");
  EXPECT_EQ(s->Text(13, 42, 24), "Best Average, All Boards");
  // Both lists cut a board's name alike, between its words.
  const char* wins[] = {" 1 Owl One        Night Owl     8    1", " 2 Joe Caller     Byte          5    2",
                        " 3 Owl Two        Night Owl     4    5", " 4 Base Man       Third Base    2    9",
                        " 5 Ann Other      Byte          1    4"};
  // Equal averages (.500): more at-bats first, as on the W screen.
  const char* averages[] = {" 1 Base Man       Third Base      .500", " 2 Owl One        Night Owl       .500",
                            " 3 Joe Caller     Byte            .466", " 4 Ann Other      Byte            .250",
                            " 5 Owl Two        Night Owl       .200"};
  // The board column of the wins list has room for Third Base, 10 characters, but not for Byte
  // Street, 11, which leaves Byte. Averages are cut, not rounded: 14 / 30 is .4666 and shows as
  // .466.
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(s->Text(16 + k, 1, 38), wins[k]) << "row " << 16 + k;
    EXPECT_EQ(s->Text(16 + k, 41, 38), averages[k]) << "row " << 16 + k;
  }
  EXPECT_EQ(s->Describe(16, 4, 7), "row 16 col 4: 'Owl One' bright white on black");
  // There are five clubs in all, so the sixth row of the list stays blank.
  EXPECT_EQ(s->Text(21, 1, 39), std::string(39, ' '));
}

TEST_F(WorldBulletin, MoreBoardsThanRowsAreCounted) {
  std::string peers;
  std::vector<BoardStandings> boards;
  // Eight peers with 14 down to 7 wins all stand above Byte Street, which has 5 + 1 = 6, making
  // nine boards.
  for (int node = 6; node < 14; ++node) {
    const std::string name = "Board " + std::to_string(node);
    peers += "peer = 1:234/" + std::to_string(node) + " " + name + "\n";
    boards.push_back({{1, 234, node}, name, 1, kNow, {{"Owner", 20 - node, 0, 1, 1, 0, 0, 0}}});
  }
  Config("Byte Street BBS", peers);
  Peers(boards);
  auto s = Drawn();
  EXPECT_EQ(s->Text(3, 71, 8), "9 boards");
  // Fifth place is Board 10 with 20 - 10 = 10 wins; ten characters of the row end after its first
  // digit. Boards 11, 12, 13 and Byte Street are the four left over.
  EXPECT_EQ(s->Text(10, 1, 10), " 5 Board 1");
  EXPECT_EQ(s->Text(11, 4, 17), "and 4 boards more");
}

TEST_F(WorldBulletin, ThePageIsWellFormedWithTheSameFiguresAndHostileNamesAsText) {
  // The own board's name is taken from the configuration, so markup put here reaches both the
  // boards table and the club lists.
  Config("<b>Byte</b> & 'Street'", "peer = 1:234/6 Night Owl BBS\npeer = 1:234/7 Third Base\n");
  WriteClubs(dir_.path(), {{"Joe Caller", 5, 2, 10, 3, 1, 30, 6}, {"<script>x</script>\x1b", 1, 4, 5, 0, 0, 20}});
  const bulletins::BulletinScreen screen = bulletins::DrawWorld(Scores(), kMade);
  EXPECT_EQ(ControlByteProblem(screen.Ansi(), true), "");
  EXPECT_EQ(ControlByteProblem(screen.Plain(), false), "");
  HtmlTree page(bulletins::WorldPage(Scores(), kMade));
  ASSERT_TRUE(page.parsed());
  EXPECT_EQ(page.faults(), std::vector<std::string>{});
  // A name written without escaping would turn up here as a script or b element.
  EXPECT_EQ(page.Texts("//script | //b | //@src | //@href").size(), 0u);
  EXPECT_EQ(page.Texts("//p[@class='league']"), std::vector<std::string>{"QZ World League"});
  using Rows = std::vector<std::vector<std::string>>;
  EXPECT_EQ(page.Rows(1), (Rows{{"1", "Night Owl BBS", "2", "12", "6", "2026-12-24"},
                                {"2", "<b>Byte</b> & 'Street'", "2", "6", "6", "2026-12-24"},
                                {"3", "Third Base", "1", "2", "9", "2026-12-20"}}));
  // Ann Other's place, last with one win, now belongs to the club with the script name; its ESC
  // byte comes out as a question mark.
  EXPECT_EQ(page.Rows(2).at(4),
            (std::vector<std::string>{"5", "<script>x</script>?", "<b>Byte</b> & 'Street'", "1", "4"}));
  // The last cell is hits, 30 of 60 at-bats, a figure the screen's list leaves out.
  EXPECT_EQ(page.Rows(3).at(0), (std::vector<std::string>{"1", "Base Man", "Third Base", ".500", "30"}));
  EXPECT_EQ(page.Rows(3).size(), 5u);
}

// The W screen's first page of each club list and the bulletin's rows, in
// a world where most clubs tie.
TEST_F(WorldBulletin, ListsTheClubsAsTheWorldLeagueScreenDoes) {
  std::vector<ClubStanding> owls, bases;
  // Joe Caller leads with 5 wins, then eight clubs tie at 2 (k = 2, 5, 8 and 11 on both boards)
  // for the seven rows left, so the order among equals decides who is shown. By average, Owls 3, 7
  // and 11 tie at .300 and Bases 3, 7 and 11 at 3 / 11.
  for (int k = 0; k < 12; ++k) {
    owls.push_back({"Owl " + std::to_string(k), k % 3, k % 2, 10, k % 4, 0, 0, 0});
    bases.push_back({"Base " + std::to_string(k), k % 3, k % 2, 10 + k % 2, k % 4, 0, 0, 0});
  }
  Peers({{{1, 234, 6}, "Night Owl BBS", 17, kNow, owls}, {{1, 234, 7}, "Third Base", 3, kNow, bases}});
  TestCall call;
  call.Start(RemoteCaller());
  // The keys and the hang-up are queued before Run, which then plays the whole call.
  for (int k = 0; k < 8; ++k) call.caller.Type("\r", Seconds(1));
  call.caller.HangUp(Seconds(1));
  call.Run([&](door::Door& door) { world::WorldLeague(door, dir_.path(), kNow); });
  auto bulletin = Drawn();

  const std::string& sent = call.caller.received();
  for (int list = 0; list < 2; ++list) {
    // The W screen as it stood at the first "More" of the list.
    size_t at = sent.find(list == 0 ? "Press a key for the clubs" : "for the batting averages");
    at = sent.find("More [", at == std::string::npos ? 0 : at);
    // Going on without the prompt would feed the whole call, since substr up to npos takes
    // everything, and compare a later screen.
    ASSERT_NE(at, std::string::npos);
    Screen w(24, 80);
    // The bytes are fed from the start of the call, because what a screen shows depends on all the
    // output before it; stopping at the prompt keeps the next page from overwriting the list.
    w.Feed(std::string_view(sent).substr(0, at));
    for (int k = 0; k < 8; ++k) {
      // The bulletin's lists start their names at columns 4 and 44, from row 16; the W screen has
      // them at column 10 from row 10. Fourteen characters is the width of the bulletin's name
      // column.
      EXPECT_EQ(bulletin->Text(16 + k, 4 + 40 * list, 14), w.Text(10 + k, 10, 14))
          << (list == 0 ? "wins" : "average") << ", place " << k + 1;
    }
  }
}

}  // namespace
}  // namespace testing_support

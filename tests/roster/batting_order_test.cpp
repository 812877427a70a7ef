// The batting-order editor as the caller sees it, and the club it saves:
// scripted keys on the virtual clock, the caller's screen read back at a
// row and column, TEAMS.DAT read back byte for byte.
#include "roster/batting_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "roster/lineup_help.h"
#include "tests/support/club_game_dir.h"
#include "tests/support/test_call.h"

namespace testing_support {
namespace {

// Triples are not a parameter and stay at their default. Type 3 and speed 2 are the figures that
// most rows of the screen tests expect.
records::BatterRecord MakeBatter(const std::string& name, int16_t atBats,
                             int16_t singles, int16_t doubles,
                             int16_t homeRuns, int16_t runsBattedIn,
                             float storedAverage = 0.0f) {
  records::BatterRecord b;
  b.name.Set(name);
  b.hitterType = 3;
  b.speed = 2;
  b.atBats = atBats;
  b.singles = singles;
  b.doubles = doubles;
  b.homeRuns = homeRuns;
  b.runsBattedIn = runsBattedIn;
  b.battingAverage = storedAverage;
  return b;
}

// This club comes first in the files and must survive every save. Its batters have 10 hits in 40
// at bats but a stored average of 0, so recomputing the wrong club would change the bytes.
club::ClubData OtherClub() {
  club::ClubData other;
  for (int k = 0; k < club::kClubSize; ++k) {
    other.userClub[k] = MakeBatter("Other " + std::to_string(k + 1), 40, 9, 1, 0, 5);
    other.userStaff[k].name.Set("Other Arm " + std::to_string(k + 1));
  }
  return other;
}

// Nine batters whose stored averages are stale where they have hits.
club::ClubData CallersClub() {
  club::ClubData data;
  data.userClub = {
      MakeBatter("Al Able", 10, 3, 1, 1, 4),   // 5 of 10: .500
      MakeBatter("Bo Baker", 5, 0, 0, 0, 0),   // no hits: stays 0
      MakeBatter("Cy Chase", 3, 1, 0, 0, 1),   // 1 of 3: .333
      MakeBatter("Di Dunn", 2, 1, 1, 0, 2),    // 2 of 2: 1.000
      MakeBatter("Ed Earl", 0, 0, 0, 0, 0, 0.25f),  // no hits: keeps .250
      MakeBatter("Fy Fox", 12, 3, 0, 0, 1),
      MakeBatter("Gus Gray", 123, 30, 5, 2, 20),
      MakeBatter("Hal Hope", 1234, 300, 20, 9, 99),
      MakeBatter("Ike Ives", 8, 2, 0, 0, 1),
  };
  // Only the first batter gets other codes, so his row shows 1 and 1 where the rest show 3 and 2.
  data.userClub[0].hitterType = 1;
  data.userClub[0].speed = 1;
  return data;
}

// The club as the editor must leave it in memory: averages recomputed
// wherever there are hits.
club::Club Recomputed(club::Club club) {
  // Works on its own copy. A batter with hits must also have at bats here, or the division has no
  // finite result; the batters of CallersClub all meet this.
  for (records::BatterRecord& b : club) {
    int hits = b.singles + b.doubles + b.triples + b.homeRuns;
    if (hits > 0) b.battingAverage = static_cast<float>(hits) / static_cast<float>(b.atBats);
  }
  return club;
}

class BattingOrder : public ::testing::Test {
 protected:
  BattingOrder() : other_(OtherClub()), data_(CallersClub()), dir_(other_, data_) {
    call_.Start(RemoteCaller(kClubCaller));
  }
  // Runs the editor on the caller's keys; -1 when it returned.
  int RunEditor(const std::vector<std::string>& keys, bool hangUp = false) {
    // The whole script is laid down before Run starts the editor. Without an Esc in it, a test
    // needs hangUp to end the call.
    for (const std::string& k : keys) call_.caller.Type(k, Seconds(0.5));
    if (hangUp) call_.caller.HangUp(Seconds(0.5));
    return call_.Run([&](door::Door& door) {
      // The editor works on data_.userClub in place, so a test can inspect the club in memory
      // after the run as well as the saved file.
      roster::BattingOrderEditor(door, data_.userClub, dir_.Save());
    });
  }
  std::string ExpectedTeams(const club::Club& ours) const {
    // The other club's records come first and the caller's follow. Comparing the whole file also
    // catches a save that lands in the other club's records.
    return Encoded(other_.userClub) + Encoded(ours);
  }
  Screen& screen() { return call_.screen(); }
  int Bells() const {
    const std::string& r = call_.caller.received();
    // A bell leaves no mark on the screen, so it is counted in the raw bytes the caller received.
    return static_cast<int>(std::count(r.begin(), r.end(), '\a'));
  }

  // Members are built in the order they are declared, and dir_ is constructed from both clubs, so
  // other_ and data_ must stand before it.
  club::ClubData other_;
  club::ClubData data_;
  ClubGameDir dir_;
  TestCall call_;
};

// The average is recomputed only when there are both hits and at bats; otherwise the stored figure
// is shown and kept. Two hits in three at bats print as .666 because the text is cut, though the
// stored value is the full quotient.
TEST(BatterLine, AverageTextsAndTheStoredAverage) {
  struct Case {
    int16_t singles, doubles, triples, homeRuns, atBats;
    float stored;
    const char* text;
    float storedAfter;
  } cases[] = {
      {0, 0, 0, 0, 0, 0.0f, " .000", 0.0f},          // a new club's batter
      {0, 0, 0, 0, 9, 0.275f, " .275", 0.275f},      // no hits: kept as stored
      {1, 1, 0, 0, 2, 0.0f, "1.000", 1.0f},
      {1, 0, 0, 0, 2, 0.1f, " .500", 0.5f},
      {0, 0, 1, 0, 3, 0.0f, " .333", 1.0f / 3.0f},   // cut, not rounded
      {0, 0, 0, 2, 3, 0.0f, " .666", 2.0f / 3.0f},
      {2, 0, 0, 0, 0, 0.4f, " .400", 0.4f},          // hits but no at bats
  };
  for (const Case& c : cases) {
    records::BatterRecord b;
    b.singles = c.singles;
    b.doubles = c.doubles;
    b.triples = c.triples;
    b.homeRuns = c.homeRuns;
    b.atBats = c.atBats;
    b.battingAverage = c.stored;
    // FormatBatterLine also writes the recomputed average back into the record it is given, which
    // the second check relies on.
    roster::BatterLine line = roster::FormatBatterLine(b);
    EXPECT_EQ(line.average, c.text) << "at bats " << c.atBats;
    EXPECT_EQ(b.battingAverage, c.storedAfter) << "at bats " << c.atBats;
  }
}

// The average counts all four kinds of hit: 70 + 21 + 3 + 12 = 106 in 412 at bats is 0.2572, shown
// as .257 in place of the stored 0.
TEST(BatterLine, EveryFigureAsItsDecimalText) {
  records::BatterRecord b = MakeBatter("Zed", 412, 70, 21, 12, 88);
  b.triples = 3;
  b.hitterType = 7;
  b.speed = 1;
  roster::BatterLine line = roster::FormatBatterLine(b);
  EXPECT_EQ(line.atBats, "412");
  EXPECT_EQ(line.average, " .257");
  EXPECT_EQ(line.hitterType, "7");
  EXPECT_EQ(line.speed, "1");
  EXPECT_EQ(line.singles, "70");
  EXPECT_EQ(line.doubles, "21");
  EXPECT_EQ(line.triples, "3");
  EXPECT_EQ(line.homeRuns, "12");
  EXPECT_EQ(line.runsBattedIn, "88");
}

TEST_F(BattingOrder, RowsStandInTheirColumns) {
  EXPECT_EQ(RunEditor({"\x1b"}), -1);
  Screen& s = screen();
  EXPECT_EQ(s.Text(1, 1, 14), "BO TEST SCREEN");
  // The batting order's own subtitle, where the staff has its own.
  EXPECT_EQ(s.Describe(2, 21, 41), "row 2 col 21: 'your batting order, two batters at a time' cyan on black");
  // Row 6: name from 9, then at bats, BA, TH, S, DO, HR, RBI.
  EXPECT_EQ(s.Describe(6, 6, 21), "row 6 col 6: '-> Al Able           ' bright yellow on blue");
  EXPECT_EQ(s.Text(6, 27, 50),
            "10      .500      1      1      1      1      4   ");
  EXPECT_EQ(ColourName(s.At(6, 76)), "bright yellow on blue");
  // The at-bats pad keeps every average in column 34.
  struct Row {
    int row;
    const char* fromCol27;
  } rows[] = {
      {7, "5       .000      3      2      0      0      0"},
      {10, "0       .250      3      2      0      0      0"},
      {11, "12      .250      3      2      0      0      1"},
      {12, "123     .300      3      2      5      2      20"},
      {13, "1234    .266      3      2      20      9      99"},
  };
  for (const Row& r : rows) {
    std::string expected = r.fromCol27;
    EXPECT_EQ(s.Text(r.row, 27, static_cast<int>(expected.size())), expected)
        << s.Describe(r.row, 1, 80);
  }
  EXPECT_EQ(s.Text(7, 6, 2), "  ");
}

// A BO screen of the sysop's own with words of its own under the title
// keeps them.
TEST_F(BattingOrder, ASysopsOwnSubtitleStands) {
  WriteFileBytes("BO.ANS", "\x1b[0m\x1b[2J\x1b[2;21Hour own dugout\x1b[0m");
  EXPECT_EQ(RunEditor({"\x1b"}), -1);
  EXPECT_EQ(screen().Row(2), std::string(20, ' ') + "our own dugout");
}

// Memory and disk must both hold the new averages: the club is compared first as records and then
// as the bytes of the file.
TEST_F(BattingOrder, EscSavesTheClubWithAveragesBroughtUpToDate) {
  RunEditor({"\x1b"});
  EXPECT_EQ(dir_.saves(), 1);
  club::Club expected = Recomputed(CallersClub().userClub);
  EXPECT_EQ(data_.userClub, expected);
  EXPECT_EQ(dir_.Bytes(records::kTeamsFile), ExpectedTeams(expected));
  // The stale .25 of a batter without hits is kept, not zeroed.
  EXPECT_EQ(data_.userClub[4].battingAverage, 0.25f);
}

// Key 2 moves down to row 7, where Enter tags Bo Baker. Two more moves reach row 9, and the second
// Enter exchanges slots 2 and 4. The arrow stays on row 9 with the batter who moved there.
TEST_F(BattingOrder, EnterMoveEnterExchangesTwoBatters) {
  EXPECT_EQ(RunEditor({"2", "\r", "2", "2", "\r", "\x1b"}), -1);
  Screen& s = screen();
  EXPECT_EQ(s.Text(7, 6, 21), "   Di Dunn           ");
  EXPECT_EQ(s.Text(7, 27, 10), "2      1.0");
  EXPECT_EQ(s.Text(9, 6, 21), "-> Bo Baker          ");
  EXPECT_EQ(s.Text(9, 27, 10), "5       .0");

  club::Club expected = Recomputed(CallersClub().userClub);
  // The swap follows the recomputation because each average travels with its batter.
  std::swap(expected[1], expected[3]);
  EXPECT_EQ(dir_.Bytes(records::kTeamsFile), ExpectedTeams(expected));
  EXPECT_EQ(dir_.saves(), 1);
}

TEST_F(BattingOrder, EnterTwiceOnOneRowLeavesTheOrder) {
  RunEditor({"\r", "\r", "\x1b"});
  // Column 8 holds the tag mark, so the blank after the arrow shows that the second Enter cleared
  // the tag.
  EXPECT_EQ(screen().Text(6, 6, 10), "-> Al Able");
  EXPECT_EQ(dir_.Bytes(records::kTeamsFile),
            ExpectedTeams(Recomputed(CallersClub().userClub)));
}

// The 8 on the top row rings once. Eight moves then reach row 14 and the ninth rings again. The
// blank and the x neither ring nor move the arrow.
TEST_F(BattingOrder, BellAtTheTopAndBottomRows) {
  std::vector<std::string> keys = {"8"};
  for (int i = 0; i < 8; ++i) keys.push_back("2");
  keys.push_back("2");
  keys.push_back(" ");
  keys.push_back("x");
  keys.push_back("\x1b");
  RunEditor(keys);
  EXPECT_EQ(Bells(), 2);
  Screen& s = screen();
  EXPECT_EQ(s.Text(14, 6, 2), "->");
  for (int row = 6; row <= 13; ++row) EXPECT_EQ(s.Text(row, 6, 2), "  ") << "row " << row;
  EXPECT_EQ(ColourName(s.At(14, 6)), "bright yellow on blue");
}

// A cursor key moves the arrow as 2 and 8 do; ESC alone still leaves.
TEST_F(BattingOrder, RemoteCursorKeysMoveTheArrow) {
  EXPECT_EQ(RunEditor({"\x1b[B", "\x1bOB", "\x1b[A", "\x1b"}), -1);
  EXPECT_EQ(dir_.saves(), 1);
  EXPECT_EQ(screen().Text(6, 6, 2), "  ");
  EXPECT_EQ(screen().Text(7, 6, 2), "->");
}

// A row redrawn after an exchange covers every character the longer
// batter's row had left there.
TEST_F(BattingOrder, RedrawnRowLeavesNoFiguresBehind) {
  // This changes only the club in memory, after dir_ was built, so the test looks at the screen
  // and not at the file.
  data_.userClub[0] = MakeBatter("Long Figures", 10, 0, 12, 10, 100);
  RunEditor({"\r", "2", "\r", "\x1b"});
  Screen& s = screen();
  // Two-digit doubles and home runs push the later figures right: the home runs start at column 67
  // and the 100 at column 75.
  EXPECT_EQ(s.Text(7, 59, 19), "12      10      100");
  // The new 0 stands in column 73, and the blanks after it must cover columns 75 to 77, where the
  // 100 had been.
  EXPECT_EQ(s.Text(6, 73, 6), "0     ");
  EXPECT_EQ(s.Text(6, 9, 8), "Bo Baker");
}

// One expected row of the panel, whose text starts in column 16 and is 49 characters wide,
// trailing blanks included.
struct HelpLine {
  int row;
  std::string text;
};

// A rule in the frame's lines and colours, joined to both its edges.
std::string Rule() {
  std::string line = "├";
  for (int i = 0; i < 50; ++i) line += "─";
  return line + "┤";
}

const std::vector<HelpLine> kPageOne = {
    {8, " BA is the players' Batting average              "},
    {9, Rule()},
    {10, " TH is Type of Hitter. There are 7 different     "},
    {11, " hitter types in the game numbered 1-7.          "},
    {12, " Type 1 ───» SuperStar hits for power and average"},
    {13, " Type 2 ───» Hits for power - lower average      "},
    {14, " Type 3 ───» Hits for high average - little power"},
    {15, " Type 4 ───» Some power - lower average          "},
    {16, " Type 5 ───» Average skills                      "},
    {17, " Type 6 ───» Everyday player so-so               "},
    {18, " Type 7 ───» Weak hitter                         "},
};

const std::vector<HelpLine> kPageTwo = {
    {8, " S is the players' speed                         "},
    {9, " A speed value of 1 = FAST                       "},
    {10, " A speed value of 2 = AVERAGE                    "},
    {11, Rule()},
    {12, " DO is the number of Doubles                     "},
    {13, " HR the number of Home Runs                      "},
    {14, " RBI the number of Runs Batted In                "},
    {15, std::string(49, ' ')},
    {16, " Use the Numeric keypad and <ENTER> to tag       "},
    {17, " players.                                        "},
    {18, std::string(49, ' ')},
};

// The frame is drawn in its own colours over the bold table.
void ExpectPage(Screen& s, const std::vector<HelpLine>& page) {
  EXPECT_EQ(s.Text(7, 15, 52), "┌" + [] {
    std::string line;
    for (int i = 0; i < 50; ++i) line += "─";
    return line;
  }() + "┐");
  EXPECT_EQ(s.Text(12, 15, 1), "│");
  EXPECT_EQ(ColourName(s.At(7, 15)), "green on white");
  for (const HelpLine& line : page) {
    const bool rule = line.text.starts_with("├");
    if (rule) {
      EXPECT_EQ(s.Text(line.row, 15, 52), line.text) << "row " << line.row;
      EXPECT_EQ(ColourName(s.At(line.row, 17)), "green on white") << "row " << line.row;
      continue;
    }
    EXPECT_EQ(s.Text(line.row, 15, 1) + s.Text(line.row, 66, 1), "││") << "row " << line.row;
    EXPECT_EQ(s.Text(line.row, 16, 49), line.text) << "row " << line.row;
    // A blank row shows only its white.
    if (line.text.find_first_not_of(' ') == std::string::npos) {
      EXPECT_EQ(s.At(line.row, 17).bg, 7) << "row " << line.row;
    } else {
      EXPECT_EQ(ColourName(s.At(line.row, 17)), "blue on white") << "row " << line.row;
    }
  }
}

// The caller hangs up while a page waits for its key, so the screen holds
// that page.
TEST_F(BattingOrder, HelpPageOne) {
  RunEditor({"I"}, true);
  ExpectPage(screen(), kPageOne);
  // The arrow of the first row is gone while the help is up, so the table does not show beside the
  // panel.
  EXPECT_EQ(screen().Text(6, 6, 2), "  ");
}

TEST_F(BattingOrder, HelpPageTwo) {
  // Lower-case i opens the help like the capital, and the x turns to page two, where the hang-up
  // catches it.
  RunEditor({"i", "x"}, true);
  ExpectPage(screen(), kPageTwo);
}

TEST(LineupHelp, ReturnsAfterTheSecondKey) {
  TestCall call;
  call.Start(RemoteCaller());
  call.caller.Type("a").Type("b");
  EXPECT_EQ(call.Run([](door::Door& door) { roster::ShowLineupHelp(door); }), -1);
  // Both keys must have been used: the first turns the page and the second leaves the help.
  EXPECT_TRUE(call.caller.scriptDone());
}

// The panel sets its own colours: a bright write before it (the roster's
// bold yellow) leaves nothing in the frame or the texts.
TEST(LineupHelp, DrawsInItsOwnColoursAfterAnyWrite) {
  TestCall call;
  call.Start(RemoteCaller());
  call.caller.Type("a").Type("b");
  call.Run([](door::Door& door) {
    // Bold, yellow and a red background differ from the panel's own colours, so any attribute the
    // panel failed to reset would show below.
    door.DoorPrint("\x1b[1m\x1b[33m\x1b[41m");
    roster::ShowLineupHelp(door);
  });
  const Screen& s = call.screen();
  // The four points are the top left corner, the top edge, the left side and the bottom right
  // corner.
  for (auto [row, col] : {std::pair{7, 15}, {7, 40}, {12, 15}, {19, 66}}) {
    EXPECT_EQ(ColourName(s.At(row, col)), "green on white") << s.Describe(row, col, 1);
  }
  EXPECT_EQ(s.Describe(8, 17, 2), "row 8 col 17: 'S ' blue on white");
}

TEST_F(BattingOrder, AfterTheHelpTheTableIsDrawnAgain) {
  // The arrow is on row 8 when the help opens, but the redrawn table has it on row 6 again. Two
  // keys pass through the help, and only the Esc saves.
  RunEditor({"2", "2", "I", "x", "y", "\x1b"});
  Screen& s = screen();
  EXPECT_EQ(s.Text(1, 1, 14), "BO TEST SCREEN");
  EXPECT_EQ(s.Text(6, 6, 10), "-> Al Able");
  EXPECT_EQ(s.Text(8, 6, 2), "  ");
  EXPECT_EQ(s.Text(12, 9, 8), "Gus Gray");
  EXPECT_EQ(dir_.saves(), 1);
}

TEST_F(BattingOrder, TagMadeBeforeTheHelpSurvivesIt) {
  // Bo Baker is tagged on row 7 before the help. Afterwards the arrow starts from row 6, so two
  // moves bring it to row 8 and Enter exchanges slots 2 and 3.
  RunEditor({"2", "\r", "I", "x", "y", "2", "2", "\r", "\x1b"});
  EXPECT_EQ(screen().Text(7, 8, 1), " ");
  club::Club expected = Recomputed(CallersClub().userClub);
  std::swap(expected[1], expected[2]);
  EXPECT_EQ(dir_.Bytes(records::kTeamsFile), ExpectedTeams(expected));
}

TEST_F(BattingOrder, TagIsShownAgainAfterTheHelp) {
  // The call ends by hang-up with the exchange still open, so the tag is on the screen to be read.
  RunEditor({"2", "\r", "I", "x", "y"}, true);
  EXPECT_EQ(screen().Text(7, 6, 3), "  *");
  EXPECT_EQ(screen().Text(6, 6, 2), "->");
}

}  // namespace
}  // namespace testing_support

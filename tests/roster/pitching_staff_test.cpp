// The pitching-staff screen as the caller sees it, and the staff it saves
// to PITCHERS.DAT.
#include "roster/pitching_staff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/club_game_dir.h"
#include "tests/support/test_call.h"

namespace testing_support {
namespace {

// A pitcher whose fourteen figures are told apart by their digits.
records::PitcherRecord MakePitcher(const std::string& name, int16_t base, float era) {
  records::PitcherRecord p;
  p.name.Set(name);
  // The list follows the order of the screen, with complete games before shutouts, and leaves out
  // the era. From base 1 the wins are 1, the losses 2 and so on; the tenth figure, strikeouts,
  // wraps to 0.
  int16_t* figures[] = {&p.wins,        &p.losses,          &p.endurance,
                        &p.av,          &p.cnt,             &p.inningsPitched,
                        &p.hitsAllowed, &p.walksAllowed,    &p.runsAllowed,
                        &p.strikeouts,  &p.homeRunsAllowed, &p.completeGames,
                        &p.shutouts};
  for (int16_t* f : figures) *f = static_cast<int16_t>(base++ % 10);
  // These three fields have no column on the screen. Non-zero values make a save that drops them
  // show in the file.
  p.roleCode = 7;
  p.staffCode = 8;
  p.reserved32 = 9;
  p.era = era;
  return p;
}

club::ClubData OtherClub() {
  club::ClubData other;
  for (int k = 0; k < club::kClubSize; ++k) {
    other.userClub[k].name.Set("Other Bat " + std::to_string(k + 1));
    other.userStaff[k] = MakePitcher("Other Arm " + std::to_string(k + 1), 0, 2.5f);
  }
  return other;
}

// Each pitcher's figures start one higher than those of the slot above, so an exchanged row can be
// told by its numbers as well as its name.
club::ClubData CallersClub() {
  const float eras[] = {3.5f, 0.0f, 1.0f, 2.25f, 0.5f, 4.0f, 0.125f, 5.75f, 6.0f};
  club::ClubData data;
  for (int k = 0; k < club::kClubSize; ++k) {
    data.userClub[k].name.Set("Bat " + std::to_string(k + 1));
    data.userStaff[k] = MakePitcher("Arm " + std::to_string(k + 1),
                                    static_cast<int16_t>(k), eras[k]);
  }
  return data;
}

class PitchingStaff : public ::testing::Test {
 protected:
  PitchingStaff() : other_(OtherClub()), data_(CallersClub()), dir_(other_, data_) {
    call_.Start(RemoteCaller(kClubCaller));
    teamsBefore_ = dir_.Bytes(records::kTeamsFile);
  }
  // `kept`: the board keeps pitching figures.
  int RunScreen(const std::vector<std::string>& keys, bool hangUp = false, bool kept = true) {
    for (const std::string& k : keys) call_.caller.Type(k, Seconds(0.5));
    if (hangUp) call_.caller.HangUp(Seconds(0.5));
    return call_.Run([&](door::Door& door) {
      roster::PitchingStaffScreen(door, data_.userStaff, dir_.Save(), kept);
    });
  }
  std::string ExpectedPitchers(const club::Staff& ours) const {
    return Encoded(other_.userStaff) + Encoded(ours);
  }
  Screen& screen() { return call_.screen(); }

  // Both clubs must be declared before dir_, which is constructed from them.
  club::ClubData other_;
  club::ClubData data_;
  ClubGameDir dir_;
  TestCall call_;
  std::string teamsBefore_;
};

// A text as CenterText places it on an 80-column row.
std::string Centred(std::string text) {
  std::string row((80 - text.size()) / 2, ' ');
  row += text;
  row.resize(80, ' ');
  return row;
}

constexpr const char* kHeading = "Ws Ls End Av Cnt IP  HA  WA Rs  K's HR ERA  CG ShO";

TEST_F(PitchingStaff, FiguresStandUnderTheirHeadings) {
  EXPECT_EQ(RunScreen({"\x1b"}), -1);
  Screen& s = screen();
  EXPECT_EQ(s.Text(1, 1, 14), "BO TEST SCREEN");
  EXPECT_EQ(s.Text(4, 27, 50), kHeading);
  // In the colours of the screen file's own heading, whatever came before.
  EXPECT_EQ(ColourName(s.At(4, 27)), "bright cyan on blue");
  EXPECT_EQ(s.Describe(6, 6, 21), "row 6 col 6: '-> Arm 1             ' bright yellow on blue");
  // Slot 2 has figures 1, 2, 3 ... in screen order (CG before ShO).
  struct Column {
    const char* heading;
    int col;
    const char* value;
  } columns[] = {
      {"Ws", 27, "1"},  {"Ls", 30, "2"},  {"End", 33, "3"}, {"Av", 37, "4"},
      {"Cnt", 40, "5"}, {"IP", 44, "6"},  {"HA", 48, "7"},  {"WA", 52, "8"},
      {"Rs", 55, "9"},  {"K's", 59, "0"}, {"HR", 63, "1"},  {"CG", 71, "2"},
      {"ShO", 74, "3"},
  };
  for (const Column& c : columns) {
    EXPECT_EQ(s.Text(4, c.col, static_cast<int>(std::string(c.heading).size())), c.heading);
    EXPECT_EQ(s.Text(7, c.col, 1), c.value) << c.heading << ": " << s.Describe(7, 1, 80);
  }
  EXPECT_EQ(s.Text(7, 27, 48), "1  2  3   4  5   6   7   8  9   0   1 13.50 2  3");
  EXPECT_EQ(ColourName(s.At(7, 74)), "bright yellow on blue");
}

// Worked out from the runs and innings, whatever the stored ERA says;
// a pitcher without innings has none.
TEST_F(PitchingStaff, EraIsRunsTimesNineOverInningsOneColumnLeftOfItsHeading) {
  RunScreen({"\x1b"});
  EXPECT_EQ(screen().Text(4, 66, 3), "ERA");
  // Innings 5, 6, 7, 8, 9, 0, 1, 2, 3 and runs 8, 9, 0, 1, ... 6.
  const char* eraTexts[] = {"14.40", "13.50", " 0.00", " 1.12", " 2.00",
                            " -.--", "36.00", "22.50", "18.00"};
  for (int slot = 1; slot <= 9; ++slot) {
    EXPECT_EQ(screen().Text(slot + 5, 65, 5), eraTexts[slot - 1]) << "slot " << slot;
  }
}

// Where the board keeps no pitching figures, the columns say so rather
// than show figures of a time it did (or zeros that look like figures);
// the ratings stay.
TEST_F(PitchingStaff, WithoutPitchingTheFigureColumnsAreMarkedNotKept) {
  RunScreen({"\x1b"}, false, false);
  Screen& s = screen();
  EXPECT_EQ(s.Text(4, 27, 50), kHeading);
  EXPECT_EQ(s.Text(7, 27, 48), "-  -  3   4  5   -   -   -  -   -   -   -   -  -");
  EXPECT_EQ(s.Text(23, 1, 80), Centred(roster::kFiguresNotKeptText));
  EXPECT_EQ(dir_.Bytes(records::kPitchersFile), ExpectedPitchers(CallersClub().userStaff));
}

// The note under the table names the next starter; the starter's mark
// moves with its pitcher, on the screen and on disk.
TEST_F(PitchingStaff, TheNextStarterFollowsTheMarkThroughAnExchange) {
  for (records::PitcherRecord& p : data_.userStaff) p.reserved32 = 0;
  data_.userStaff[1].reserved32 = 1;  // Arm 2 started the last game
  // Arm 2 and Arm 6 change places: the marked pitcher stands in slot 6.
  EXPECT_EQ(RunScreen({"2", "\r", "2", "2", "2", "2", "\r", "\x1b"}), -1);
  club::Staff expected = data_.userStaff;
  EXPECT_EQ(expected[5].name.Trimmed(), "Arm 2");
  EXPECT_EQ(expected[5].reserved32, 1);
  const std::string& r = call_.caller.received();
  EXPECT_NE(r.find("Next to start: Arm 3 (slot 3)"), std::string::npos);
  EXPECT_EQ(screen().Text(23, 1, 80), Centred("Next to start: Arm 1 (slot 1)"));
  EXPECT_EQ(ColourName(screen().At(23, 26)), "bright cyan on black");
  // The rows the exchange drew again keep the table's colours.
  EXPECT_EQ(screen().Describe(11, 9, 5), "row 11 col 9: 'Arm 2' bright yellow on blue");
  EXPECT_EQ(screen().Describe(7, 9, 5), "row 7 col 9: 'Arm 6' bright yellow on blue");
  EXPECT_EQ(dir_.Bytes(records::kPitchersFile), ExpectedPitchers(expected));
}

TEST_F(PitchingStaff, ExchangeOfTwoPitchersIsSaved) {
  // Enter tags slot 1, three moves reach row 9, and the second Enter exchanges slots 1 and 4. Row
  // 6 then begins with wins 3 and losses 4, which belong to Arm 4.
  EXPECT_EQ(RunScreen({"\r", "2", "2", "2", "\r", "\x1b"}), -1);
  Screen& s = screen();
  EXPECT_EQ(s.Text(6, 6, 10), "   Arm 4  ");
  EXPECT_EQ(s.Text(6, 27, 4), "3  4");
  EXPECT_EQ(s.Text(9, 6, 10), "-> Arm 1  ");
  EXPECT_EQ(s.Text(9, 27, 4), "0  1");

  club::Staff expected = CallersClub().userStaff;
  std::swap(expected[0], expected[3]);
  EXPECT_EQ(dir_.Bytes(records::kPitchersFile), ExpectedPitchers(expected));
  // The staff screen must write only the pitchers' file.
  EXPECT_EQ(dir_.Bytes(records::kTeamsFile), teamsBefore_);
  EXPECT_EQ(dir_.saves(), 1);
}

TEST_F(PitchingStaff, EscSavesTheStaffUnchangedAndEdgesRingTheBell) {
  // The 8 rings at the top row. The two Enters tag and untag slot 1, so the moves that follow
  // carry no exchange with them. Of the nine moves down, eight reach row 14 and the last rings.
  std::vector<std::string> keys = {"8", "\r", "\r"};
  for (int i = 0; i < 9; ++i) keys.push_back("2");
  keys.push_back("\x1b");
  RunScreen(keys);
  const std::string& r = call_.caller.received();
  EXPECT_EQ(std::count(r.begin(), r.end(), '\a'), 2);
  EXPECT_EQ(screen().Text(14, 6, 2), "->");
  // Three blanks show that neither the arrow nor a tag mark is left on the first row.
  EXPECT_EQ(screen().Text(6, 6, 3), "   ");
  EXPECT_EQ(dir_.Bytes(records::kPitchersFile), ExpectedPitchers(CallersClub().userStaff));
  EXPECT_EQ(dir_.saves(), 1);
}

// The staff has a help and a title of its own, not the batters'.
TEST_F(PitchingStaff, HelpExplainsThePitchersColumnsUnderItsOwnTitle) {
  RunScreen({"i"}, true);
  Screen& s = screen();
  EXPECT_EQ(s.Describe(3, 6, 14), "row 3 col 6: '╡ YOUR STAFF ╞' cyan on blue");
  EXPECT_EQ(s.Describe(2, 21, 43), "row 2 col 21: 'your pitching staff, two pitchers at a time' cyan on black");
  EXPECT_EQ(ColourName(s.At(3, 8)), "bright white on blue");
  EXPECT_EQ(s.Text(8, 16, 49), " Ws and Ls are the pitcher's Wins and Losses     ");
  EXPECT_EQ(s.Text(12, 16, 49), " IP the number of Innings Pitched                ");
  EXPECT_EQ(s.Text(15, 16, 49), " ERA is his Earned Run Average                   ");
  EXPECT_EQ(ColourName(s.At(15, 18)), "blue on white");
  EXPECT_FALSE(s.Contains("Batting average"));
  EXPECT_EQ(s.Text(6, 6, 2), "  ");
}

TEST_F(PitchingStaff, AfterTheHelpTheStaffIsDrawnAgain) {
  // The arrow stands on row 7 when the help opens and on row 6 when the table returns. The
  // exchange is therefore between slots 1 and 2; had the arrow stayed, slots 2 and 3 would have
  // changed places.
  RunScreen({"2", "I", "x", "y", "\r", "2", "\r", "\x1b"});
  Screen& s = screen();
  EXPECT_EQ(s.Text(4, 27, 50), kHeading);
  EXPECT_EQ(s.Text(6, 6, 10), "   Arm 2  ");
  EXPECT_EQ(s.Text(7, 6, 10), "-> Arm 1  ");
  // Nothing of the help panel is left beside the table.
  EXPECT_EQ(s.Text(16, 16, 20), std::string(20, ' '));
  club::Staff expected = CallersClub().userStaff;
  std::swap(expected[0], expected[1]);
  EXPECT_EQ(dir_.Bytes(records::kPitchersFile), ExpectedPitchers(expected));
}

}  // namespace
}  // namespace testing_support

// The field screen's drawing steps as the caller sees them: club names,
// batter panel, count, fielders and runners, scoreboard cells and banner,
// play messages for their 18 ticks, the game-over line, the rain-out box
// and the hitter-type error.
#include "game_screens/field_display.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "door/exit_status.h"

#include "game_screens/screen_output.h"
#include "tests/game_screens/screen_fixture.h"

namespace testing_support {
namespace {

using game::FieldDisplay;
using game::Play;

// Each Draw builds a new FieldDisplay, so whatever the view itself remembers ends with that Draw,
// while what was drawn stays on the caller's screen for the next Draw of the same call. Several
// tests below build on that.
class FieldDisplayTest : public ScreenTest {
 protected:
  // Runs `body` on a field display for the current call; the call's exit
  // status, or -1 when the body returned.
  int Draw(const std::function<void(FieldDisplay&)>& body,
           std::string_view callerName = "Joe Caller") {
    return call().Run([&](door::Door& d) {
      FieldDisplay view(d, callerName, hook());
      body(view);
    });
  }
};

// Takes a string and not a char because a line-drawing character such as "─" is three bytes in
// UTF-8, which std::string(n, c) could not repeat.
std::string Repeat(std::string_view piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

TEST_F(FieldDisplayTest, FieldScreenFromItsFileOrTheNotice) {
  // A field screen of the sysop's own, without the top bar's place, is
  // shown as he drew it.
  Draw([](FieldDisplay& view) { view.ShowField(); });
  EXPECT_EQ(screen().Row(1), "DIAMOND fixture");

  // Ours names who plays in its top bar.
  std::ifstream shipped(std::string(BALLGAME_SOURCE_DIR) + "/art/DIAMOND.ANS", std::ios::binary);
  // Read through a binary stream, so that no newline translation changes the art's bytes. The copy
  // replaces the fixture's own DIAMOND.ANS, and the next call draws from it.
  WriteFileBytes(dir_ / "DIAMOND.ANS", std::string(std::istreambuf_iterator<char>(shipped), {}));
  StartCall(RemoteCaller());
  Draw([](FieldDisplay& view) { view.ShowField(); });
  EXPECT_EQ(screen().Describe(1, 21, 29), "row 1 col 21: 'Byte Bombers at your ballpark' black on cyan");

  std::filesystem::remove(dir_ / "DIAMOND.ANS");
  StartCall(RemoteCaller());
  // -1 means that the body returned: a missing field screen gives a notice and the call goes on.
  EXPECT_EQ(Draw([](FieldDisplay& view) { view.ShowField(); }), -1);
  EXPECT_TRUE(screen().Contains("Data file not found."));
}

// A top bar too long for its place is cut between words, unless the last
// blank would leave less than half of it.
TEST_F(FieldDisplayTest, ALongTopBarIsCutBetweenWordsWhereThatKeepsHalf) {
  std::ifstream shipped(std::string(BALLGAME_SOURCE_DIR) + "/art/DIAMOND.ANS", std::ios::binary);
  WriteFileBytes(dir_ / "DIAMOND.ANS", std::string(std::istreambuf_iterator<char>(shipped), {}));
  // The place holds 30 characters. The first text cut there ends in "Bulleti", and going back to
  // the last blank leaves 22, more than half. In the second the last blank would leave just the 6
  // of "Ann of", so it is cut in the middle of the word at 30.
  const struct {
    const char* topBar;
    const char* shown;
  } cases[] = {
      {"Ann Other of Night Owl Bulletin Board", "Ann Other of Night Owl"},
      {"Ann of Averyveryverylongboardname", "Ann of Averyveryverylongboardn"},
  };
  for (const auto& c : cases) {
    StartCall(RemoteCaller());
    call().Run([&](door::Door& d) {
      // Built here and not through Draw, which has no way to pass a top bar.
      FieldDisplay view(d, "Joe Caller", hook(), "Ann", c.topBar);
      view.ShowField();
    });
    const std::string row = screen().Row(1);
    // The blank on either side is part of the search, so a text cut too late fails as surely as
    // one cut too early.
    EXPECT_NE(row.find(std::string(" ") + c.shown + " "), std::string::npos) << row;
  }
}

// The start column is 41 less the characters shown: "Joe Caller" has 10 and starts in 31. Names
// are trimmed and cut to 15 characters; a blank left at the cut goes too, which makes
// "Abcdefghijklmn" 14 long and starts it in 27.
TEST_F(FieldDisplayTest, ClubNamesEndInColumn40) {
  struct Case {
    const char* callerName;
    int col;
    const char* shown;
  } cases[] = {
      {"Joe Caller", 31, "Joe Caller"},
      {"Bob", 38, "Bob"},
      {"  Al  ", 39, "Al"},
      {"Abcdefghijklmnopqrst", 26, "Abcdefghijklmno"},
      {"Abcdefghijklmn  rst", 27, "Abcdefghijklmn"},  // cut, then trimmed
      // A UTF-8 name from a Linux board: 15 characters, not 15 bytes.
      {"J\xc3\xbcrgen M\xc3\xbcllerstr\xc3\xb6m", 26, "Jürgen Müllerst"},
      // Code page 437 letters, bytes 128 to 159 among them.
      {"M\x81ller \x8e\x94", 32, "Müller Äö"},
  };
  for (const Case& c : cases) {
    StartCall(RemoteCaller());
    Draw([](FieldDisplay& view) { view.ShowClubNames(); }, c.callerName);
    std::string shown = c.shown;
    // Counts screen cells, not bytes: UTF-8 continuation bytes have the top bits 10 and are
    // skipped, so "Jürgen Müllerst" is 17 bytes but 15 cells.
    const int cells = static_cast<int>(
        std::count_if(shown.begin(), shown.end(), [](char b) { return (b & 0xC0) != 0x80; }));
    EXPECT_EQ(screen().Describe(7, c.col, cells),
              "row 7 col " + std::to_string(c.col) + ": '" + shown + "' bright yellow on blue");
    // Blanks in the columns before and after the name show that nothing longer was written around
    // the expected text.
    EXPECT_EQ(screen().Text(7, c.col - 1, 1), " ") << c.callerName;
    EXPECT_EQ(screen().Text(7, 41, 1), " ") << c.callerName;
    EXPECT_EQ(screen().Describe(5, 29, 12), "row 5 col 29: 'Byte Bombers' bright yellow on blue");
  }
}

// To a UTF-8 caller a name's letters are letters, whichever way the board
// stored it: bytes 128 to 159 of code page 437 are no C1 controls there.
TEST_F(FieldDisplayTest, NamesShowTheirLettersToAUtf8Caller) {
  // The same name in both encodings, first code page 437 and then UTF-8; the caller must see the
  // same letters for either.
  for (const char* name : {"M\x81ller \x8e\x94", "M\xc3\xbcller \xc3\x84\xc3\xb6"}) {
    StartCall(RemoteCaller());
    // Both ends have to be set: the simulated screen reads its bytes as UTF-8, and the door is
    // told to send them so. With just one of the two the letters would not match.
    call().caller.screen().SetKind(TerminalKind::kUtf8);
    door().SetTerminalChoice(door::TerminalChoice::kUtf8);
    Draw([](FieldDisplay& view) { view.ShowClubNames(); }, name);
    // Nine letters and blanks ending in column 40 start in 32, so the text read from 31 begins
    // with an empty cell.
    EXPECT_EQ(screen().Text(7, 31, 10), " Müller Äö") << name;
    EXPECT_FALSE(screen().Contains("?")) << name;
  }
}

TEST_F(FieldDisplayTest, BatterPanelShowsTheRecordAsItStands) {
  game::Batter batter;
  std::string_view name = "Sam Slugger       ";
  // std::copy checks no length, so this text must not be longer than batter.name. Its blanks pad
  // it to the 18 columns read back from row 4.
  std::copy(name.begin(), name.end(), batter.name.begin());
  batter.hitterType = 3;
  batter.speed = 1;
  batter.singles = 1;
  batter.triples = 1;  // counted in the average, not shown
  batter.atBats = 7;
  batter.runsBattedIn = 4;
  // Assigned by hand, as nothing here recomputes it: one single and one triple in 7 at-bats.
  // 0.2857143 appears as .285, cut and not rounded.
  batter.battingAverage = 2.0f / 7.0f;
  Draw([&](FieldDisplay& view) {
    // A longer figure first: the blanks after each figure take it away.
    game::Batter before = batter;
    before.atBats = 123;
    before.runsBattedIn = 45;
    view.ShowBatter(before, 1, false);
    view.ShowBatter(batter, 1, false);
  });
  Screen& s = screen();
  EXPECT_EQ(s.Describe(4, 4, 18), "row 4 col 4: 'Sam Slugger       ' bright yellow on blue");
  struct Line {
    int row, col;
    const char* text;
  } lines[] = {{5, 19, ".285 "}, {6, 20, "7   "}, {7, 20, "3"},  {8, 20, "1"},
               {9, 20, "1  "},   {10, 20, "0  "}, {11, 20, "0  "}, {12, 20, "4   "}};
  // The expected texts include their trailing blanks, so a digit left over from 123 or 45 in the
  // first drawing would fail here. The triple shows up nowhere: the rows for doubles and home runs
  // both read 0.
  for (const Line& line : lines) {
    EXPECT_EQ(s.Text(line.row, line.col, static_cast<int>(std::string_view(line.text).size())),
              line.text)
        << "row " << line.row;
    EXPECT_EQ(ColourName(s.At(line.row, line.col)), "bright yellow on blue") << line.row;
  }
  // The panel must end by going back to white on black, or whatever is printed next would take on
  // its colours.
  EXPECT_TRUE(call().caller.received().ends_with("\x1b[37m\x1b[40m"));
}

TEST_F(FieldDisplayTest, CountInBrightWhiteOnBlue) {
  Draw([](FieldDisplay& view) {
    // Three different numbers, so that two arguments exchanged on their way to rows 15, 16 and 17
    // would be noticed.
    view.ShowCount(3, 2, 1);
  });
  EXPECT_EQ(screen().Describe(15, 15, 1), "row 15 col 15: '3' bright white on blue");
  EXPECT_EQ(screen().Describe(16, 15, 1), "row 16 col 15: '2' bright white on blue");
  EXPECT_EQ(screen().Describe(17, 15, 1), "row 17 col 15: '1' bright white on blue");
  EXPECT_TRUE(call().caller.received().ends_with("\x1b[0m"));
}

// With the computer at bat the caller's club is in the field and drawn in red; otherwise the
// fielders are blue. Seven of the nine stand on grass, and the other two keep the white or black
// background of their own spots.
TEST_F(FieldDisplayTest, FieldersTakeTheColourOfTheClubInTheField) {
  struct Case {
    bool computerAtBat;
    const char* grass;
    const char* onWhite;
    const char* onBlack;
  } cases[] = {
      {true, "red on green", "red on white", "red on black"},
      {false, "blue on green", "blue on white", "blue on black"},
  };
  const int grass[][2] = {{14, 47}, {12, 59}, {14, 70}, {16, 63}, {17, 65}, {17, 52}, {16, 56}};
  for (const Case& c : cases) {
    StartCall(RemoteCaller());
    Draw([&](FieldDisplay& view) { view.DrawFielders(c.computerAtBat); });
    for (const auto& place : grass) {
      EXPECT_EQ(screen().Text(place[0], place[1], 1), "☻") << place[0] << "," << place[1];
      EXPECT_EQ(ColourName(screen().At(place[0], place[1])), c.grass)
          << place[0] << "," << place[1];
    }
    EXPECT_EQ(ColourName(screen().At(18, 59)), c.onWhite);
    EXPECT_EQ(ColourName(screen().At(21, 59)), c.onBlack);
    EXPECT_EQ(screen().Text(21, 59, 1), "☻");
  }
}

TEST_F(FieldDisplayTest, RunnersOnTheirBasesAndTheFieldClearedAtAChangeOfSides) {
  game::Bases bases;
  // The two occupied bases hold different values, 2 and 1, yet show the same figure: a base counts
  // as occupied when it is not zero.
  bases.at(1) = 2;
  bases.at(3) = 1;
  Draw([&](FieldDisplay& view) { view.DrawRunners(bases); });
  Screen& s = screen();
  EXPECT_EQ(s.Describe(18, 66, 1), "row 18 col 66: '☻' bright white on green");
  EXPECT_EQ(s.Text(16, 60, 1), " ");
  // An empty base must be a blank on green, colour 2, so that it blends into the grass.
  EXPECT_EQ(s.At(16, 60).bg, 2);
  EXPECT_EQ(s.Describe(18, 53, 1), "row 18 col 53: '☻' bright white on green");
  // DrawRunners leaves the cursor parked here and not beside the last runner.
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorCol(), 23);

  Draw([&](FieldDisplay& view) {
    // Fills second base as well, so that ClearField has a runner to take away from each of the
    // three bases.
    bases.at(2) = 2;
    view.DrawRunners(bases);
    view.ClearField(false);
  });
  // The last three places are the bases. Row 18, column 51 is not one of the squares DrawRunners
  // uses, but has to be empty after a change of sides too.
  const std::pair<int, int> cleared[] = {{18, 51}, {18, 66}, {16, 60}, {18, 53}};
  for (auto [row, col] : cleared) {
    EXPECT_EQ(s.Text(row, col, 1), " ") << row << "," << col;
    EXPECT_EQ(s.At(row, col).bg, 2) << row << "," << col;
  }
  // ClearField draws the fielders as well: its false gives the blue club, as DrawFielders(false)
  // does.
  EXPECT_EQ(ColourName(s.At(14, 47)), "blue on green");

  // The runners are put back first, since ClearField has just emptied the bases and there would be
  // nothing for EraseBaseMarkers to erase.
  Draw([&](FieldDisplay& view) {
    view.DrawRunners(bases);
    view.EraseBaseMarkers();
  });
  EXPECT_EQ(s.Text(18, 66, 1) + s.Text(16, 60, 1) + s.Text(18, 53, 1), "   ");
  EXPECT_EQ(s.At(16, 60).bg, 2);
}

// Whatever the caller's terminal, once the probe has asked it: every
// fielder and every runner is there to see, the art's blocks are blocks,
// and no replacement mark shows anywhere.
TEST_F(FieldDisplayTest, EveryFielderAndRunnerShowsOnEveryKindOfTerminal) {
  // 0xDB and 0xB0 are the full block and the light shade in code page 437. Sent unchanged to a
  // UTF-8 terminal they would be invalid bytes, so row 1 shows whether the art is converted.
  WriteFileBytes(dir_ / "DIAMOND.ANS", "\x1b[0m\x1b[2J\x1b[1;1H\xDB\xB0 DIAMOND\x1b[0m");
  struct Case {
    const char* what;
    TerminalKind kind;
    // False leaves the probe without a reply; the caller must then still get the round figures and
    // the white runners.
    bool answers;
    const char* figure;
    // The runners' colours: a square must not read as the bag beside it,
    // which is a white square.
    const char* runners;
  } cases[] = {
      {"code page 437 that draws control glyphs", TerminalKind::kCp437Glyphs, true, "☻",
       "bright white on green"},
      {"code page 437 that does not", TerminalKind::kCp437Plain, true, "■",
       "bright yellow on green"},
      {"UTF-8", TerminalKind::kUtf8, true, "☻", "bright white on green"},
      {"a terminal that answers nothing", TerminalKind::kCp437Glyphs, false, "☻",
       "bright white on green"},
  };
  // The nine fielders followed by the three bases.
  const int places[][2] = {{14, 47}, {12, 59}, {14, 70}, {16, 63}, {17, 65}, {17, 52},
                           {16, 56}, {18, 59}, {21, 59}, {18, 66}, {16, 60}, {18, 53}};
  for (const Case& c : cases) {
    StartCall(RemoteCaller());
    call().caller.screen().SetKind(c.kind);
    // Has to be arranged before Draw, because the probe inside it waits for this answer.
    if (c.answers) call().caller.AnswerAs(c.kind);
    game::Bases bases;
    bases.at(1) = bases.at(2) = bases.at(3) = 1;
    Draw([&](FieldDisplay& view) {
      // The probe goes first: the figure and the runners' colour depend on what it learns, and
      // anything drawn before it could not follow the answer.
      door().ProbeTerminal();
      view.ShowField();
      view.DrawFielders(true);
      view.DrawRunners(bases);
    });
    for (const auto& place : places) {
      EXPECT_EQ(screen().Text(place[0], place[1], 1), c.figure)
          << c.what << " at " << place[0] << "," << place[1];
    }
    for (auto [row, col] : {std::pair{18, 66}, {16, 60}, {18, 53}}) {
      EXPECT_EQ(ColourName(screen().At(row, col)), c.runners) << c.what << " at " << row << "," << col;
    }
    EXPECT_EQ(screen().Text(1, 1, 10), "█░ DIAMOND") << c.what;
    EXPECT_FALSE(screen().Contains("\uFFFD")) << c.what;
    EXPECT_EQ(screen().Row(10), "") << c.what << ": the probe leaves nothing";
  }
}

TEST_F(FieldDisplayTest, ScoreboardCellsTotalsAndTheExtraInningsBanner) {
  using game::InningState;
  Screen& s = screen();
  // Under way, a half-inning's runs and hits join the batting club's totals.
  Draw([](FieldDisplay& view) {
    // The fields in order: half-inning counted from 0, its runs, both clubs' runs, both clubs'
    // hits, its hits, its state. Under way, the totals do not yet contain the half: 0 + 2 runs and
    // 0 + 3 hits show as 2 and 3.
    view.UpdateScoreboard({0, 2, 0, 0, 0, 0, 3, InningState::kUnderWay});  // top of the 1st
    // An odd number is the bottom half, on row 7. A scoreless half under way leaves its cell
    // blank, while its hit already shows: 0 + 1.
    view.UpdateScoreboard({1, 0, 2, 0, 3, 0, 1, InningState::kUnderWay});  // a hit, no run
  });
  EXPECT_EQ(s.Text(5, 44, 1) + s.Text(5, 72, 1) + s.Text(5, 77, 1), "223");
  EXPECT_EQ(s.Text(7, 44, 1) + s.Text(7, 72, 1) + s.Text(7, 77, 1), " 01")
      << "no run, no cell yet";
  Draw([](FieldDisplay& view) {
    // Once counted, the totals already contain the half, so 3 runs and 4 hits are shown as given;
    // adding the half again would show 6 and 8.
    view.UpdateScoreboard({0, 3, 3, 0, 4, 0, 4, InningState::kCounted});    // the top done
    view.UpdateScoreboard({3, 0, 3, 1, 4, 2, 0, InningState::kCounted});    // the 2nd, scoreless
    // Half 17 is the bottom of the 9th. Cells are three columns apart from column 44, so 17 / 2 =
    // 8 gives 44 + 24 = 68. Two digits fill 68 and 69.
    view.UpdateScoreboard({17, 12, 3, 13, 4, 15, 6, InningState::kCounted});  // the 9th
  });
  EXPECT_EQ(s.Describe(5, 44, 1), "row 5 col 44: '3' bright yellow on blue");
  EXPECT_EQ(s.Describe(7, 47, 1), "row 7 col 47: '0' bright yellow on blue");
  EXPECT_EQ(s.Text(7, 68, 2), "12");
  // The hits stand right-aligned in columns 76 and 77, clear of the edge.
  EXPECT_EQ(s.Text(5, 72, 1) + s.Text(7, 72, 2) + s.Text(5, 76, 2) + s.Text(7, 76, 2), "313 415");
  EXPECT_EQ(s.Text(7, 78, 1), " ");
  EXPECT_EQ(ColourName(s.At(7, 77)), "bright yellow on blue");
  EXPECT_FALSE(s.Contains("Extra"));

  // Half 19 is the bottom of the 10th, which has no cell of its own: the banner appears and the
  // totals turn green. The half's hits and state are left to their defaults.
  Draw([](FieldDisplay& view) { view.UpdateScoreboard({19, 1, 5, 6, 7, 18}); });
  EXPECT_EQ(s.Describe(9, 52, 16), "row 9 col 52: ' Extra  innings ' bright blue on white");
  EXPECT_EQ(s.Describe(7, 72, 1), "row 7 col 72: '6' bright green on blue");
  EXPECT_EQ(s.Describe(7, 76, 2), "row 7 col 76: '18' bright green on blue");
  // The inning cells stay as they were.
  EXPECT_EQ(s.Text(7, 68, 2), "12");
  // Still blank, because the bottom of the 1st was drawn under way without a run and never as
  // counted.
  EXPECT_EQ(s.Text(7, 44, 1), " ");
}

// A half-inning the rain calls off keeps its runs in a grey cell and gives
// its runs and hits back from the totals.
TEST_F(FieldDisplayTest, ARainedOutHalfInningCountsNowhere) {
  using game::InningState;
  Draw([](FieldDisplay& view) {
    // Drawn under way first, so that the totals on the screen are 1 + 2 = 3 runs and 2 + 2 = 4
    // hits. Without this step there would be nothing for the second call to take back.
    view.UpdateScoreboard({5, 2, 3, 1, 4, 2, 2, InningState::kUnderWay});  // bottom of the 3rd
    view.UpdateScoreboard({5, 2, 3, 1, 4, 2, 2, InningState::kCalledOff});
  });
  Screen& s = screen();
  // Half 5 is the bottom of the 3rd: 5 / 2 = 2 gives column 44 + 6 = 50. The runs stay readable
  // there in grey while the totals return to 1 and 2.
  EXPECT_EQ(s.Describe(7, 50, 1), "row 7 col 50: '2' bright black on blue");
  EXPECT_EQ(s.Describe(7, 72, 1), "row 7 col 72: '1' bright yellow on blue");
  EXPECT_EQ(s.Text(7, 76, 2), " 2");
  EXPECT_EQ(s.Text(5, 72, 1) + s.Text(5, 77, 1), "34");
}

TEST_F(FieldDisplayTest, PlayMessagesShowForEighteenTicksOnRow19) {
  // Walks and hits in bright yellow, the home run blinking, outs in
  // bright white: a home run never looks like a pop-up.
  struct Case {
    Play play;
    const char* text;
    int col;
    const char* colours;
    // Whether the bytes sent begin or end with a colour reset. Walks and hits begin with one, the
    // strike-out ends with one and the other outs have neither, so an out leaves its colours set
    // for what follows.
    bool resetBefore, resetAfter;
  } cases[] = {
      {Play::kWalk, "Walk", 9, "bright yellow on blue", true, false},
      {Play::kStrikeOut, "Strike out!", 5, "bright white on blue", false, true},
      {Play::kSingle, "Single!", 7, "bright yellow on blue", true, false},
      {Play::kDouble, "Double!", 7, "bright yellow on blue", true, false},
      {Play::kHomeRun, "HOME RUN!!", 5, "bright yellow on blue blinking", true, false},
      {Play::kOut2, "Line out 2b!", 4, "bright white on blue", false, false},
      {Play::kOut5, "Pop up", 7, "bright white on blue", false, false},
      {Play::kOutStealing, "Out stealing!", 4, "bright white on blue", false, false},
  };
  for (const Case& c : cases) {
    StartCall(RemoteCaller());
    int64_t before = 0, after = 0;
    // Taken after StartCall, so that anything sent while the call was set up does not count as the
    // start of the message.
    size_t sentBefore = call().caller.received().size();
    Draw([&](FieldDisplay& view) {
      before = door().TickCount();
      view.ShowPlayMessage(c.play);
      after = door().TickCount();
    });
    std::string text = c.text;
    // The message is gone from the screen by the time Draw returns. ScreenAt gives the screen as
    // it stood when the text appeared, and screen() shows the cells blanked again.
    auto shown = ScreenAt(text);
    ASSERT_TRUE(shown) << text;
    EXPECT_EQ(shown->Describe(19, c.col, static_cast<int>(text.size())),
              "row 19 col " + std::to_string(c.col) + ": '" + text + "' " + c.colours);
    EXPECT_EQ(screen().Text(19, c.col, static_cast<int>(text.size())),
              std::string(text.size(), ' '))
        << text;
    // Both tick counts are read inside the body, directly around the message, so opening the call
    // adds nothing to the 18.
    EXPECT_EQ(after - before, 18) << text;
    std::string sent = call().caller.received().substr(sentBefore);
    EXPECT_EQ(sent.starts_with("\x1b[0m"), c.resetBefore) << text;
    EXPECT_EQ(sent.ends_with("\x1b[0m"), c.resetAfter) << text;
  }
}

// A hang-up while a play message shows ends the call from that pause.
TEST_F(FieldDisplayTest, CallerWhoHangsUpDuringAPlayMessageIsGone) {
  // Tick 5 falls well inside the message's 18 ticks, so the hang-up has to be noticed during the
  // pause and not after it.
  call().caller.HangUp(door::NsOfTick(5));
  int64_t start = call().clock.NowNs();
  // 0 and not -1: the body never returned, and the call ended with the status of a caller who
  // left.
  EXPECT_EQ(Draw([](FieldDisplay& view) { view.ShowPlayMessage(Play::kSingle); }), 0);
  int64_t gone = call().clock.NowNs() - start;
  EXPECT_GE(gone, door::NsOfTick(5));
  EXPECT_LE(gone, door::NsOfTick(5 + 1)) << "a socket's caller is gone at once";
}

TEST_F(FieldDisplayTest, SafeForEighteenTicks) {
  int64_t before = 0;
  Draw([&](FieldDisplay& view) {
    before = door().TickCount();
    view.ShowSafe();
  });
  auto shown = ScreenAt("SAFE!!");
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->Describe(19, 8, 6), "row 19 col 8: 'SAFE!!' bright white on blue");
  EXPECT_EQ(screen().Text(19, 8, 6), "      ");
  // Exactly 18 even when read after the call, so nothing that follows ShowSafe may take time on
  // this clock.
  EXPECT_EQ(door().TickCount() - before, 18);
}

TEST_F(FieldDisplayTest, GameOverLineCentredOnRow23UntilAKey) {
  for (bool won : {true, false}) {
    StartCall(RemoteCaller());
    // The key is queued beforehand because ShowGameOver waits for one; scriptDone below confirms
    // that it was taken.
    Keys("x");
    EXPECT_EQ(Draw([&](FieldDisplay& view) { view.ShowGameOver(won); }), -1);
    std::string text = won ? "G A M E   O V E R!   You won." : "G A M E   O V E R!   You lost.";
    // Both texts start in column 26 of an 80-column row: 29 characters for the win and 30 for the
    // loss leave 51 and 50 columns over, and half of either, rounded down, is 25 blanks.
    EXPECT_EQ(screen().Text(23, 26, static_cast<int>(text.size())), text);
    EXPECT_EQ(screen().Text(23, 1, 25), std::string(25, ' '));
    EXPECT_EQ(screen().Describe(24, 34, 13), "row 24 col 34: 'Press any key' bright white on black");
    EXPECT_TRUE(call().caller.scriptDone());
  }
}

TEST_F(FieldDisplayTest, RainOutBoxWithItsVerdict) {
  using game::RainOutVerdict;
  struct Case {
    RainOutVerdict verdict;
    const char* first;
    const char* second;
  } cases[] = {
      {RainOutVerdict::kWin, "As you're leading after 5", "innings you get the win!"},
      {RainOutVerdict::kLoss, "As you're trailing after 5", "innings you lose the game!"},
      {RainOutVerdict::kNotFiveInnings, "Game has not gone 5 innings",
       "it's rescheduled for later."},
      {RainOutVerdict::kTied, "Since the game is tied up", "it's rescheduled for later."},
  };
  for (const Case& c : cases) {
    StartCall(RemoteCaller());
    Keys("x");
    // The box sets its own colours after a play message's bright white.
    EXPECT_EQ(Draw([&](FieldDisplay& view) {
                // Stands in for the colours a play message leaves behind. If the box did not clear
                // the bold, its blue would read as bright blue in the checks below.
                door().DoorPrint("\x1b[1m\x1b[36m\x1b[44m");
                view.ShowRainOut(c.verdict);
              }),
              -1);
    EXPECT_TRUE(call().caller.scriptDone());
    Screen& s = screen();
    // The frame runs from column 25 to 56 and from row 8 to 18, which leaves 30 columns inside;
    // the title and the key prompt are padded to fill them.
    EXPECT_EQ(s.Text(8, 25, 32), "┌" + Repeat("─", 30) + "┐");
    EXPECT_EQ(s.Text(12, 25, 1) + s.Text(12, 56, 1), "││");
    EXPECT_EQ(s.Text(18, 25, 32), "└" + Repeat("─", 30) + "┘");
    EXPECT_EQ(ColourName(s.At(8, 25)), "blue on white");
    EXPECT_EQ(s.Describe(9, 26, 30), "row 9 col 26: '         -=RAIN OUT=-         ' blue on white");
    EXPECT_EQ(s.Text(10, 26, 30), std::string(30, ' '));
    EXPECT_EQ(s.Text(11, 27, 27), "It's raining cats and dogs!");
    EXPECT_EQ(s.Text(12, 27, 27), "After a long rain delay the");
    EXPECT_EQ(s.Text(13, 27, 27), "game is called.            ");
    std::string first = c.first, second = c.second;
    EXPECT_EQ(s.Describe(14, 27, static_cast<int>(first.size())),
              "row 14 col 27: '" + first + "' blue on white");
    EXPECT_EQ(s.Text(15, 27, static_cast<int>(second.size())), second);
    // Row 16 carries no text but must still have the box's white background, colour 7, or the
    // field would show through.
    EXPECT_EQ(s.At(16, 40).bg, 7);
    EXPECT_EQ(s.Describe(17, 26, 30), "row 17 col 26: '        Press any key         ' blue on white");
  }
}

TEST_F(FieldDisplayTest, AChallengeRainedOutSaysItCountsForNeitherClub) {
  // A win and a tie give different texts in an ordinary game. In a challenge both must give the
  // same two lines, so the verdict no longer matters.
  for (game::RainOutVerdict verdict : {game::RainOutVerdict::kWin, game::RainOutVerdict::kTied}) {
    StartCall(RemoteCaller());
    Keys("x");
    EXPECT_EQ(Draw([&](FieldDisplay& view) {
                // Has to come before ShowRainOut, which picks its text from this setting.
                view.SetChallenge(true);
                view.ShowRainOut(verdict);
              }),
              -1);
    EXPECT_EQ(screen().Text(14, 27, 27), "A challenge is rescheduled:");
    EXPECT_EQ(screen().Text(15, 27, 27), "it counts for neither club.");
  }
}

TEST_F(FieldDisplayTest, HitterTypeErrorBeepsFiveTimesAndEndsTheCall) {
  size_t before = call().caller.received().size();
  int status = Draw([&](FieldDisplay& view) {
    // Puts the cursor at a known place, so that the bytes compared below can start with it: the
    // beeps and the word follow directly, with no move in between.
    door().DoorLocate(19, 4);
    view.ShowHitterTypeError();
    // ShowHitterTypeError must not return. It ends the call from inside, and reaching this line
    // means that the game would go on with a bad record.
    ADD_FAILURE() << "the call went on";
  });
  EXPECT_EQ(status, door::exit_status::kFailed) << "a failed call, for the sysop";
  std::string sent = call().caller.received().substr(before);
  EXPECT_TRUE(sent.starts_with("\x1b[19;4H\a\a\a\a\aERROR!")) << sent;
  EXPECT_NE(call().caller.log().find("close"), std::string::npos);
}

}  // namespace
}  // namespace testing_support

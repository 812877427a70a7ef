// The display files and the bulletin as they ship in art/. Each .ANS is fed
// into the screen model the way the door sends it, and every place the game
// later writes into must be blank in the colours the game writes there, so
// the picture looks finished before and after each write. The .ASC forms
// must keep the same layout in plain ASCII; the bulletin must suit the
// door's line-by-line display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "league/league_leaders.h"
#include "tests/support/screen.h"

namespace {

using testing_support::CellLook;
using testing_support::Screen;

enum Colour { kBlack, kRed, kGreen, kYellow, kBlue, kMagenta, kCyan, kWhite };
constexpr int kAnyFg = -1;

std::string ReadArt(const std::string& name) {
  std::ifstream in(std::string(BALLGAME_SOURCE_DIR) + "/art/" + name,
                   std::ios::binary);
  EXPECT_TRUE(in.good()) << "art/" << name << " is missing";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A run of cells the game writes into: blank in the art, in these colours.
struct Place {
  const char* what;
  int row;
  int col;
  int len;
  int bg;
  int fg = kAnyFg;
  bool bold = false;
};

void ExpectBlank(const Screen& screen, const Place& p) {
  for (int col = p.col; col < p.col + p.len; ++col) {
    const CellLook cell = screen.At(p.row, col);
    bool ok = cell.glyph == " " && cell.bg == p.bg;
    if (p.fg != kAnyFg) ok = ok && cell.fg == p.fg && cell.bold == p.bold;
    if (!ok) {
      ADD_FAILURE() << p.what << " is not left blank as the game needs it: "
                    << screen.Describe(p.row, col, 1);
      return;
    }
  }
}

// `text` is UTF-8; it covers one cell per code point.
void ExpectText(const Screen& screen, int row, int col, const std::string& text) {
  int cells = 0;
  for (unsigned char c : text) cells += (c & 0xC0) != 0x80;
  EXPECT_EQ(screen.Text(row, col, cells), text)
      << screen.Describe(row, col, cells);
}

class ShownFile {
 public:
  explicit ShownFile(const std::string& name) { screen.Feed(ReadArt(name)); }
  Screen screen{24, 80};
};

// --- Rules every display file keeps -------------------------------------

// Bytes 1-31 and 127 have glyphs on a PC screen but are control codes on
// the caller's line: BEL rings, BS backs up, FF clears, and any of them
// shifts what follows. Only ESC, CR and LF belong in what the game ships,
// and a SUB where a SAUCE record follows it.
TEST(EveryShippedFile, HoldsNoControlByteButEscCrAndLf) {
  namespace fs = std::filesystem;
  const fs::path art = fs::path(BALLGAME_SOURCE_DIR) / "art";
  int files = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(art)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string name = fs::relative(entry.path(), art).string();
    const std::string bytes = ReadArt(name);
    size_t end = bytes.size();
    if (size_t sauce = bytes.rfind("SAUCE00");
        sauce != std::string::npos && sauce + 128 == bytes.size()) {
      end = bytes.rfind('\x1a', sauce);
    }
    for (size_t i = 0; i < end; ++i) {
      const unsigned char c = bytes[i];
      const bool control = (c < 32 && c != 27 && c != 13 && c != 10) || c == 127;
      if (control) {
        ADD_FAILURE() << "art/" << name << ": byte " << static_cast<int>(c)
                      << " at offset " << i;
        break;
      }
    }
  }
  EXPECT_GE(files, 10) << "the art directory was not found";
}

// A UTF-8 terminal the probe has not yet found (its answers come late)
// reads the art as UTF-8 until the screen is drawn again: a byte of 194
// (a corner) before one of 128-159 would reach it as a C1 control, 155 a
// CSI and 144 or 157 a string that swallows what follows.
TEST(EveryShippedFile, HoldsNoPairAUtf8TerminalTakesForAC1Control) {
  namespace fs = std::filesystem;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(fs::path(BALLGAME_SOURCE_DIR) / "art")) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    const std::string bytes = ReadArt(name);
    for (size_t at = bytes.find('\xC2'); at != std::string::npos && at + 1 < bytes.size();
         at = bytes.find('\xC2', at + 1)) {
      const unsigned char next = bytes[at + 1];
      EXPECT_FALSE(next >= 0x80 && next <= 0x9F)
          << "art/" << name << ": bytes 194 " << static_cast<int>(next) << " at offset " << at;
    }
  }
}

class DisplayFile : public testing::TestWithParam<const char*> {
 protected:
  std::string Ans() const { return ReadArt(std::string(GetParam()) + ".ANS"); }
  std::string Asc() const { return ReadArt(std::string(GetParam()) + ".ASC"); }
};

TEST_P(DisplayFile, AnsiFormEndsWithTheColourResetAndCarriesNoSauce) {
  const std::string ans = Ans();
  ASSERT_GE(ans.size(), 4u);
  EXPECT_EQ(ans.substr(ans.size() - 4), "\x1b[0m");
  EXPECT_EQ(ans.find('\x1a'), std::string::npos) << "an end-of-file byte";
  EXPECT_EQ(ans.find("SAUCE00"), std::string::npos);
}

TEST_P(DisplayFile, AnsiFormNeverScrollsTheCallersScreenNorTouchesColumn80) {
  // Whatever the file writes on a 24-row screen must look the same as on a
  // taller one: a write past row 24 or a wrap at column 80 would scroll.
  const std::string ans = Ans();
  Screen caller(24, 80);
  Screen taller(30, 80);
  caller.Feed(ans);
  taller.Feed(ans);
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(caller.Row(row), taller.Row(row)) << "row " << row;
    EXPECT_EQ(caller.At(row, 80).glyph, " ") << caller.Describe(row, 80, 1);
    EXPECT_EQ(caller.At(row, 80).bg, kBlack) << caller.Describe(row, 80, 1);
  }
  for (int row = 25; row <= 30; ++row) EXPECT_EQ(taller.Row(row), "");
}

TEST_P(DisplayFile, PlainFormIsPrintableAsciiThatFitsTheScreen) {
  const std::string asc = Asc();
  constexpr std::string_view kClear = "\x1b[2J\x1b[H";
  ASSERT_TRUE(asc.starts_with(kClear)) << "the plain form clears the screen first";
  int lines = 1;
  int width = 0;
  for (size_t i = kClear.size(); i < asc.size(); ++i) {
    const unsigned char c = asc[i];
    if (c == '\r') {
      ASSERT_TRUE(i + 1 < asc.size() && asc[i + 1] == '\n')
          << "line " << lines << ": CR without LF";
      ++i;
      ++lines;
      width = 0;
      continue;
    }
    ASSERT_TRUE(c >= 32 && c < 127)
        << "line " << lines << ": byte " << static_cast<int>(c);
    ASSERT_LE(++width, 79) << "line " << lines << " is too long";
  }
  EXPECT_LE(lines, 24) << "a line end after row 24 scrolls";
}

INSTANTIATE_TEST_SUITE_P(Art, DisplayFile,
                         testing::Values("TITLE", "BASEBALL", "BASEBALW", "DIAMOND", "BO", "LL"));

// Texts that both forms must show at the same place.
struct SharedText {
  const char* file;
  int row;
  int col;
  const char* text;
};

TEST(PlainForm, KeepsTheLayoutOfTheAnsiForm) {
  const SharedText cases[] = {
      {"TITLE", 12, 39, "400"},
      {"TITLE", 23, 34, "press any key"},
      {"BASEBALL", 10, 33, "Play ball"},
      {"BASEBALL", 12, 33, "Batting order"},
      {"BASEBALL", 14, 33, "Pitching staff"},
      {"BASEBALL", 16, 33, "League leaders"},
      {"BASEBALL", 18, 33, "Information"},
      {"BASEBALL", 20, 33, "Quit"},
      {"BASEBALW", 11, 33, "Play ball"},
      {"BASEBALW", 14, 33, "League leaders"},
      {"BASEBALW", 15, 33, "World league"},
      {"BASEBALW", 16, 33, "Information"},
      {"BASEBALW", 17, 33, "Challenge"},
      {"BASEBALW", 19, 33, "Quit"},
      {"DIAMOND", 5, 4, "Average"},
      {"DIAMOND", 15, 4, "Balls"},
      {"BO", 4, 9, "Player"},
      {"BO", 4, 73, "RBI"},
      {"LL", 9, 35, "Most Wins"},
      {"LL", 16, 35, "Return to the main menu"},
  };
  for (const SharedText& c : cases) {
    SCOPED_TRACE(c.file);
    ShownFile ans(std::string(c.file) + ".ANS");
    ShownFile asc(std::string(c.file) + ".ASC");
    ExpectText(ans.screen, c.row, c.col, c.text);
    ExpectText(asc.screen, c.row, c.col, c.text);
  }
}

// --- TITLE: the title -----------------------------------------------------

// The greeting and the new club's note are written centred on rows 21 and
// 22 in colours of their own over black; the prompt stands where the
// cursor is left, just after it.
TEST(TitleScreen, LeavesTheGreetingRowsBlankOnBlackUnderItsPicture) {
  ShownFile title("TITLE.ANS");
  ExpectBlank(title.screen, {"the greeting", 21, 1, 80, kBlack});
  ExpectBlank(title.screen, {"the new club's note", 22, 1, 80, kBlack});
  ExpectText(title.screen, 23, 34, "press any key");
  EXPECT_EQ(title.screen.CursorRow(), 23);
  EXPECT_EQ(title.screen.CursorCol(), 47);
  for (int row = 1; row <= 19; ++row) {
    EXPECT_NE(title.screen.Row(row), "") << "row " << row << " of the picture is empty";
  }
}

// --- BASEBALL: the main menu ---------------------------------------------

TEST(MainMenu, ShowsEveryHotKeyHighlightedBesideItsChoice) {
  struct Key {
    int row;
    const char* key;
  };
  const std::vector<Key> keys = {{10, "P"}, {12, "B"}, {14, "R"}, {16, "L"}, {18, "I"}, {20, "Q"}};
  // With W and C the eight lines stand one under the other, Quit set apart.
  const std::vector<Key> worldKeys = {{11, "P"}, {12, "B"}, {13, "R"}, {14, "L"},
                                      {15, "W"}, {16, "I"}, {17, "C"}, {19, "Q"}};
  for (const auto& [file, shown] : {std::pair{"BASEBALL.ANS", keys}, {"BASEBALW.ANS", worldKeys}}) {
    ShownFile menu(file);
    for (const Key& k : shown) {
      const CellLook key = menu.screen.At(k.row, 30);
      const CellLook name = menu.screen.At(k.row, 33);
      EXPECT_EQ(key.glyph, k.key) << file << " " << menu.screen.Describe(k.row, 30, 1);
      EXPECT_TRUE(key.bold && key.fg == kWhite && key.bg == kRed)
          << file << " " << menu.screen.Describe(k.row, 30, 1);
      EXPECT_NE(name.bg, key.bg) << "the key stands out from its choice";
    }
  }
}

TEST(MainMenu, LeavesRow23ForTheNotEnoughTimeMessage) {
  ShownFile menu("BASEBALL.ANS");
  ExpectBlank(menu.screen, {"the time message row", 23, 1, 80, kBlack});
}

// --- DIAMOND: the field and scoreboard -----------------------------------

// The field's only key help reads as clearly as the title beside it.
TEST(FieldScreen, KeyHelpIsBrightCyan) {
  ShownFile field("DIAMOND.ANS");
  EXPECT_EQ(field.screen.Describe(1, 53, 27),
            "row 1 col 53: '8 2 4 6/arrows, ENTER picks' bright cyan on black");
}

TEST(FieldScreen, LeavesTheScoreboardCellsBlankInBrightYellowOnBlue) {
  ShownFile field("DIAMOND.ANS");
  const Screen& s = field.screen;
  for (int row : {5, 7}) {
    ExpectBlank(s, {"club name", row, 26, 15, kBlue, kYellow, true});
    for (int inning = 0; inning < 9; ++inning) {
      ExpectBlank(s, {"inning runs", row, 44 + 3 * inning, 2, kBlue, kYellow, true});
    }
    ExpectBlank(s, {"runs total", row, 72, 2, kBlue, kYellow, true});
    ExpectBlank(s, {"hits total", row, 76, 3, kBlue, kYellow, true});
  }
  for (int inning = 0; inning < 9; ++inning) {
    ExpectText(s, 4, 44 + 3 * inning, std::to_string(inning + 1));
  }
  ExpectText(s, 4, 72, "R");
  ExpectText(s, 4, 77, "H");
  // The wall's board holds a sign in the banner's colours, no wider than
  // the banner, which covers it whole in extra innings.
  ExpectText(s, 9, 52, "   PLAY  BALL!  ");
  for (int col = 52; col <= 67; ++col) {
    EXPECT_EQ(ColourName(s.At(9, col)), "blue on white") << s.Describe(9, col, 1);
  }
  EXPECT_NE(s.At(9, 51).bg, kWhite);
  EXPECT_NE(s.At(9, 68).bg, kWhite);
}

// The top bar leaves the place where the game names who plays blank on
// cyan: the game writes there only when it finds it so.
TEST(FieldScreen, LeavesThePlaceForWhoPlaysBlankOnCyan) {
  ShownFile field("DIAMOND.ANS");
  ExpectBlank(field.screen, {"who plays", 1, 20, 32, kCyan, kAnyFg});
}

TEST(FieldScreen, LeavesTheBatterPanelBlankBesideItsLabels) {
  ShownFile field("DIAMOND.ANS");
  const Screen& s = field.screen;
  ExpectBlank(s, {"batter name", 4, 4, 18, kBlue, kYellow, true});
  ExpectBlank(s, {"batting average", 5, 19, 7, kBlue, kYellow, true});
  for (int row = 6; row <= 12; ++row) {
    ExpectBlank(s, {"batter figure", row, 20, 6, kBlue, kYellow, true});
  }
  for (int row = 5; row <= 12; ++row) {
    EXPECT_NE(s.Text(row, 4, 4), "    ") << "no label on row " << row;
  }
}

TEST(FieldScreen, LeavesTheCountZoneMenusAndMessagesBlankOnBlue) {
  ShownFile field("DIAMOND.ANS");
  const Screen& s = field.screen;
  for (int row : {15, 16, 17}) {
    ExpectBlank(s, {"count value", row, 15, 1, kBlue, kWhite, true});
    EXPECT_NE(s.Text(row, 4, 4), "    ") << "no count label on row " << row;
  }
  for (int row : {10, 12, 14}) {
    for (int col : {30, 34, 38}) {
      ExpectBlank(s, {"zone marker cell", row, col, 1, kBlue, kWhite, true});
    }
  }
  for (int row : {17, 18, 19}) {
    ExpectBlank(s, {"choice menu", row, 24, 17, kBlue});
  }
  ExpectBlank(s, {"play message", 19, 4, 13, kBlue, kWhite, true});
  ExpectBlank(s, {"steal offer", 21, 27, 8, kBlue, kWhite, true});
  ExpectBlank(s, {"game-over line", 23, 1, 80, kBlack});
}

TEST(FieldScreen, DrawsTheLineThatTheStealPromptRestores) {
  ShownFile field("DIAMOND.ANS");
  const Screen& s = field.screen;
  std::string line;
  for (int i = 0; i < 34; ++i) line += "\u2500";
  ExpectText(s, 22, 4, line);
  for (int col = 4; col < 38; ++col) {
    const CellLook cell = s.At(22, col);
    // In the frame's colour, as the game draws it back.
    EXPECT_TRUE(cell.bg == kBlue && cell.fg == kCyan && !cell.bold)
        << s.Describe(22, col, 1);
  }
}

TEST(FieldScreen, LeavesTheBasesAndFieldersPlacesBlankOnTheirGround) {
  ShownFile field("DIAMOND.ANS");
  const Screen& s = field.screen;
  const struct {
    int row;
    int col;
    int bg;
  } places[] = {
      {18, 66, kGreen}, {16, 60, kGreen}, {18, 53, kGreen}, {18, 51, kGreen},
      {14, 47, kGreen}, {12, 59, kGreen}, {14, 70, kGreen}, {16, 63, kGreen},
      {17, 65, kGreen}, {17, 52, kGreen}, {16, 56, kGreen}, {18, 59, kWhite},
      {21, 59, kBlack},
  };
  for (const auto& p : places) {
    ExpectBlank(s, {"base or fielder", p.row, p.col, 1, p.bg});
  }
}

TEST(FieldScreen, HasABagBesideEveryBaseInACellTheGameNeverWrites) {
  ShownFile field("DIAMOND.ANS");
  const Screen& s = field.screen;
  // Beside first, second and third base.
  for (auto [row, col] : {std::pair{18, 67}, {16, 61}, {18, 52}}) {
    EXPECT_EQ(s.Text(row, col, 1), "■") << s.Describe(row, col, 1);
    EXPECT_TRUE(s.At(row, col).fg == kWhite && s.At(row, col).bold)
        << s.Describe(row, col, 1);
  }
}

// --- BO: batting order and pitching staff --------------------------------

TEST(RosterScreen, LeavesTheTableBlankInBoldYellowOnBlue) {
  ShownFile roster("BO.ANS");
  for (int row = 6; row <= 14; ++row) {
    ExpectBlank(roster.screen, {"table row", row, 5, 72, kBlue, kYellow, true});
  }
}

TEST(RosterScreen, HeadsTheBattingColumnsWhereTheStaffHeadingGoes) {
  ShownFile roster("BO.ANS");
  const Screen& s = roster.screen;
  const struct {
    int col;
    const char* text;
  } heads[] = {{27, "AB"}, {34, "BA"}, {45, "TH"}, {52, "S "},
               {59, "DO"}, {66, "HR"}, {73, "RBI"}};
  for (const auto& h : heads) ExpectText(s, 4, h.col, h.text);
  // The staff heading is written in bright cyan on the box's blue over
  // columns 27 to 76; the batting heading must look the same and end
  // inside them, so nothing of it is left beside the staff heading.
  for (int col = 5; col <= 77; ++col) {
    const CellLook cell = s.At(4, col);
    EXPECT_EQ(cell.bg, kBlue) << s.Describe(4, col, 1);
    if (cell.glyph != " ") {
      EXPECT_TRUE(cell.fg == kCyan && cell.bold) << s.Describe(4, col, 1);
    }
  }
  EXPECT_EQ(s.Text(4, 77, 1), " ");
  // The header stands on the body's background.
  for (int row = 3; row <= 15; ++row) {
    EXPECT_EQ(s.At(row, 40).bg, kBlue) << s.Describe(row, 40, 1);
  }
  Screen staff(24, 80);
  staff.Feed(ReadArt("BO.ANS"));
  staff.Feed("\x1b[0m\x1b[1m\x1b[36m\x1b[44m\x1b[4;27H"
             "Ws Ls End Av Cnt IP  HA  WA Rs  K's HR ERA  CG ShO\x1b[0m");
  ExpectText(staff, 4, 27, "Ws Ls End Av Cnt IP  HA  WA Rs  K's HR ERA  CG ShO ");
}

// --- LL: the league leaders menu -----------------------------------------

// The menu's lines stand where the game moves its marker and in the order
// of its categories, worded as their listings' headings, in both forms.
TEST(LeadersMenu, ListsEveryCategoryWhereTheGameLooksForIt) {
  for (const char* file : {"LL.ANS", "LL.ASC"}) {
    SCOPED_TRACE(file);
    ShownFile leaders(file);
    for (int choice = 1; choice <= league::kBackToMainMenu; ++choice) {
      const std::string line =
          choice == league::kBackToMainMenu
              ? std::string("Return to the main menu")
              : std::string(league::CategoryHeading(static_cast<league::LeaderCategory>(choice)));
      ExpectText(leaders.screen, league::kFirstMenuRow + choice - 1, league::kMenuTextColumn, line);
    }
    // The box holds these lines and no more: its frame runs above the first
    // and below the last.
    const std::string frame = std::string(file) == "LL.ANS" ? "═" : "=";
    EXPECT_EQ(leaders.screen.Text(league::kFirstMenuRow - 1, league::kMenuTextColumn, 1), frame);
    EXPECT_EQ(leaders.screen.Text(league::kLastMenuRow + 1, league::kMenuTextColumn, 1), frame);
  }
}

TEST(LeadersMenu, LeavesRoomForTheMarkerAndStandsUnderTheLogo) {
  ShownFile leaders("LL.ANS");
  const Screen& s = leaders.screen;
  for (int row = league::kFirstMenuRow; row <= league::kLastMenuRow; ++row) {
    ExpectBlank(s, {"marker column", row, league::kMenuMarkerColumn, 1, kBlue, kCyan, true});
    ExpectBlank(s, {"gap after the marker", row, league::kMenuMarkerColumn + 1, 1, kBlue});
  }
  EXPECT_TRUE(s.Contains("ENTER")) << s.Dump();
  // The box stands centred under the logo, to within a column.
  int logoLeft = 80, logoRight = 1;
  for (int row = 2; row <= 7; ++row) {
    for (int col = 1; col <= 80; ++col) {
      if (s.At(row, col).glyph != " ") {
        logoLeft = std::min(logoLeft, col);
        logoRight = std::max(logoRight, col);
      }
    }
  }
  int boxLeft = 0, boxRight = 0;
  for (int col = 1; col <= 80; ++col) {
    if (s.Text(8, col, 1) == "╔") boxLeft = col;
    if (s.Text(8, col, 1) == "╗") boxRight = col;
  }
  ASSERT_NE(boxLeft, 0);
  ASSERT_NE(boxRight, 0);
  EXPECT_LE(std::abs((logoLeft + logoRight) - (boxLeft + boxRight)), 2)
      << "logo " << logoLeft << "-" << logoRight << ", box " << boxLeft << "-" << boxRight;
  EXPECT_TRUE(s.Contains("8") && s.Contains("2")) << s.Dump();
}

// --- QZBOL.DAT: the bulletin ---------------------------------------------

TEST(Bulletin, IsPlainTextInCrLfLinesOfAtMost79Columns) {
  const std::string text = ReadArt("QZBOL.DAT");
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = text[i];
    if (c == '\r') {
      ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n')
          << "line " << lines.size() + 1 << ": CR without LF";
      lines.push_back(line);
      line.clear();
      ++i;
      continue;
    }
    ASSERT_TRUE(c >= 32 && c < 127)
        << "line " << lines.size() + 1 << ": byte " << static_cast<int>(c);
    line += static_cast<char>(c);
  }
  EXPECT_EQ(line, "") << "the last line has no line end";
  for (size_t n = 0; n < lines.size(); ++n) {
    EXPECT_LE(lines[n].size(), 79u) << "line " << n + 1;
  }
  // Three screenfuls: 21 lines before the first "More" prompt, 23 after each.
  EXPECT_GE(lines.size(), 21u + 23u + 23u);
}

}  // namespace

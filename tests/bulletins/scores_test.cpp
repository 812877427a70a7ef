// SCORES.ANS, SCORES.ASC and scores.html of a known league: the screen as
// a terminal shows it, row by row; the bytes of both files; the page read
// back by an HTML parser; and the lists beside the League leaders screen,
// ties and all.
#include "bulletins/scores_bulletin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletins/local_scores.h"
#include "league/league_leaders.h"
#include "tests/bulletins/html_tree.h"
#include "tests/bulletins/wire_bytes.h"
#include "tests/league/league_files.h"
#include "tests/support/screen.h"
#include "tests/support/test_call.h"

namespace testing_support {
namespace {

using bulletins::MadeTime;

const MadeTime kMade{"2027-01-02", "2027-01-02 14:05 UTC+01:00"};

// Ann .250 15 hits; Bob 12-2 .150; Cy .380 19 hits 5 HR 20 RBI; Di 12-5.
const std::vector<ClubSpec> kLeague = {
    {"Ann Able", 9, 4, 10, 3, 2, 60, 17},
    {"Bob Baker", 12, 2, 5, 1, 0, 40, 4},
    {"Cy Carr", 7, 6, 12, 2, 5, 50, 20},
    {"Di Dean", 12, 5, 3, 0, 0, 30, 2},
};

std::unique_ptr<Screen> Shown(const std::string& ansi) {
  auto screen = std::make_unique<Screen>(24, 80);
  screen->Feed(ansi);
  return screen;
}

TEST(ScoresBulletin, TheScreenHoldsTheLeaguesFiguresAtTheirRows) {
  LeagueDir dir;
  WriteClubs(dir.path(), kLeague);
  const auto scores = bulletins::ReadLocalScores(dir.path());
  auto s = Shown(bulletins::DrawScores(scores, kMade).Ansi());

  EXPECT_EQ(s->Describe(1, 2, 11), "row 1 col 2: 'QZ BASEBALL' bright yellow on blue");
  EXPECT_EQ(s->Text(1, 69, 10), "2027-01-02");
  EXPECT_EQ(s->Describe(3, 2, 9), "row 3 col 2: 'Most Wins' bright yellow on black");
  EXPECT_EQ(s->Text(3, 42, 23), "Highest Batting Average");
  // Most wins: Bob and Di tie at 12 and stay in the exchange sort's order.
  const char* wins[] = {
      " 1 Bob Baker                   12    2",
      " 2 Di Dean                     12    5",
      " 3 Ann Able                     9    4",
      " 4 Cy Carr                      7    6",
  };
  const char* averages[] = {
      " 1 Cy Carr                   .380   19",
      " 2 Ann Able                  .250   15",
      " 3 Bob Baker                 .150    6",
      " 4 Di Dean                   .100    3",
  };
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(s->Text(6 + k, 1, 38), wins[k]) << "row " << 6 + k;
    EXPECT_EQ(s->Text(6 + k, 41, 38), averages[k]) << "row " << 6 + k;
  }
  EXPECT_EQ(s->Describe(6, 4, 9), "row 6 col 4: 'Bob Baker' bright white on black");
  EXPECT_EQ(s->Describe(6, 32, 2), "row 6 col 32: '12' bright yellow on black");
  EXPECT_EQ(s->Text(10, 1, 38), std::string(38, ' '));
  EXPECT_EQ(s->Text(6, 40, 1), "│");

  EXPECT_NE(s->Row(16).find("Best in Each Category"), std::string::npos);
  EXPECT_NE(s->Row(16).find("4 clubs"), std::string::npos);
  const char* leaders[] = {
      "Most Wins                Bob Baker                      12",
      "Most Losses              Cy Carr                         6",
      "Highest Batting Average  Cy Carr                      .380",
      "Most Hits                Cy Carr                        19",
      "Most Doubles             Ann Able                        3",
      "Most Home Runs           Cy Carr                         5",
      "Most RBI/Runs            Cy Carr                        20",
  };
  for (int k = 0; k < 7; ++k) EXPECT_EQ(s->Text(17 + k, 3, 58), leaders[k]) << "row " << 17 + k;
  EXPECT_EQ(s->Row(24), "");
}

TEST(ScoresBulletin, AnEmptyLeagueSaysSo) {
  LeagueDir dir;
  auto s = Shown(bulletins::DrawScores(bulletins::ReadLocalScores(dir.path()), kMade).Ansi());
  EXPECT_EQ(s->Text(6, 4, 23), "No clubs yet: the first");
  EXPECT_NE(s->Row(16).find("0 clubs"), std::string::npos);
  EXPECT_EQ(s->Row(17), "");
}

// The two files a board shows hold no byte that acts on a terminal but
// ESC (ANSI only), CR and LF, whatever the names hold; nothing is written
// to column 80 and the plain form is plain.
TEST(ScoresBulletin, NoControlBytesButEscCrLfWhateverTheNames) {
  LeagueDir dir;
  std::vector<ClubSpec> league = kLeague;
  league.push_back({"<script>x</script>&\x1b\x07\x08\x0c\x7f", 20, 0, 9, 0, 0, 9, 0});
  WriteClubs(dir.path(), league);
  const auto screen = bulletins::DrawScores(bulletins::ReadLocalScores(dir.path()), kMade);
  struct {
    std::string name;
    std::string bytes;
    bool ansi;
  } files[] = {{"SCORES.ANS", screen.Ansi(), true}, {"SCORES.ASC", screen.Plain(), false}};
  for (const auto& file : files) {
    EXPECT_EQ(ControlByteProblem(file.bytes, file.ansi), "") << file.name;
  }
  auto s = Shown(screen.Ansi());
  EXPECT_EQ(s->Text(6, 4, 24), "<script>x</script>&?????");
  EXPECT_EQ(s->Text(17, 28, 24), "<script>x</script>&?????");
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(s->Text(row, 80, 1), " ") << "row " << row;

  // The plain form: the same rows, frames in ASCII, CR LF between rows.
  const std::string plain = screen.Plain();
  EXPECT_NE(plain.find("\r\n 1 <script>x</script>&?????    20    0 |"), std::string::npos);
  EXPECT_NE(plain.find("\r\n---------------------------------------+"), std::string::npos);
  EXPECT_EQ(plain.find("\n\n"), std::string::npos);
  EXPECT_EQ(plain.substr(plain.size() - 4), "20\r\n") << "one line end after the last row";
}

// A board shows its pause prompt where the file left the cursor, after a
// carriage return and an erase of the line: it must cover no figure.
TEST(ScoresBulletin, ABoardsPausePromptCoversNothing) {
  LeagueDir dir;
  WriteClubs(dir.path(), kLeague);
  const auto screen = bulletins::DrawScores(bulletins::ReadLocalScores(dir.path()), kMade);
  for (const std::string& file : {screen.Ansi(), screen.Plain()}) {
    Screen s(24, 80);
    s.Feed(file);
    s.Feed("\r\x1b[K\x1b[1;32mPress a key to continue");
    EXPECT_EQ(s.Text(23, 3, 58), "Most RBI/Runs            Cy Carr                        20");
    EXPECT_EQ(s.Text(24, 1, 23), "Press a key to continue");
    EXPECT_NE(s.Row(1).find("QZ BASEBALL"), std::string::npos) << "nothing scrolled";
  }
}

// On a new board nobody has a figure yet in most categories: those show a
// dash, never a name and 0.
TEST(ScoresBulletin, ACategoryNobodyHasAFigureInShowsADash) {
  LeagueDir dir;
  WriteClubs(dir.path(), {{"Guest Caller", 0, 1, 0, 0, 0, 4, 0}});
  const auto scores = bulletins::ReadLocalScores(dir.path());
  auto s = Shown(bulletins::DrawScores(scores, kMade).Ansi());
  EXPECT_EQ(s->Text(17, 3, 58), "Most Wins                                                -");
  EXPECT_EQ(s->Text(18, 3, 58), "Most Losses              Guest Caller                    1");
  EXPECT_EQ(s->Text(23, 3, 58), "Most RBI/Runs                                            -");
  const std::string full = bulletins::ScoresPage(scores, kMade);
  const std::string page = full.substr(full.find("Best in Each Category"));
  EXPECT_EQ(page.find("Guest Caller</td><td class=\"n\">0<"), std::string::npos) << page;
  EXPECT_NE(page.find("<td class=\"n\">-</td>"), std::string::npos) << page;
}

TEST(ScoresPage, TheParserReadsAWellFormedPageWithTheSameFigures) {
  LeagueDir dir;
  WriteClubs(dir.path(), kLeague);
  HtmlTree page(bulletins::ScoresPage(bulletins::ReadLocalScores(dir.path()), kMade));
  ASSERT_TRUE(page.parsed());
  EXPECT_EQ(page.faults(), std::vector<std::string>{});
  EXPECT_EQ(page.Texts("//script | //link | //img | //iframe | //@src | //@href").size(), 0u)
      << "self-contained, with no script";
  EXPECT_EQ(page.Texts("//title"), std::vector<std::string>{"League Scores"});
  EXPECT_EQ(page.Texts("//span[@class='made']"),
            std::vector<std::string>{"made 2027-01-02 14:05 UTC+01:00"});
  using Rows = std::vector<std::vector<std::string>>;
  EXPECT_EQ(page.Rows(1), (Rows{{"1", "Bob Baker", "12", "2"},
                                {"2", "Di Dean", "12", "5"},
                                {"3", "Ann Able", "9", "4"},
                                {"4", "Cy Carr", "7", "6"}}));
  EXPECT_EQ(page.Rows(2), (Rows{{"1", "Cy Carr", ".380", "19"},
                                {"2", "Ann Able", ".250", "15"},
                                {"3", "Bob Baker", ".150", "6"},
                                {"4", "Di Dean", ".100", "3"}}));
  EXPECT_EQ(page.Rows(3), (Rows{{"Most Wins", "Bob Baker", "12"},
                                {"Most Losses", "Cy Carr", "6"},
                                {"Highest Batting Average", "Cy Carr", ".380"},
                                {"Most Hits", "Cy Carr", "19"},
                                {"Most Doubles", "Ann Able", "3"},
                                {"Most Home Runs", "Cy Carr", "5"},
                                {"Most RBI/Runs", "Cy Carr", "20"}}));
}

TEST(ScoresPage, AHostileNameIsText) {
  LeagueDir dir;
  // A quote, an apostrophe and code page 437's e acute (130) besides.
  WriteClubs(dir.path(), {{"<script>x</script>&\"'\x82\x1b\x07", 20}});
  const std::string html = bulletins::ScoresPage(bulletins::ReadLocalScores(dir.path()), kMade);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;x&lt;/script&gt;&amp;&quot;&#39;é??"), std::string::npos);
  HtmlTree page(html);
  EXPECT_EQ(page.faults(), std::vector<std::string>{});
  EXPECT_EQ(page.Texts("//script").size(), 0u);
  EXPECT_EQ(page.Texts("(//td[@class='name'])[1]"),
            std::vector<std::string>{"<script>x</script>&\"'é??"});
}

// What a caller sees on picking a category first in League leaders, and
// the bulletin's list of it, in a league where most clubs tie.
class ScoresAndLeagueLeaders : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(ScoresAndLeagueLeaders, ListTheSameClubsInTheSameOrder) {
  LeagueDir dir;
  dir.WriteLeadersScreen();
  WriteTiedLeague(dir.path(), 40);
  TestCall call;
  call.Start(RemoteCaller());
  for (const std::string& key : GetParam()) call.caller.Type(key, Seconds(1));
  call.caller.HangUp(Seconds(1));
  call.Run([&](door::Door& door) { league::LeagueLeaders(door, dir.path()); });
  const bool byWins = GetParam().size() == 1;

  auto bulletin =
      Shown(bulletins::DrawScores(bulletins::ReadLocalScores(dir.path()), kMade).Ansi());
  const int column = byWins ? 4 : 44;
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(bulletin->Text(6 + k, column, 24), call.screen().Text(10 + k, 10, 24))
        << "place " << k + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(WinsAndAverage, ScoresAndLeagueLeaders,
                         ::testing::Values(std::vector<std::string>{"\r"},
                                           std::vector<std::string>{"2", "2", "\r"}));

}  // namespace
}  // namespace testing_support

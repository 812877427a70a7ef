// Whole games through the real screens on the virtual clock: the caller's
// keys go through the menus, the screen model shows what he saw, and the
// club data afterwards must hold what the rules engine alone makes of the
// same seed and the same choices.
#include "game_screens/play_game_screen.h"

#include <map>

#include "game/rules/game_flow.h"
#include "game/rules/statistics.h"
#include "tests/game_screens/screen_fixture.h"
#include "tests/support/log_events.h"
#include "tests/support/temp_dir.h"

namespace testing_support {
namespace {

records::BatterRecord Record(std::string_view name, int16_t hitterType, int16_t speed) {
  records::BatterRecord record;
  record.name.Set(name);
  record.hitterType = hitterType;
  record.speed = speed;
  return record;
}

// Every hitterType and both speeds; both clubs have played before.
club::ClubData TestClubs() {
  club::ClubData clubs;
  clubs.computerClub = {Record("Ada Bytes", 3, 1),    Record("Bit Barker", 6, 1),
                        Record("Cy Cache", 1, 2),     Record("Dee Debug", 2, 2),
                        Record("Ed Endian", 4, 2),    Record("Flo Float", 5, 1),
                        Record("Gus Gigabyte", 7, 2), Record("Hal Heap", 5, 2),
                        Record("Ivy Int", 7, 1)};
  clubs.userClub = {Record("Sam Slugger", 1, 2), Record("Tom Tagger", 3, 1),
                    Record("Una Utility", 6, 2), Record("Vic Velo", 2, 1),
                    Record("Walt Wall", 4, 2),   Record("Xav Xtra", 5, 2),
                    Record("Yul Yard", 6, 1),    Record("Zed Zone", 7, 2),
                    Record("Al Average", 5, 1)};
  for (records::BatterRecord& batter : clubs.computerClub) {
    batter.singles = 10;
    batter.atBats = 50;
    batter.battingAverage = 0.2f;
  }
  for (records::BatterRecord& batter : clubs.userClub) {
    batter.singles = 20;
    batter.doubles = 5;
    batter.triples = 1;
    batter.homeRuns = 4;
    batter.atBats = 110;
    batter.runsBattedIn = 15;
  }
  clubs.currentUser.userName.Set("Joe Caller");
  clubs.currentUser.wins = 3;
  clubs.currentUser.losses = 2;
  return clubs;
}

game::Club EngineClub(const club::Club& records) {
  game::Club club;
  for (int i = 0; i < game::kClubSize; ++i) {
    const records::BatterRecord& r = records[i];
    club[i] = {r.name.bytes, r.battingAverage, r.hitterType, r.speed,  r.singles,
               r.doubles,    r.triples,        r.homeRuns,   r.atBats, r.runsBattedIn};
  }
  return club;
}

// The game the engine plays for a caller who takes fast balls at location 5
// (Enter, Enter) and contact swings at middle height (2, 2, Enter, 2,
// Enter), and never steals. It notes the keys for that, the final cell of
// every half-inning and the first play.
class ReferenceCaller final : public game::GameView {
 public:
  void ShowField() override {}
  void ShowClubNames() override {}
  void DrawFielders(bool) override {}
  int32_t MinutesLeft() override { return 60; }
  void ShowCount(int16_t, int16_t, int16_t) override {}
  void ShowBatter(const game::Batter&, int, bool) override {}
  void FlushInput() override {}
  game::Pitch ChoosePitch() override {
    keys += "\r\r";
    return {game::kFastBall, 5};
  }
  game::Swing ChooseSwing(bool) override {
    keys += "22\r2\r";
    return {game::kContactSwing, 2};
  }
  bool OfferSteal(game::StealBase) override { return false; }
  void ShowSafe() override {}
  void DrawRunners(const game::Bases&) override {}
  void EraseBaseMarkers() override {}
  void ShowPlayMessage(game::Play play) override {
    if (!firstPlay) firstPlay = play;
  }
  void UpdateScoreboard(const game::ScoreboardUpdate& update) override {
    cells[update.halfInning] = update.inningRuns;
  }
  void ClearField(bool) override {}
  void ShowGameOver(bool) override {}
  void ShowRainOut(game::RainOutVerdict) override {}
  void ShowHitterTypeError() override {}

  std::string keys;
  std::optional<game::Play> firstPlay;
  std::map<int, int> cells;
};

struct Reference {
  game::GameOutcome outcome;
  game::Club computer, user;
  int16_t wins, losses;
  ReferenceCaller view;
};

std::unique_ptr<Reference> PlayReference(const club::ClubData& clubs, uint64_t seed) {
  auto ref = std::make_unique<Reference>();
  ref->computer = EngineClub(clubs.computerClub);
  ref->user = EngineClub(clubs.userClub);
  ref->wins = clubs.currentUser.wins;
  ref->losses = clubs.currentUser.losses;
  game::Random random = game::Random::Seeded(seed);
  game::GameSetup setup{ref->computer, ref->user, ref->wins, ref->losses, false};
  constexpr game::GameTables kTables = game::LoadGameTables();
  ref->outcome = game::PlayGame(setup, kTables, random, ref->view);
  return ref;
}

void ExpectSameRecords(const game::Club& engine, const club::Club& records, char side) {
  for (int i = 0; i < game::kClubSize; ++i) {
    const game::Batter& e = engine[i];
    const records::BatterRecord& r = records[i];
    std::string who = side + std::to_string(i + 1);
    EXPECT_EQ(r.name.bytes, e.name) << who;
    EXPECT_EQ(r.hitterType, e.hitterType) << who;
    EXPECT_EQ(r.speed, e.speed) << who;
    EXPECT_EQ(r.singles, e.singles) << who;
    EXPECT_EQ(r.doubles, e.doubles) << who;
    EXPECT_EQ(r.triples, e.triples) << who;
    EXPECT_EQ(r.homeRuns, e.homeRuns) << who;
    EXPECT_EQ(r.atBats, e.atBats) << who;
    EXPECT_EQ(r.runsBattedIn, e.runsBattedIn) << who;
    EXPECT_EQ(r.battingAverage, e.battingAverage) << who;
  }
}

class PlayBallGame : public ScreenTest {
 protected:
  // Plays on the current call; the call's exit status (-1: the game
  // returned) and what PlayBallGame answered.
  int Play(club::ClubData& clubs, uint64_t seed, bool& rescheduled, bool keepPitching = false) {
    game::Random random = game::Random::Seeded(seed);
    call().door.SetLog(&log_);
    return call().Run([&](door::Door& d) {
      rescheduled =
          game::PlayBallGame(d, clubs, "Joe Caller", false, random, hook(), keepPitching);
    });
  }
  // What the game wrote to the door log, its time stamps and node left out.
  std::string LogEvents() const { return testing_support::LogEvents(logDir_ / "BALLGAME.LOG"); }

 private:
  testing_support::TempDir logDir_;
  door::DoorLog log_{logDir_ / "BALLGAME.LOG"};
};

constexpr uint64_t kSeed = 5;

// Seeds for a win in the top of the ninth (no bottom half), a loss with
// two-digit totals, and a win in the tenth inning.
TEST_F(PlayBallGame, WholeGamesToGameOver) {
  std::string results;
  for (uint64_t seed : {3, 5, 31}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    StartCall(RemoteCaller());
    club::ClubData clubs = TestClubs();
    auto ref = PlayReference(clubs, seed);
    ASSERT_NE(ref->outcome.result, game::GameResult::kRescheduled);
    // q at the first menu, answered "no": the game goes on unchanged, and
    // the prompt finds the first batter's at-bat already in the club data.
    int16_t atBatsAtForfeit = -1;
    hook().onForfeit = [&] { atBatsAtForfeit = clubs.computerClub[0].atBats; };
    Keys("q" + ref->view.keys + "\r");

    bool rescheduled = true;
    EXPECT_EQ(Play(clubs, seed, rescheduled), -1);
    EXPECT_FALSE(rescheduled);
    EXPECT_TRUE(call().caller.scriptDone());
    EXPECT_EQ(hook().calls, 1);
    EXPECT_EQ(atBatsAtForfeit, 51);
    // Every pause and menu had its screen pushed to the caller first.
    EXPECT_EQ(call().caller.sleepsWithOutputHeld(), 0);

    // The club data holds the engine's figures and the result.
    ExpectSameRecords(ref->computer, clubs.computerClub, 'C');
    ExpectSameRecords(ref->user, clubs.userClub, 'U');
    const bool won = ref->outcome.result == game::GameResult::kWon;
    EXPECT_EQ(clubs.currentUser.wins, won ? 4 : 3);
    EXPECT_EQ(clubs.currentUser.losses, won ? 2 : 3);

    // The scoreboard: a cell for each of the nine innings' halves played,
    // the banner after them, and the totals.
    Screen& s = screen();
    const int16_t halves = ref->outcome.halfInningsDone;
    for (int k = 0; k < std::min<int>(halves, 18); ++k) {
      int row = k % 2 == 0 ? 5 : 7;
      int col = 44 + 3 * (k / 2);
      std::string runs = std::to_string(ref->view.cells.at(k));
      EXPECT_EQ(s.Describe(row, col, static_cast<int>(runs.size())),
                "row " + std::to_string(row) + " col " + std::to_string(col) + ": '" + runs +
                    "' bright yellow on blue")
          << "half-inning " << k;
    }
    if (halves == 17) {
      EXPECT_EQ(s.Text(7, 68, 1), " ");  // no bottom of the ninth
    }
    EXPECT_EQ(s.Contains(" Extra  innings "), halves > 18);
    auto total = [&s](int row, int col) {
      std::string text = s.Text(row, col, 3);
      text.erase(0, text.find_first_not_of(' '));
      return text.substr(0, text.find(' '));
    };
    EXPECT_EQ(total(5, 72), std::to_string(ref->outcome.computerRuns));
    EXPECT_EQ(total(7, 72), std::to_string(ref->outcome.callerRuns));
    EXPECT_EQ(total(5, 76), std::to_string(ref->outcome.computerHits));
    EXPECT_EQ(total(7, 76), std::to_string(ref->outcome.callerHits));
    EXPECT_EQ(s.Text(5, 78, 1) + s.Text(7, 78, 1), "  ") << "a total touches the edge";
    EXPECT_EQ(ColourName(s.At(7, 77)),
              halves > 18 ? "bright green on blue" : "bright yellow on blue");
    EXPECT_EQ(s.Text(23, 26, 30),
              won ? "G A M E   O V E R!   You won. " : "G A M E   O V E R!   You lost.");
    EXPECT_EQ(ColourName(s.At(23, 26)), won ? "bright green on black" : "red on black");
    EXPECT_EQ(s.Describe(5, 29, 12), "row 5 col 29: 'Byte Bombers' bright yellow on blue");
    EXPECT_EQ(s.Text(7, 31, 10), "Joe Caller");
    results += std::string("game result: ") + (won ? "won" : "lost") + ", Byte Bombers " +
               std::to_string(ref->outcome.computerRuns) + ", caller " +
               std::to_string(ref->outcome.callerRuns) + " after " +
               std::to_string(halves) + " half-innings\n";
  }
  // One line per game, with its result and score.
  EXPECT_EQ(LogEvents(), results);
}

TEST_F(PlayBallGame, WhatTheCallerSeesAlongTheWay) {
  club::ClubData clubs = TestClubs();
  auto ref = PlayReference(clubs, kSeed);
  Keys(ref->view.keys + "\r");
  bool rescheduled = true;
  ASSERT_EQ(Play(clubs, kSeed, rescheduled), -1);

  // The first pitch: the caller pitches to the computer's first batter,
  // whose panel shows his record before this at-bat; the caller's club
  // fields in red.
  auto firstPitch = ScreenAt("Fast ball  [");
  ASSERT_TRUE(firstPitch);
  EXPECT_EQ(firstPitch->Describe(4, 4, 18), "row 4 col 4: 'Ada Bytes         ' bright yellow on blue");
  EXPECT_EQ(firstPitch->Text(5, 19, 5), ".200 ");
  EXPECT_EQ(firstPitch->Text(6, 20, 4), "50  ");
  EXPECT_EQ(firstPitch->Text(1, 1, 15), "DIAMOND fixture");
  EXPECT_EQ(ColourName(firstPitch->At(14, 47)), "red on green");
  EXPECT_EQ(firstPitch->Describe(15, 15, 1), "row 15 col 15: '0' bright white on blue");

  // The bottom of the first: the caller swings, the computer fields in
  // blue, and the three outs of the top show on row 17.
  size_t firstSwing = SentEnd("  Hard    [");
  ASSERT_NE(firstSwing, std::string::npos);
  auto swinging = ScreenUpTo(firstSwing);
  EXPECT_EQ(swinging->Text(4, 4, 18), "Sam Slugger       ");
  EXPECT_EQ(swinging->Text(5, 19, 5), ".272 ");  // 30 hits in 110 at-bats
  EXPECT_EQ(swinging->Text(6, 20, 4), "110 ");
  EXPECT_EQ(ColourName(swinging->At(14, 47)), "blue on green");
  EXPECT_EQ(ColourName(swinging->At(18, 59)), "blue on white");
  EXPECT_EQ(swinging->Text(17, 15, 1), "0");
  EXPECT_EQ(swinging->Text(5, 44, 1), std::to_string(ref->view.cells.at(0)));

  // The top of the second: red again.
  size_t secondTop = SentEnd("Fast ball  [", 1, firstSwing);
  ASSERT_NE(secondTop, std::string::npos);
  EXPECT_EQ(ColourName(ScreenUpTo(secondTop)->At(14, 47)), "red on green");

  // The first play message, on row 19 in bright white on blue.
  ASSERT_TRUE(ref->view.firstPlay);
  const game::PlayMessage& first = game::MessageOf(*ref->view.firstPlay);
  std::string placed = "\x1b[19;" + std::to_string(first.column) + "H" + std::string(first.text);
  auto message = ScreenAt(placed);
  ASSERT_TRUE(message) << first.text;
  EXPECT_EQ(message->Describe(19, first.column, static_cast<int>(first.text.size())),
            "row 19 col " + std::to_string(first.column) + ": '" + std::string(first.text) +
                "' bright white on blue");
}

// The runs shown in a club's inning cells, and whether they add up to its
// R total: a cell the rain called off stands greyed, in no total.
::testing::AssertionResult TotalsAgreeWithCells(const Screen& s) {
  for (int row : {5, 7}) {
    int cells = 0;
    for (int col = 44; col <= 68; col += 3) {
      std::string text = s.Text(row, col, 2);
      if (text == "  " || ColourName(s.At(row, col)) != "bright yellow on blue") continue;
      cells += std::stoi(text);
    }
    std::string total = s.Text(row, 72, 3);
    if (total == "   " || std::stoi(total) != cells) {
      return ::testing::AssertionFailure()
             << "row " << row << ": cells " << cells << ", R '" << total << "'";
    }
  }
  return ::testing::AssertionSuccess();
}

// Each time the scoreboard is written, its R totals are the sums of the
// cells on the screen: a run shows in the total as it scores, not when the
// half-inning ends.
TEST_F(PlayBallGame, TheRunsTotalsKeepUpWithTheCells) {
  club::ClubData clubs = TestClubs();
  auto ref = PlayReference(clubs, kSeed);
  Keys(ref->view.keys + "\r");
  bool rescheduled = true;
  ASSERT_EQ(Play(clubs, kSeed, rescheduled), -1);
  // The scoreboard's last write is the caller's hits total.
  const std::string& sent = call().caller.received();
  const std::string lastWrite = "\x1b[7;76H";
  Screen s;
  size_t fed = 0;
  int writes = 0, withRunsUnderWay = 0;
  for (size_t at = sent.find(lastWrite); at != std::string::npos; at = sent.find(lastWrite, fed)) {
    const size_t end = at + lastWrite.size() + 2;
    s.Feed(std::string_view(sent).substr(fed, end - fed));
    fed = end;
    if (s.Contains(" Extra  innings ")) break;  // the cells end with the ninth
    ++writes;
    ASSERT_TRUE(TotalsAgreeWithCells(s)) << "scoreboard write " << writes;
    // A write with the bases still taken is one before the third out.
    bool runners = false;
    for (auto [row, col] : {std::pair{18, 66}, {16, 60}, {18, 53}}) {
      runners = runners || s.Text(row, col, 1) != " ";
    }
    if (runners) ++withRunsUnderWay;
  }
  EXPECT_GT(withRunsUnderWay, 0) << "no run scored with the half-inning under way";
  EXPECT_GT(writes, ref->outcome.halfInningsDone);
}

TEST_F(PlayBallGame, RainedOutAtTheFirstPitchIsRescheduled) {
  StartCall(RemoteCaller("Joe Caller", "2"));
  club::ClubData clubs = TestClubs();
  const club::ClubData before = clubs;
  Keys("x");
  bool rescheduled = false;
  EXPECT_EQ(Play(clubs, kSeed, rescheduled), -1);
  EXPECT_TRUE(rescheduled);
  EXPECT_TRUE(call().caller.scriptDone());
  EXPECT_EQ(screen().Text(14, 27, 25), "Since the game is tied up");
  EXPECT_EQ(LogEvents(), "rain-out: rescheduled, Byte Bombers 0, caller 0 after 0 half-innings\n");
  EXPECT_EQ(ColourName(screen().At(14, 27)), "blue on white");
  EXPECT_EQ(clubs.userClub, before.userClub);
  EXPECT_EQ(clubs.computerClub, before.computerClub);
  EXPECT_EQ(clubs.currentUser, before.currentUser);
}

// Time runs out in the middle of the game: the box tells the verdict, the
// answer and the won-lost record agree with it, and the figures played so
// far are in the club data either way.
TEST_F(PlayBallGame, RainedOutLaterKeepsTheFiguresPlayed) {
  StartCall(RemoteCaller("Joe Caller", "12"));
  club::ClubData clubs = TestClubs();
  Keys(std::string(2000, '\r'), Seconds(2));
  bool rescheduled = false;
  ASSERT_EQ(Play(clubs, kSeed, rescheduled), -1);
  Screen& s = screen();
  ASSERT_EQ(s.Text(9, 35, 12), "-=RAIN OUT=-");
  EXPECT_TRUE(TotalsAgreeWithCells(s)) << "the half-inning called off counts nowhere";
  std::string verdict = s.Text(15, 27, 27);
  EXPECT_EQ(rescheduled, verdict == "it's rescheduled for later.") << verdict;
  EXPECT_EQ(clubs.currentUser.wins, verdict.starts_with("innings you get") ? 4 : 3);
  EXPECT_EQ(clubs.currentUser.losses, verdict.starts_with("innings you lose") ? 3 : 2);
  int atBats = 0;
  for (const records::BatterRecord& batter : clubs.userClub) atBats += batter.atBats - 110;
  for (const records::BatterRecord& batter : clubs.computerClub) atBats += batter.atBats - 50;
  EXPECT_GT(atBats, 0);
}

// With pitching kept the same keys play the same game; the staff's lines
// so far reach the club data before the forfeit prompt, the loss on the
// pitcher in the game, and a declined forfeit leaves no loss behind. The
// pitchers' innings are the halves the visitors finished.
TEST_F(PlayBallGame, WithPitchingKeptTheSameGameKeepsTheStaffsAndAForfeitsLoss) {
  club::ClubData clubs = TestClubs();
  for (int k = 0; k < club::kClubSize; ++k) {
    clubs.userStaff[k].name.Set("Arm " + std::to_string(k + 1));
    clubs.userStaff[k].endurance = k < 4 ? 6 : 2;
  }
  clubs.userStaff[2].reserved32 = 1;  // slot 3 started the last game
  auto ref = PlayReference(clubs, kSeed);
  club::Staff atForfeit{};
  hook().onForfeit = [&] { atForfeit = clubs.userStaff; };
  Keys("q" + ref->view.keys + "\r");
  bool rescheduled = true;
  ASSERT_EQ(Play(clubs, kSeed, rescheduled, true), -1);
  EXPECT_FALSE(rescheduled);
  ExpectSameRecords(ref->computer, clubs.computerClub, 'C');
  ExpectSameRecords(ref->user, clubs.userClub, 'U');

  // Slot 4 starts; at the first menu he is in the game and takes the loss.
  EXPECT_EQ(atForfeit[3].losses, 1);
  EXPECT_EQ(atForfeit[3].reserved32, 1);
  EXPECT_EQ(atForfeit[2].reserved32, 0);
  int innings = 0, wins = 0, losses = 0;
  for (const records::PitcherRecord& p : clubs.userStaff) {
    innings += p.inningsPitched;
    wins += p.wins;
    losses += p.losses;
  }
  EXPECT_EQ(innings, (ref->outcome.halfInningsDone + 1) / 2);
  const bool won = ref->outcome.result == game::GameResult::kWon;
  EXPECT_EQ(wins, won ? 1 : 0);
  EXPECT_EQ(losses, won ? 0 : 1);
  EXPECT_EQ(clubs.userStaff[3].reserved32, 1);
  EXPECT_GT(clubs.userStaff[3].inningsPitched, 0);
}

TEST_F(PlayBallGame, BadHitterTypeEndsTheCallWithNothingChanged) {
  club::ClubData clubs = TestClubs();
  for (records::BatterRecord& batter : clubs.computerClub) batter.hitterType = 8;
  const club::ClubData before = clubs;
  Keys(std::string(200, '\r'));
  bool rescheduled = false;
  EXPECT_EQ(Play(clubs, kSeed, rescheduled), 1) << "the call ends as a failed one";
  EXPECT_NE(call().caller.received().find("\a\a\a\a\aERROR!"), std::string::npos);
  EXPECT_EQ(clubs.computerClub, before.computerClub);
  EXPECT_EQ(clubs.userClub, before.userClub);
  EXPECT_EQ(clubs.currentUser, before.currentUser);
}

}  // namespace
}  // namespace testing_support

// A challenge's game on the real screens: the caller's keys (ENTER at
// every menu) through the menus, the other board's owner on the scoreboard in the visitors' row,
// and afterwards the same figures the rules engine alone makes of the
// game's own seed and the same choices, with the Byte Bombers untouched and
// a sound result whose record plays again to the same figures.
#include "challenge/challenge_game.h"

#include <fstream>
#include <iterator>

#include "challenge/challenge_replay.h"
#include "challenge/challenge_seed.h"
#include "game/rules/game_flow.h"
#include "tests/challenge/challenge_fixture.h"
#include "tests/game_screens/screen_fixture.h"
#include "tests/support/log_events.h"

namespace testing_support {
namespace {

using challenge_test::AwayRoster;

club::ClubData CallerData() {
  club::ClubData clubs;
  clubs.userClub = challenge_test::CallerClub();
  clubs.computerClub = challenge_test::CallerClub();
  for (records::BatterRecord& b : clubs.computerClub) b.name.Set("Bomber");
  clubs.currentUser.userName.Set("Joe Caller");
  clubs.currentUser.wins = 3;
  clubs.currentUser.losses = 2;
  return clubs;
}

class ChallengeGameTest : public ScreenTest {
 protected:
  std::string LogEvents() const { return testing_support::LogEvents(logDir_ / "BALLGAME.LOG"); }
  void UseLog() { call().door.SetLog(&log_); }

 private:
  TempDir logDir_;
  door::DoorLog log_{logDir_ / "BALLGAME.LOG"};
};

TEST_F(ChallengeGameTest, PlaysTheOtherClubAsTheBombersArePlayed) {
  // The field we ship, with its top bar's place.
  std::ifstream shipped(std::string(BALLGAME_SOURCE_DIR) + "/art/DIAMOND.ANS", std::ios::binary);
  WriteFileBytes(dir_ / "DIAMOND.ANS", std::string(std::istreambuf_iterator<char>(shipped), {}));
  struct Case {
    int64_t count;  // the challenge's count, a part of its seed
    const char* boardName;
    const char* topBar;  // cut between words to its 30 characters
  } cases[] = {
      {3, "Far Away Board", "Ann?[2JOther Lo of Far Away"},
      {5, "", "Ann?[2JOther Lo of 1:234/6"},  // a board the league does not name
  };
  for (const Case& c : cases) {
    const int64_t count = c.count;
    SCOPED_TRACE("count " + std::to_string(count));
    StartCall(RemoteCaller());
    UseLog();
    challenge::ClubRoster roster = AwayRoster();
    roster.owner = "Ann\x1b[2JOther Longname";
    club::ClubData clubs = CallerData();
    const club::ClubData before = clubs;

    // The engine alone, on the roster's batters.
    game::Club visitors = challenge_test::EngineClub(challenge::VisitorsOfRoster(roster));
    game::Club home = challenge_test::EngineClub(clubs.userClub);
    int16_t wins = 3, losses = 2;
    const std::string value = "5be0c2f3a4d19e075be0c2f3a4d19e07";
    game::Random refRandom =
        game::Random::Seeded(challenge::ChallengeGameSeed(value, roster.owner, count));
    challenge_test::WatchingView reference(refRandom, 60, true);
    game::GameSetup setup{visitors, home, wins, losses, false};
    constexpr game::GameTables kTables = game::LoadGameTables();
    const game::GameOutcome expected = game::PlayGame(setup, kTables, refRandom, reference);

    Keys(reference.keys);
    challenge::ChallengeGame challengeGame(roster, clubs, {value, 1798091000, count},
                                           c.boardName);
    game::PlayedGame played;
    ASSERT_EQ(call().Run([&](door::Door& d) {
      played = challengeGame.Play(d, clubs, "Joe Caller", hook());
    }), -1);
    EXPECT_TRUE(call().caller.scriptDone());
    EXPECT_FALSE(played.rescheduled);
    EXPECT_EQ(played.outcome.computerRuns, expected.computerRuns);
    EXPECT_EQ(played.outcome.callerRuns, expected.callerRuns);
    EXPECT_EQ(played.outcome.halfInningsDone, expected.halfInningsDone);
    EXPECT_EQ(clubs.currentUser.wins, wins);
    EXPECT_EQ(clubs.currentUser.losses, losses);
    for (int k = 0; k < club::kClubSize; ++k) {
      EXPECT_EQ(clubs.userClub[k].atBats, home[k].atBats);
      EXPECT_EQ(clubs.userClub[k].runsBattedIn, home[k].runsBattedIn);
      EXPECT_EQ(clubs.userClub[k].singles, home[k].singles);
    }
    EXPECT_EQ(clubs.computerClub, before.computerClub);

    // The owner on the visitors' row, cut to 15 and shown with stand-ins.
    EXPECT_EQ(screen().Describe(5, 26, 15), "row 5 col 26: 'Ann?[2JOther Lo' bright yellow on blue");
    EXPECT_EQ(screen().Text(7, 31, 10), "Joe Caller");
    // The top bar names the other board's club, centred in its place.
    const std::string topBar = c.topBar;
    const int col = 20 + (32 - static_cast<int>(topBar.size())) / 2;
    EXPECT_EQ(screen().Describe(1, col, static_cast<int>(topBar.size())),
              "row 1 col " + std::to_string(col) + ": '" + topBar + "' black on cyan");
    EXPECT_FALSE(screen().Contains("Byte Bombers"));

    // The result: sound, the same score, the visitors' figures of the game.
    const challenge::HomeBoard board{challenge_test::kHomeBoard, "Byte Street BBS"};
    std::string fault = "?";
    challenge::ChallengeResult result =
        challengeGame.Result(42, 1798091002, board, "Joe Caller", clubs, fault);
    EXPECT_EQ(fault, "");
    ASSERT_TRUE(result.record);
    EXPECT_EQ(result.record->choices.size(), (reference.keys.size() - 1) / 2);
    EXPECT_EQ(challenge::ReplayFault(result), "");
    EXPECT_EQ(result.defender.runs, expected.computerRuns);
    EXPECT_EQ(result.challenger.runs, expected.callerRuns);
    EXPECT_EQ(result.halfInningRuns.size(), static_cast<size_t>(expected.halfInningsDone));
    int visitorsAtBats = 0;
    for (int k = 0; k < club::kClubSize; ++k) {
      visitorsAtBats += visitors[k].atBats - roster.batters[k].atBats;
      EXPECT_EQ(result.challenger.batters[k].atBats, home[k].atBats - before.userClub[k].atBats);
    }
    int resultAtBats = 0;
    for (const challenge::BatterGame& b : result.defender.batters) resultAtBats += b.atBats;
    EXPECT_EQ(resultAtBats, visitorsAtBats);
    result.defender.owner = "Ann Other";  // a sound name, to pass the checks
    EXPECT_EQ(challenge::ResultFault(result), "");
  }
  // The log names the other club by its owner and board.
  EXPECT_NE(LogEvents().find("of 1:234/6 "), std::string::npos) << LogEvents();
}

}  // namespace
}  // namespace testing_support

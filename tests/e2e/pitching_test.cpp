// Pitching as a board's option, on the real ballgame: the same seeded
// call played whole in two game directories, one without BALLGAME.CFG and
// one with "pitching = yes". Without it PITCHERS.DAT stays byte for byte
// as it was; with it the batters' files come out byte for byte as without
// it (the same plate appearances), and the staff holds the game.
#include <gtest/gtest.h>

#include <string>

#include "records/record_file.h"
#include "records/record_types.h"
#include "tests/e2e/driven_call.h"
#include "tests/e2e/game_dir.h"

namespace testing_support {
namespace {

const Step kGreeting{"", "press any key"};
const Step kMainMenu{"x", "Your call, skipper"};
// A whole game on the default pitches and swings, back to the menu.
const std::vector<Step> kWholeGame = {{"p", "Change up"}, {"\r", "Your call, skipper", kPlayOn}};
const Step kStaff{"r", "Neil Niekro"};
const Step kQuit{"q", "Thank you"};

struct CallFiles {
  std::string pitchersBefore;
  std::string teams, users, botnine, pitchers;
  std::string staffScreen;
};

CallFiles PlayOneGame(const GameDir& dir) {
  CallFiles run;
  {
    LocalCall call(dir, kFastClock);
    EXPECT_EQ(call.ReachAll({kGreeting, kMainMenu, kQuit}), "");
    EXPECT_EQ(call.door().WaitExit(), 0);
  }
  run.pitchersBefore = dir.File(records::kPitchersFile);
  LocalCall call(dir, kFastClock);
  std::vector<Step> steps = {kGreeting, kMainMenu};
  steps.insert(steps.end(), kWholeGame.begin(), kWholeGame.end());
  steps.push_back(kStaff);
  EXPECT_EQ(call.ReachAll(steps), "") << call.door().screen().Dump();
  run.staffScreen = call.door().screen().Dump();
  EXPECT_EQ(call.ReachAll({{"\x1b", "Your call, skipper"}, kQuit}), "");
  EXPECT_EQ(call.door().WaitExit(), 0);
  run.teams = dir.File(records::kTeamsFile);
  run.users = dir.File(records::kUserFile);
  run.botnine = dir.File(records::kBotnineFile);
  run.pitchers = dir.File(records::kPitchersFile);
  return run;
}

TEST(PitchingOption, OffKeepsPitchersDatAndOnPlaysTheSameGameAndKeepsItsStaff) {
  GameDir off;
  const CallFiles without = PlayOneGame(off);
  GameDir on;
  on.Write("BALLGAME.CFG", "# pitchers who count\npitching = yes\n");
  const CallFiles with = PlayOneGame(on);

  ASSERT_FALSE(without.pitchersBefore.empty());
  EXPECT_EQ(without.pitchers, without.pitchersBefore);
  EXPECT_NE(without.teams, "");
  EXPECT_NE(without.staffScreen.find("Pitching figures are not kept on this board."),
            std::string::npos)
      << without.staffScreen;

  // The same club, the same game.
  EXPECT_EQ(with.pitchersBefore, without.pitchersBefore);
  EXPECT_EQ(with.teams, without.teams);
  EXPECT_EQ(with.users, without.users);
  EXPECT_EQ(with.botnine, without.botnine);

  // Slot 1 started and is marked; the innings pitched are the innings the
  // computer club batted, and the one decision is the club's.
  records::RecordFile<records::UserRecord> users(on.path() / records::kUserFile);
  const records::UserRecord user = users.Read(1);
  records::RecordFile<records::PitcherRecord> pitchers(on.path() / records::kPitchersFile);
  int innings = 0, wins = 0, losses = 0;
  for (int k = 0; k < 9; ++k) {
    const records::PitcherRecord p = pitchers.Read(user.clubBaseRecord + k);
    innings += p.inningsPitched;
    wins += p.wins;
    losses += p.losses;
    EXPECT_EQ(p.reserved32, k == 0 ? 1 : 0) << "slot " << k + 1;
  }
  EXPECT_GE(innings, 9);
  EXPECT_EQ(wins, user.wins);
  EXPECT_EQ(losses, user.losses);
  EXPECT_EQ(wins + losses, 1);
  EXPECT_NE(with.staffScreen.find("Next to start: Gene Gibson (slot 2)"), std::string::npos)
      << with.staffScreen;
  EXPECT_EQ(with.staffScreen.find("not kept"), std::string::npos);
}

// A line of BALLGAME.CFG that cannot be used is named with its number in
// the door log; the call goes on with the setting at its default.
TEST(PitchingOption, ABadLineIsLoggedWithItsNumberAndTheSettingStaysOff) {
  GameDir dir;
  dir.Write("BALLGAME.CFG", "\npitching = maybe\n");
  {
    LocalCall call(dir, kFastClock);
    EXPECT_EQ(call.ReachAll({kGreeting, kMainMenu, kStaff}), "");
    EXPECT_TRUE(call.door().screen().Contains("Pitching figures are not kept on this board."));
    EXPECT_EQ(call.ReachAll({{"\x1b", "Your call, skipper"}, kQuit}), "");
    EXPECT_EQ(call.door().WaitExit(), 0);
  }
  EXPECT_NE(dir.File("BALLGAME.LOG").find("error: BALLGAME.CFG line 2: 'pitching' takes yes or "
                                          "no, not 'maybe'; it stays no"),
            std::string::npos)
      << dir.File("BALLGAME.LOG");
}

}  // namespace
}  // namespace testing_support

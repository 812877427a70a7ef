// The start of a call before the title: the screens it shows and the clubs on disk.
#include "app/season_start.h"

#include <gtest/gtest.h>

#include "door/door_log.h"
#include "game/rules/random.h"
#include "tests/support/computer_club.h"
#include "records/record_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_call.h"

namespace testing_support {
namespace {

struct StartCall {
  TempDir dir;
  TestCall call;
  game::Random random = game::Random::Seeded(11);
  club::ClubData data;
  bool isNew = false;

  StartCall() { WriteComputerClub(dir.path()); }

  std::string Start(const std::string& name) {
    call.Start(RemoteCaller(name));
    isNew = app::StartSeasonAndClub(call.door, dir.path(), name, random, data);
    return call.caller.received();
  }
};

// The screen as it stood before the last clear: what a screen of its own
// showed before it cleared.
std::string BeforeLastClear(const std::string& sent, Screen& screen) {
  const size_t clear = sent.rfind("\x1b[2J");
  screen.Feed(sent.substr(0, clear));
  return sent.substr(clear);
}

// A new caller's club is made under a box of its own in the middle of the
// screen, which clears when the club is made; his next call finds it.
TEST(SeasonStart, NewCallerGetsAClubOnAScreenOfItsOwnAndReturnsToFindIt) {
  StartCall first;
  const std::string sent = first.Start("Mary Jones");
  EXPECT_TRUE(first.isNew);
  Screen box;
  const std::string after = BeforeLastClear(sent, box);
  EXPECT_EQ(box.Describe(12, 28, 26),
            "row 12 col 28: 'Wait... Creating new team!' bright yellow on blue");
  EXPECT_EQ(box.Text(10, 20, 42), "\u2554" + [] {
    std::string rule;
    for (int i = 0; i < 40; ++i) rule += "\u2550";
    return rule;
  }() + "\u2557") << "centred: 19 columns either side";
  EXPECT_EQ(after.find_first_not_of("\x1b[2JH0m"), std::string::npos) << "then cleared";
  EXPECT_FALSE(first.call.screen().Contains("Creating new team"));
  EXPECT_EQ(first.data.currentUser.clubBaseRecord, 1);
  EXPECT_EQ(first.data.userClub[0].name.Trimmed(), "Peter Punch");

  // The next call of the same caller finds the club, on no screen at all.
  StartCall again;
  std::filesystem::copy(first.dir.path(), again.dir.path(),
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing);
  const size_t sentBefore = again.call.caller.received().size();
  again.Start("Mary Jones");
  EXPECT_FALSE(again.isNew);
  EXPECT_EQ(again.call.caller.received().find("Creating new team", sentBefore), std::string::npos);
  EXPECT_EQ(again.data.currentUser.clubBaseRecord, 1);
  EXPECT_EQ(again.data.userClub[3].hitterType, first.data.userClub[3].hitterType);
}

TEST(SeasonStart, A622AtBatComputerBatterDoesNotEndTheSeason) {
  StartCall start;
  records::RecordFile<records::BatterRecord> botnine(start.dir / records::kBotnineFile);
  records::BatterRecord batter;
  batter.name.Set("Loop Johnson");
  batter.hitterType = 3;
  batter.speed = 1;
  batter.atBats = 622;
  botnine.Write(1, batter);
  botnine.Close();
  start.Start("Joe Caller");
  EXPECT_FALSE(start.call.screen().Contains("season has ended"));
  EXPECT_EQ(start.data.computerClub[0].atBats, 622);
}

TEST(SeasonStart, ASeasonResetBotnineCouldNotMakeIsToldInTheLogAndTheCallGoesOn) {
  // No botnine beside the tests.
  StartCall start;
  door::DoorLog log(start.dir / "BALLGAME.LOG");
  start.call.door.SetLog(&log);
  records::RecordFile<records::BatterRecord> botnine(start.dir / records::kBotnineFile);
  records::BatterRecord batter = botnine.Read(1);
  batter.atBats = 623;
  botnine.Write(1, batter);
  botnine.Close();
  const std::string seen = start.Start("Joe Caller");
  // The caller is told of the reset (the screen is cleared after it).
  for (const char* text : {"Wait... computer's season has ended!", "Resetting computer team stats.",
                           "Maintenence complete!"}) {
    EXPECT_NE(seen.find(text), std::string::npos) << text;
  }
  EXPECT_FALSE(start.call.screen().Contains("Resetting")) << "its screen cleared";
  EXPECT_NE(FileBytes(start.dir / "BALLGAME.LOG")
                .find(" error: botnine (beside ballgame) could not reset the computer club"),
            std::string::npos)
      << FileBytes(start.dir / "BALLGAME.LOG");
}

TEST(SeasonStart, NoComputerClubAndNoBotnineIsAnErrorNamingTheFileNotAGame) {
  // A short BOTNINE.DAT, then none at all; no botnine beside the tests.
  for (bool shortFile : {true, false}) {
    StartCall start;
    std::filesystem::resize_file(start.dir / records::kBotnineFile, shortFile ? 4 * 38 : 0);
    if (!shortFile) std::filesystem::remove(start.dir / records::kBotnineFile);
    try {
      start.Start("Joe Caller");
      ADD_FAILURE() << "the call went on without a computer club";
    } catch (const records::DataFileError& error) {
      EXPECT_NE(std::string(error.what()).find("BOTNINE.DAT"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(std::filesystem::exists(start.dir / records::kUserFile)) << "no club was made";
  }
}

}  // namespace
}  // namespace testing_support

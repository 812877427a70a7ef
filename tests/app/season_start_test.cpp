// The start of a call under the title: greetings on screen and clubs on disk.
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

  StartCall() { WriteComputerClub(dir.path()); }

  std::string Start(const std::string& name) {
    call.Start(RemoteCaller(name));
    call.caller.Type("k", Seconds(1));
    app::StartSeasonAndClub(call.door, dir.path(), name, random, data);
    return call.caller.received();
  }
};

TEST(SeasonStart, NewCallerGetsAClubAndReturnsToFindIt) {
  StartCall first;
  first.Start("Mary Jones");
  Screen& s = first.call.screen();
  EXPECT_EQ(s.Describe(15, 1, 26),
            "row 15 col 1: 'Wait... Creating new team!' red on black blinking");
  EXPECT_EQ(s.Text(16, 1, 47), "Your new club has been created - you might want");
  EXPECT_EQ(ColourName(s.At(16, 1)), "bright blue on black");
  EXPECT_TRUE(s.Contains("press any key"));
  EXPECT_EQ(first.data.currentUser.clubBaseRecord, 1);
  EXPECT_EQ(first.data.userClub[0].name.Trimmed(), "Peter Punch");

  // The next call of the same caller finds the club and greets him.
  StartCall again;
  std::filesystem::copy(first.dir.path(), again.dir.path(),
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing);
  again.Start("Mary Jones");
  Screen& t = again.call.screen();
  EXPECT_FALSE(t.Contains("Creating new team"));
  std::string welcome = " Welcome back Mary Jones ";
  int col = 1 + (80 - static_cast<int>(welcome.size())) / 2;
  EXPECT_EQ(t.Text(16, col, static_cast<int>(welcome.size())), welcome);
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
  EXPECT_TRUE(start.call.screen().Contains("press any key"));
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

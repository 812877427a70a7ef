// Several nodes of a board running ballgame at once in one game directory,
// and the computer club's season reset through the real botnine.
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>

#include "records/record_file.h"
#include "records/record_types.h"
#include "tests/e2e/game_dir.h"
#include "tests/e2e/remote_caller.h"
#include "tests/support/child.h"
#include "tests/support/door_caller.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// A DORINFO1.DEF for a local caller with ANSI and an hour left.
std::string Dorinfo(const std::string& first, const std::string& last) {
  return DorinfoFile("COM0", "0 BAUD,N,8,1", first, last, 60);
}

// Starts ballgame without a terminal (headless): nobody presses a key, so
// the call ends by the inactivity rule, sped up by the clock rate.
pid_t StartNode(const GameDir& dir, const std::string& dropFile) {
  return StartDoor(dir, {dropFile}, -1, [] { setenv("BALLGAME_CLOCK_RATE", "400", 1); });
}

TEST(Nodes, SixteenFirstTimeCallersAtOnceGetSixteenClubs) {
  GameDir dir;
  constexpr int kNodes = 16;
  std::vector<pid_t> nodes;
  for (int n = 1; n <= kNodes; ++n) {
    fs::create_directories(dir.path() / ("node" + std::to_string(n)));
    std::string drop = "node" + std::to_string(n) + "/DORINFO1.DEF";
    dir.Write(drop, Dorinfo("Caller", "Number" + std::to_string(n)));
  }
  for (int n = 1; n <= kNodes; ++n) {
    nodes.push_back(StartNode(dir, "node" + std::to_string(n) + "/DORINFO1.DEF"));
  }
  for (pid_t pid : nodes) EXPECT_EQ(WaitChild(pid), 0);

  records::RecordFile<records::UserRecord> users(dir.path() / records::kUserFile);
  records::RecordFile<records::BatterRecord> teams(dir.path() / records::kTeamsFile);
  records::RecordFile<records::PitcherRecord> pitchers(dir.path() / records::kPitchersFile);
  ASSERT_EQ(users.RecordCount(), kNodes);
  EXPECT_EQ(teams.RecordCount(), 9 * kNodes);
  EXPECT_EQ(pitchers.RecordCount(), 9 * kNodes);
  std::set<std::string> names;
  std::set<int32_t> bases;
  for (int r = 1; r <= kNodes; ++r) {
    records::UserRecord user = users.Read(r);
    names.insert(user.userName.Trimmed());
    bases.insert(user.clubBaseRecord);
    EXPECT_EQ((user.clubBaseRecord - 1) % 9, 0) << user.userName.Trimmed();
    EXPECT_EQ(teams.Read(user.clubBaseRecord).name.Trimmed(), "Peter Punch");
    EXPECT_EQ(teams.Read(user.clubBaseRecord + 8).name.Trimmed(), "John Jonstone");
    EXPECT_EQ(pitchers.Read(user.clubBaseRecord).name.Trimmed(), "Ken Kofax");
  }
  EXPECT_EQ(names.size(), static_cast<size_t>(kNodes));
  EXPECT_EQ(bases.size(), static_cast<size_t>(kNodes));
  EXPECT_EQ(*bases.rbegin(), 9 * (kNodes - 1) + 1);
}

// What botnine itself writes, in a directory of its own.
std::string BotnineReset() {
  GameDir reference;
  EXPECT_EQ(reference.ResetComputerSeason(), 0);
  return reference.File("BOTNINE.DAT");
}

TEST(Nodes, AFreshGameDirectoryGetsTheComputerClubBeforeTheFirstGame) {
  GameDir dir;
  dir.Write("DORINFO1.DEF", Dorinfo("Sam", "Sample"));
  EXPECT_EQ(WaitChild(StartNode(dir, "DORINFO1.DEF")), 0);
  std::string expected = BotnineReset();
  ASSERT_EQ(expected.size(), 9u * 38u);
  EXPECT_EQ(dir.File("BOTNINE.DAT"), expected);
}

TEST(Nodes, ComputerBatterPast622AtBatsResetsTheComputerClub) {
  GameDir dir;
  {
    records::RecordFile<records::BatterRecord> botnine(dir.path() / records::kBotnineFile);
    for (int slot = 1; slot <= 9; ++slot) {
      records::BatterRecord b;
      b.name.Set("Tired Player");
      b.hitterType = 5;
      b.speed = 2;
      b.atBats = slot == 6 ? 623 : 100;
      botnine.Write(slot, b);
    }
  }
  dir.Write("DORINFO1.DEF", Dorinfo("Sam", "Sample"));
  EXPECT_EQ(WaitChild(StartNode(dir, "DORINFO1.DEF")), 0);

  std::string expected = BotnineReset();
  ASSERT_EQ(expected.size(), 9u * 38u);
  EXPECT_EQ(dir.File("BOTNINE.DAT"), expected);
}

// botnine waits for the USER.LST lock: the repair must not hold it while
// botnine runs, or neither would ever end.
TEST(Nodes, CheckRepairRewritesAShortComputerClubThroughTheRealBotnine) {
  GameDir dir;
  dir.Write("BOTNINE.DAT", std::string(100, 'x'));
  EXPECT_EQ(WaitDoor(StartDoor(dir, {"--check", "--repair"}), std::chrono::seconds(20)), 0);
  EXPECT_EQ(dir.File("BOTNINE.DAT"), BotnineReset());
  EXPECT_EQ(dir.File("BOTNINE.DAT.BAK"), std::string(100, 'x'));
  // The sysop finds what the repair changed in the door log.
  const std::string log = dir.File("BALLGAME.LOG");
  EXPECT_NE(log.find(" check --repair: repaired: BOTNINE.DAT written anew by botnine\n"),
            std::string::npos)
      << log;
}

}  // namespace
}  // namespace testing_support

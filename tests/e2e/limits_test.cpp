// The real door at the edges of what it keeps: a club whose figures are at
// the limit of their fields plays a whole game, and a forfeit whose loss
// the game directory refuses ends the call with a status of its own.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "records/record_file.h"
#include "records/record_types.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/data_files.h"
#include "tests/e2e/driven_call.h"
#include "tests/e2e/game_dir.h"
#include "tests/e2e/remote_caller.h"
#include "tests/support/temp_dir.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using records::BatterRecord;
using records::RecordFile;
using records::UserRecord;

// Serves as both user and group number in the chown, setgid and setuid calls below.
constexpr uid_t kNobody = 65534;
const Step kGreeting{"", "press any key"};
const Step kMainMenu{"x", "Your call, skipper"};
const Step kPitchKind{"p", "Change up"};

// The sum is an int, so four figures near 32767 add up without wrapping.
int Hits(const BatterRecord& b) { return b.singles + b.doubles + b.triples + b.homeRuns; }

// What is wrong with a batter's figures, "" when nothing is.
std::string FigureProblem(const BatterRecord& b) {
  // A signed 16-bit figure pushed past 32767 comes back as -32768, so a value below 0 is the mark
  // of a wrap.
  for (int figure : {b.singles, b.doubles, b.triples, b.homeRuns, b.atBats, b.runsBattedIn}) {
    if (figure < 0) return b.name.Trimmed() + ": a figure below 0";
  }
  if (Hits(b) > b.atBats) return b.name.Trimmed() + ": more hits than at-bats";
  return "";
}

TEST(FiguresAtTheLimit, AClubAtTheLimitPlaysAWholeGameAndNoFigureWraps) {
  GameDir dir;
  {
    // This first call creates the caller's record and his club, which the next block then fills to
    // the limit.
    LocalCall first(dir);
    ASSERT_EQ(first.ReachAll({kGreeting, kMainMenu, {"q", "Thank you"}}), "");
    ASSERT_EQ(first.door().WaitExit(), 0);
  }
  // The caller's won-lost record and eight batters full; the ninth plays
  // on as ever. (The computer club begins a new season long before its
  // figures could be full.)
  {
    RecordFile<UserRecord> users(dir.path() / records::kUserFile);
    UserRecord user = users.Read(1);
    // Both are full because the game may end either way: whichever count would go up is at its
    // limit.
    user.wins = user.losses = 32767;
    users.Write(1, user);
    RecordFile<BatterRecord> teams(dir.path() / records::kTeamsFile);
    for (int k = 1; k <= 9; ++k) {
      // clubBaseRecord is the number of the first of the club's nine records, so base 1 covers
      // records 1 to 9.
      BatterRecord b = teams.Read(user.clubBaseRecord + k - 1);
      // The ninth batter is left room, so his at-bats rising above 100 proves that the game was
      // saved even though the full figures stand still.
      b.atBats = k < 9 ? 32767 : 100;
      b.singles = k < 9 ? 30000 : 20;
      b.runsBattedIn = 32767;
      teams.Write(user.clubBaseRecord + k - 1, b);
    }
  }
  // Taken after the edits, so a later difference can come only from the game.
  const DataFiles before = DataFiles::Read(dir.path());

  {
    LocalCall call(dir, {"BALLGAME_CLOCK_RATE=100", "BALLGAME_SEED=7"});
    ASSERT_EQ(call.ReachAll({kGreeting, kMainMenu, kPitchKind,
                             {"\r", "Your call, skipper", kPlayOn}, {"q", "Thank you"}}),
              "");
    ASSERT_EQ(call.door().WaitExit(), 0);
  }

  RecordFile<UserRecord> users(dir.path() / records::kUserFile);
  const UserRecord user = users.Read(1);
  EXPECT_EQ(user.wins, 32767);
  EXPECT_EQ(user.losses, 32767);
  RecordFile<BatterRecord> teams(dir.path() / records::kTeamsFile);
  RecordFile<BatterRecord> botnine(dir.path() / records::kBotnineFile);
  for (int k = 1; k <= 9; ++k) {
    const BatterRecord b = teams.Read(user.clubBaseRecord + k - 1);
    EXPECT_EQ(FigureProblem(b), "");
    if (k < 9) {
      EXPECT_EQ(b.atBats, 32767);
      // Singles have room up to 32767, yet must stay at 30000: a hit is not counted for a batter
      // whose at-bats can no longer grow.
      EXPECT_EQ(b.singles, 30000);
    } else {
      EXPECT_GT(b.atBats, 100) << "the game was saved";
    }
    EXPECT_EQ(FigureProblem(botnine.Read(k)), "");
  }
  EXPECT_FALSE(DataFiles::Read(dir.path()) == before) << "the game was saved";
  const std::string log = dir.File("BALLGAME.LOG");
  EXPECT_NE(log.find("club saved: 32767 won, 32767 lost"), std::string::npos) << log;

  TempDir scratch;
  const Ran check = testing_support::Run(dir.path(), {dir.ballgame(), "--check"}, scratch.path());
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("all well"), std::string::npos) << check.out;
}

// As root the door runs as `kNobody`, whom the modes then refuse.
TEST(ForfeitNotSaved, AReadOnlyGameDirectoryEndsTheCallWithItsStatusNamingTheCaller) {
  GameDir dir;
  {
    WatchedRemoteCall first(dir);
    ASSERT_EQ(first.ReachAll({kGreeting, kMainMenu, {"q", "Thank you"}}), "");
    ASSERT_EQ(first.sysop().WaitExit(), 0);
  }
  // Root is not bound by file modes, so the read-only files would not stop a door running as root.
  const bool asNobody = geteuid() == 0;
  if (asNobody) {
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
      chown(entry.path().c_str(), kNobody, kNobody);
    }
    // The recursive iterator yields what is inside the directory but not the directory itself.
    chown(dir.path().c_str(), kNobody, kNobody);
  }
  TempDir scratch;
  const fs::path errFile = scratch / "stderr";
  WatchedRemoteCall call(dir, kFastClock, [&errFile, asNobody] {
    // Opened before the user changes, while the process can still write in the scratch directory.
    // The group must also change before the user, since setgid would be refused once root is given
    // up.
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    if (asNobody && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(125);
  });
  // Stops at the question, with the game begun and the forfeit not yet confirmed, so the modes
  // change just before the loss is to be written.
  ASSERT_EQ(call.ReachAll({kGreeting, kMainMenu, kPitchKind, {"q", "Are you sure"}}), "")
      << call.caller().screen().Dump();
  for (const char* name : {".", "TEAMS.DAT", "PITCHERS.DAT", "USER.LST", "BOTNINE.DAT"}) {
    // The directory keeps its execute bits, so its files can still be reached and read, but none
    // can be created, renamed or written.
    chmod((dir.path() / name).c_str(), std::string(name) == "." ? 0555 : 0444);
  }
  const DataFiles before = DataFiles::Read(dir.path());

  ASSERT_EQ(call.ReachAll({{"y", "Your loss could not be recorded."}}), "")
      << call.caller().screen().Dump();
  call.Type(Side::kCaller, "k");
  const int status = call.sysop().WaitExit();
  // Write permission returns before the checks, so a failed expectation cannot leave a directory
  // that an ordinary user is unable to clear.
  for (const char* name : {".", "TEAMS.DAT", "PITCHERS.DAT", "USER.LST", "BOTNINE.DAT"}) {
    chmod((dir.path() / name).c_str(), std::string(name) == "." ? 0755 : 0644);
  }
  EXPECT_EQ(status, 7) << call.sysop().screen().Dump();
  const std::string err = FileBytes(errFile);
  EXPECT_NE(err.find("ballgame: the loss of Telnet Tester, who forfeited a game, was not saved "
                     "(./TEAMS.DAT: cannot open: Permission denied)"),
            std::string::npos)
      << err;
  // Compares the data files as a whole, so a loss written to only some of them would show too.
  EXPECT_TRUE(DataFiles::Read(dir.path()) == before) << "the loss was written after all";
  const std::string log = dir.File("BALLGAME.LOG");
  // The log is not among the files made read-only, and an existing file can still be written in a
  // read-only directory.
  EXPECT_NE(log.find("caller=\"Telnet Tester\" forfeit: the loss could not be recorded ("),
            std::string::npos)
      << log;
}

}  // namespace
}  // namespace testing_support

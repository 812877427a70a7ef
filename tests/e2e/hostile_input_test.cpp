// The real door against what callers and damaged game directories hand it:
// a name made of terminal commands, Ctrl-\ on the sysop's keyboard, FIFOs
// and endless files where a drop file or COMPARM.DAT should be, a record
// file of billions of records, a journal left by a killed node, creations
// killed at every write. The door must show names as text, end or go on as
// a sysop expects, restore the terminal and keep the files whole.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "door/exit_status.h"
#include "tests/e2e/data_files.h"
#include "tests/e2e/driven_call.h"
#include "tests/e2e/game_dir.h"
#include "tests/e2e/remote_caller.h"
#include "tests/e2e/write_tracer.h"
#include "tests/support/door_caller.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

const Step kGreeting{"", "press any key"};
const Step kMainMenu{"x", "Your call, skipper"};
const Step kQuit{"q", "Thank you"};

// ---------------------------------------------------------------------------
// A caller's name made of terminal commands.

// First and last name as a board writes them: leave the alternate screen,
// then reset the terminal, set its title, hide text, ask for the cursor
// position. 25 bytes in all (with the blank between), so USER.LST keeps
// every one.
const std::string kFirst = "\x1b[?1049l";
const std::string kLast = "\x1b" "c" "\x1b]0;x\x07" "\x1b[8m" "\x1b[6n";
// How a screen shows the name: every control byte a '?'.
const std::string kShownName = "?[?1049l ?c?]0;x??[8m?[6n";

// Sequences of the name that the door itself never sends.
const char* const kForeignSequences[] = {"\x1b" "c", "\x1b]0;", "\x1b[8m", "\x1b[6n"};

std::string ForeignSequenceIn(const std::string& bytes) {
  for (const char* sequence : kForeignSequences) {
    if (bytes.find(sequence) != std::string::npos) return sequence + 1;
  }
  return "";
}

// The hostile caller's drop file, for a remote call with the sysop watching.
const std::string kHostileDorinfo = RemoteDorinfo(kFirst, kLast, 60);

TEST(HostileName, IsShownAsTextOnEveryScreenOfBothSidesAndNeverObeyed) {
  GameDir dir;
  {
    WatchedRemoteCall call(dir, kFastClock, {}, kHostileDorinfo);
    ASSERT_EQ(call.ReachAll({kGreeting, kMainMenu}), "") << call.caller().screen().Dump();
    // The sysop's chat greets the caller by name.
    ASSERT_EQ(call.ReachAll({{"\x1b" "c", "this is the Sysop.", kOnce, Side::kSysop}}), "")
        << call.caller().screen().Dump();
    EXPECT_TRUE(call.caller().screen().Contains("Hello " + kShownName + ", this is the Sysop."))
        << call.caller().screen().Dump();
    ASSERT_EQ(call.ReachAll({{"\x1b", "Sysop Chat Mode Ended", kOnce, Side::kSysop}}), "");
    // The scoreboard shows the first 15 characters of the name.
    ASSERT_EQ(call.ReachAll({{"p", "Change up"}}), "") << call.caller().screen().Dump();
    EXPECT_TRUE(call.caller().screen().Contains(kShownName.substr(0, 15)))
        << call.caller().screen().Dump();
    // The mirror may trail the caller's line on a busy machine.
    EXPECT_TRUE(call.sysop().WaitFor(kShownName.substr(0, 15))) << call.sysop().screen().Dump();
    EXPECT_EQ(ForeignSequenceIn(call.sysop().output()), "");
    // Still on the screen it drew: no reset, no switch of screens.
    EXPECT_TRUE(call.sysop().WaitFor("Change up")) << call.sysop().screen().Dump();
    ASSERT_EQ(call.ReachAll({{"q", "Are you sure"}}), "");
    ASSERT_EQ(call.ReachAll({{"y", "press a key to exit"}}), "");
    call.caller().Type("x");
    EXPECT_EQ(call.sysop().WaitExit(), 0);
    EXPECT_TRUE(SameSettings(call.sysop().settingsBefore(), call.sysop().SettingsNow()));
  }
  {
    // The next call greets him by name.
    WatchedRemoteCall call(dir, kFastClock, {}, kHostileDorinfo);
    ASSERT_EQ(call.ReachAll({{"", "Welcome back"}}), "") << call.caller().screen().Dump();
    EXPECT_TRUE(call.caller().screen().Contains("Welcome back, " + kShownName))
        << call.caller().screen().Dump();
    EXPECT_TRUE(call.sysop().WaitFor("Welcome back, " + kShownName))
        << call.sysop().screen().Dump();
    EXPECT_EQ(ForeignSequenceIn(call.sysop().output()), "");
    call.caller().Close();
    EXPECT_EQ(call.sysop().WaitExit(), 0);
  }
  // The stored name keeps its bytes.
  EXPECT_EQ(dir.File("USER.LST").substr(0, 25), kFirst + " " + kLast);

  // Another caller's league leaders list him as text.
  LocalCall other(dir);
  ASSERT_EQ(other.ReachAll({kGreeting, kMainMenu, {"l", "8 and 2 or the cursor keys"}, {"\r", "Owner"},
                            {"", "Press a key for the menu"}}),
            "")
      << other.door().screen().Dump();
  // All but the last of its 25 characters: the Wins column stands there.
  EXPECT_TRUE(other.door().screen().Contains(kShownName.substr(0, 24)))
      << other.door().screen().Dump();
  EXPECT_EQ(ForeignSequenceIn(other.door().output()), "");
  other.door().Kill(SIGTERM);
  EXPECT_EQ(other.door().WaitExit(), 0);
  EXPECT_TRUE(SameSettings(other.door().settingsBefore(), other.door().SettingsNow()));
}

// ---------------------------------------------------------------------------
// Ctrl-\ on the sysop's keyboard.

TEST(SysopKeyboard, CtrlBackslashEndsTheCallThroughTheNormalExitAndRestoresTheTerminal) {
  GameDir dir;
  LocalCall call(dir);
  ASSERT_EQ(call.ReachAll({kGreeting, kMainMenu}), "") << call.door().screen().Dump();
  DataFiles atMenu = DataFiles::Read(dir.path());
  call.door().Type("\x1c");
  ASSERT_EQ(call.door().WaitExit(), 0) << call.door().screen().Dump();
  EXPECT_NE(call.door().screen().Row(25).find("Returning to BBS..."), std::string::npos)
      << call.door().screen().Row(25);
  EXPECT_TRUE(SameSettings(call.door().settingsBefore(), call.door().SettingsNow()));
  EXPECT_TRUE(DataFiles::Read(dir.path()) == atMenu);
}

// ---------------------------------------------------------------------------
// Files that are no files, or far too long.

TEST(OddFiles, AFifoOrADeviceForTheDropFileOrCommparmEndsTheStartAtOnce) {
  struct Case {
    const char* what;
    const char* file;    // what is put in the game directory
    const char* device;  // linked to, or nullptr for a FIFO
    std::vector<std::string> args;
    int status;  // the refused start's own exit status
  } cases[] = {
      {"FIFO drop file", "DOOR.SYS", nullptr, {"--stdio", "DOOR.SYS"},
       door::exit_status::kDropFile},
      {"FIFO COMPARM.DAT", "COMPARM.DAT", nullptr, {"--stdio", "DORINFO1.DEF"},
       door::exit_status::kCommSettings},
      {"/dev/zero COMPARM.DAT", "COMPARM.DAT", "/dev/zero", {"--stdio", "DORINFO1.DEF"},
       door::exit_status::kCommSettings},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameDir dir;
    dir.Write("DORINFO1.DEF", SysopDorinfo());
    fs::remove(dir.path() / c.file);
    if (c.device != nullptr) {
      fs::create_symlink(c.device, dir.path() / c.file);
    } else {
      ASSERT_EQ(mkfifo((dir.path() / c.file).c_str(), 0600), 0);
    }
    int status = WaitDoor(StartDoor(dir, c.args), milliseconds(5000));
    EXPECT_NE(status, -1) << "the door hung";
    EXPECT_NE(status, 0);
    EXPECT_EQ(status, c.status) << "refused for the file, not for anything else";
    EXPECT_FALSE(fs::exists(dir.path() / "USER.LST")) << "the call went on";
  }
}

// The door run with standard error into a file of the game directory.
int RunTellingErrors(const GameDir& dir, const std::vector<std::string>& args) {
  const std::string errors = (dir.path() / "stderr.txt").string();
  return WaitDoor(StartDoor(dir, args, -1, [errors] {
    int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) dup2(fd, 2);
  }));
}

TEST(OddFiles, ADropFileLinkedToAnotherFileStartsNoCallAndLogsNoneOfItsLines) {
  GameDir dir;
  dir.Write("secret", "root:$6$salt:19000:0:99999:7:::\nCOM1:\nnode-line\n\n\n\n\n\n\n"
                      "secret-name\n");
  fs::create_symlink(dir.path() / "secret", dir.path() / "DOOR.SYS");
  EXPECT_EQ(RunTellingErrors(dir, {"--stdio", "DOOR.SYS"}), door::exit_status::kDropFile);
  const std::string log = dir.File("BALLGAME.LOG");
  EXPECT_NE(log.find("error: the drop file DOOR.SYS is no DOOR.SYS file (line 1 names no COM "
                     "port)"),
            std::string::npos)
      << log;
  for (const char* line : {"root", "node-line", "secret-name"}) {
    EXPECT_EQ(log.find(line), std::string::npos) << line << "\n" << log;
  }
  EXPECT_NE(dir.File("stderr.txt").find("is no DOOR.SYS file"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.path() / "USER.LST")) << "no call began";
}

TEST(OddFiles, AWrongCommandLineWritesItsLogLineAndALinkedLogIsToldNotWritten) {
  GameDir dir;
  EXPECT_EQ(RunTellingErrors(dir, {"--bogus\x1b]0;x\x07"}), door::exit_status::kCommandLine);
  const std::string log = dir.File("BALLGAME.LOG");
  EXPECT_NE(log.find("error: unknown option '--bogus\\x1B]0;x\\x07'"), std::string::npos) << log;
  EXPECT_NE(log.find("call end: refused, exit status 2"), std::string::npos) << log;
  const std::string told = dir.File("stderr.txt");
  EXPECT_EQ(told, "ballgame: unknown option '--bogus\\x1B]0;x\\x07'\nTry 'ballgame --help'.\n");

  // The log a link to another file: that file stays as it was, the sysop
  // is told why the log stays empty.
  fs::rename(dir.path() / "BALLGAME.LOG", dir.path() / "kept");
  fs::create_symlink(dir.path() / "kept", dir.path() / "BALLGAME.LOG");
  EXPECT_EQ(RunTellingErrors(dir, {"--bogus"}), door::exit_status::kCommandLine);
  EXPECT_EQ(dir.File("kept"), log);
  EXPECT_NE(dir.File("stderr.txt").find("ballgame: BALLGAME.LOG is a symbolic link, which the "
                                        "door never writes through"),
            std::string::npos)
      << dir.File("stderr.txt");
}

TEST(OddFiles, AnEndlessLeagueLeadersScreenIsToldToTheSysopAndTheCallGoesOn) {
  GameDir dir;
  fs::remove(dir.path() / "LL.ANS");
  fs::create_symlink("/dev/zero", dir.path() / "LL.ANS");
  LocalCall call(dir);
  ASSERT_EQ(call.ReachAll({kGreeting, kMainMenu, {"l", "8 and 2 or the cursor keys"}}), "")
      << call.door().screen().Dump();
  // The plain LL.ASC stands in; the status row told the sysop why.
  EXPECT_NE(call.door().output().find("LL.ANS: not a regular file"), std::string::npos);
  EXPECT_NE(dir.File("BALLGAME.LOG").find("LL.ANS: not a regular file"), std::string::npos);
  call.door().Kill(SIGTERM);
  EXPECT_EQ(call.door().WaitExit(), 0);
  EXPECT_TRUE(SameSettings(call.door().settingsBefore(), call.door().SettingsNow()));
}

TEST(OddFiles, ATeamsFileOfTwoBillionRecordsIsRefusedWithAMessageAndLeftAsItWas) {
  GameDir dir;
  {
    LocalCall first(dir);
    ASSERT_EQ(first.ReachAll({kGreeting, kMainMenu, kQuit}), "");
    ASSERT_EQ(first.door().WaitExit(), 0);
  }
  const uintmax_t sparse = (uintmax_t{1} << 31) * 38;
  fs::resize_file(dir.path() / "TEAMS.DAT", sparse);
  LocalCall call(dir);
  ASSERT_EQ(call.ReachAll({{"", "Sorry, the game's files cannot be used right now."}}), "")
      << call.door().screen().Dump();
  EXPECT_EQ(call.door().WaitExit(), door::exit_status::kGameDirectory);
  EXPECT_NE(call.door().output().find("more records than a game file can hold"), std::string::npos);
  EXPECT_TRUE(SameSettings(call.door().settingsBefore(), call.door().SettingsNow()));
  EXPECT_EQ(fs::file_size(dir.path() / "TEAMS.DAT"), sparse);
  EXPECT_NE(dir.File("BALLGAME.LOG").find("more records than a game file can hold"),
            std::string::npos);
  EXPECT_EQ(WaitDoor(StartDoor(dir, {"--check"})), 1);
}

// The files the door writes: a link there (to a file outside the game
// directory) is never written through, a FIFO never waited on. Each start
// is refused at once with the file named, and what stood there is left.
TEST(OddFiles, ALinkOrAFifoInPlaceOfAClubFileIsRefusedAtOnceAndNothingWrittenThrough) {
  struct Case {
    const char* file;
    bool fifo;  // else a link to a file outside
    const char* said;
  } cases[] = {
      {"USER.LST", false, "USER.LST: a symbolic link in its place, not a plain file"},
      {"BOTNINE.DAT", false, "BOTNINE.DAT: a symbolic link in its place, not a plain file"},
      {"TEAMS.DAT", true, "TEAMS.DAT: a FIFO in its place, not a plain file"},
      {"BALLGAME.JNL", true, "BALLGAME.JNL: cannot read: a FIFO in its place"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    GameDir dir;
    {
      LocalCall first(dir);
      ASSERT_EQ(first.ReachAll({kGreeting, kMainMenu, kQuit}), "");
      ASSERT_EQ(first.door().WaitExit(), 0);
    }
    TempDir outside;
    const fs::path victim = outside.path() / "victim";
    if (c.fifo) {
      fs::remove(dir.path() / c.file);
      ASSERT_EQ(mkfifo((dir.path() / c.file).c_str(), 0600), 0);
    } else {
      fs::rename(dir.path() / c.file, victim);
      fs::create_symlink(victim, dir.path() / c.file);
    }
    const std::string kept = c.fifo ? "" : FileBytes(victim);
    LocalCall call(dir);
    ASSERT_EQ(call.ReachAll({{"", "Sorry, the game's files cannot be used right now."}}), "")
        << call.door().screen().Dump();
    EXPECT_EQ(call.door().WaitExit(), door::exit_status::kGameDirectory);
    EXPECT_NE(dir.File("BALLGAME.LOG").find(c.said), std::string::npos)
        << dir.File("BALLGAME.LOG");
    if (!c.fifo) {
      EXPECT_EQ(FileBytes(victim), kept) << "written through the link";
    }
    EXPECT_EQ(fs::symlink_status(dir.path() / c.file).type(),
              c.fifo ? fs::file_type::fifo : fs::file_type::symlink);
  }
}

// A FIFO named BALLGAME.LOG has no reader: a call and a league send go on
// without a log (the sysop told so), never waiting for one. A FIFO as the
// bulletin, a file only read, is passed over the same way.
TEST(OddFiles, AFifoAsTheDoorLogHoldsNeitherACallNorALeagueSend) {
  GameDir dir;
  fs::remove(dir.path() / "BALLGAME.LOG");
  ASSERT_EQ(mkfifo((dir.path() / "BALLGAME.LOG").c_str(), 0600), 0);
  fs::remove(dir.path() / "QZBOL.DAT");
  ASSERT_EQ(mkfifo((dir.path() / "QZBOL.DAT").c_str(), 0600), 0);
  {
    LocalCall call(dir);
    ASSERT_EQ(call.ReachAll({kGreeting, kMainMenu, kQuit}), "") << call.door().screen().Dump();
    EXPECT_EQ(call.door().WaitExit(), 0);
  }
  EXPECT_TRUE(fs::exists(dir.path() / "USER.LST")) << "the call was made and saved";

  TempDir spool;
  fs::create_directories(spool.path() / "out");
  fs::create_directories(spool.path() / "in");
  dir.Write("INTERBBS.CFG", "board = Alpha Board\naddress = 1:234/5\nleague = Night League\n"
                            "outbound = " + (spool.path() / "out").string() + "\n" +
                            "inbound = " + (spool.path() / "in").string() + "\n" +
                            "peer = 1:234/6 Bravo Board\n");
  EXPECT_EQ(RunTellingErrors(dir, {"--league-send"}), 0) << dir.File("stderr.txt");
  EXPECT_NE(dir.File("stderr.txt").find("BALLGAME.LOG is not a plain file"), std::string::npos)
      << dir.File("stderr.txt");
  EXPECT_FALSE(fs::is_empty(spool.path() / "out")) << "the standings were sent";
  EXPECT_TRUE(fs::is_fifo(dir.path() / "BALLGAME.LOG"));
}

TEST(OddFiles, NoComputerClubAndNoBotnineSendsTheCallerBackWithoutAGame) {
  GameDir dir;
  fs::remove(dir.path() / "botnine");
  fs::remove(dir.path() / "BOTNINE.DAT");
  LocalCall call(dir);
  ASSERT_EQ(call.ReachAll({{"", "Sorry, the game's files cannot be used right now."}}), "")
      << call.door().screen().Dump();
  EXPECT_EQ(call.door().WaitExit(), door::exit_status::kGameDirectory);
  EXPECT_FALSE(call.door().screen().Contains("ERROR"));
  EXPECT_NE(call.door().output().find("BOTNINE.DAT"), std::string::npos);
  EXPECT_NE(dir.File("BALLGAME.LOG").find("BOTNINE.DAT"), std::string::npos);
}

// ---------------------------------------------------------------------------
// New clubs.

TEST(NewClubs, ALostTeamsFileWithTheUserListKeptGivesTheNextCallerABaseOfHisOwn) {
  GameDir dir;
  {
    LocalCall first(dir);
    ASSERT_EQ(first.ReachAll({kGreeting, kMainMenu, kQuit}), "");
    ASSERT_EQ(first.door().WaitExit(), 0);
  }
  fs::remove(dir.path() / "TEAMS.DAT");
  fs::remove(dir.path() / "PITCHERS.DAT");
  WatchedRemoteCall call(dir);
  ASSERT_EQ(call.ReachAll({kGreeting, kMainMenu, kQuit}), "") << call.caller().screen().Dump();
  ASSERT_EQ(call.sysop().WaitExit(), 0);
  std::string users = dir.File("USER.LST");
  ASSERT_EQ(users.size(), 66u);
  EXPECT_EQ(static_cast<unsigned char>(users[33 + 25]), 10) << "the new caller's base";
}

// Eight stray bytes at the end of USER.LST, then a new caller: the piece
// is cut (and logged) before his record is written, so it never becomes a
// record, and the check finds nothing to mend.
TEST(NewClubs, AStrayPieceAtTheUserListsEndIsCutAndLoggedBeforeTheNextCaller) {
  GameDir dir;
  {
    LocalCall first(dir);
    ASSERT_EQ(first.ReachAll({kGreeting, kMainMenu, kQuit}), "");
    ASSERT_EQ(first.door().WaitExit(), 0);
  }
  const std::string users = dir.File("USER.LST");
  ASSERT_EQ(users.size(), 33u);
  dir.Write("USER.LST", users + "Torn Rec");
  WatchedRemoteCall call(dir);
  ASSERT_EQ(call.ReachAll({kGreeting, kMainMenu, kQuit}), "") << call.caller().screen().Dump();
  ASSERT_EQ(call.sysop().WaitExit(), 0);
  const std::string after = dir.File("USER.LST");
  ASSERT_EQ(after.size(), 66u);
  EXPECT_EQ(after.substr(0, 33), users);
  EXPECT_EQ(after.find("Torn Rec"), std::string::npos);
  EXPECT_NE(dir.File("BALLGAME.LOG").find("cut the 8 bytes at the end of USER.LST"),
            std::string::npos)
      << dir.File("BALLGAME.LOG");
  EXPECT_EQ(WaitDoor(StartDoor(dir, {"--check"})), 0);
}

// A new club's creation killed at each of its writes: the next start-up
// leaves either the whole club or nothing of it, and clubs made later
// each start at their own base, so the leaders show every club once.
TEST(NewClubs, ACreationKilledAtAnyWriteLeavesNoOrphanAndLaterClubsAtTheirOwnBases) {
  GameDir dir;
  {
    LocalCall first(dir);
    ASSERT_EQ(first.ReachAll({kGreeting, kMainMenu, kQuit}), "");
    ASSERT_EQ(first.door().WaitExit(), 0);
  }
  DataFiles before = DataFiles::Read(dir.path());
  auto fast = [] { setenv("BALLGAME_CLOCK_RATE", "1000", 1); };
  int writes = 0;
  for (int write = 1;; ++write) {
    before.Restore(dir.path());
    dir.Write("DORINFO1.DEF", RemoteDorinfo("COM1"));
    auto [doorFd, callerFd] = TcpPair();
    pid_t pid = StartDoor(dir, {"--socket", "3", "DORINFO1.DEF"}, doorFd, fast);
    close(doorFd);
    WriteTracer tracer(pid);
    if (!tracer.ok()) GTEST_SKIP() << "no tracing here";
    CallerEnd caller(callerFd, /*telnet=*/true);
    bool held = tracer.RunToWrite(write, [&] { return caller.screen().Contains("press any key"); },
                                  [&] { caller.Pump(0); });
    if (!held) {
      writes = write - 1;
      tracer.Release();
      kill(pid, SIGKILL);
      WaitDoor(pid);
      break;
    }
    kill(pid, SIGKILL);
    tracer.Release();
    WaitDoor(pid);
    caller.Close();

    // The next start-up, a later new caller, the check.
    dir.Write("DORINFO1.DEF", SysopDorinfo());
    EXPECT_EQ(WaitDoor(StartDoor(dir, {"--stdio", "DORINFO1.DEF"}, -1, fast)), 0);
    DataFiles after = DataFiles::Read(dir.path());
    EXPECT_EQ(WholeRecordsProblem(after), "") << "killed at write " << write;
    std::string users = dir.File("USER.LST");
    bool made = users.size() == 66;
    EXPECT_TRUE(made || after == before) << "killed at write " << write << ": "
                                         << ChangedRecords(before, after);
    if (made) {
      EXPECT_EQ(NewClubProblem(dir.path(), "Telnet Tester"), "");
    }
    dir.Write("DORINFO1.DEF", DorinfoFile("COM1", "38400 BAUD,N,8,1", "Later", "Caller", 60));
    auto [laterDoor, laterCaller] = TcpPair();
    pid_t later = StartDoor(dir, {"--socket", "3", "DORINFO1.DEF"}, laterDoor, fast);
    close(laterDoor);
    CallerEnd laterEnd(laterCaller, /*telnet=*/true);
    EXPECT_TRUE(laterEnd.WaitFor("press any key")) << laterEnd.screen().Dump();
    laterEnd.Close();
    EXPECT_EQ(WaitDoor(later), 0);
    EXPECT_EQ(NewClubProblem(dir.path(), "Later Caller"), "") << "killed at write " << write;
    users = dir.File("USER.LST");
    int base = static_cast<unsigned char>(users[users.size() - 33 + 25]);
    EXPECT_EQ(base, made ? 19 : 10) << "killed at write " << write;
    EXPECT_EQ(WaitDoor(StartDoor(dir, {"--check"})), 0) << "killed at write " << write;
  }
  EXPECT_GE(writes, 19) << "the creation's writes: a journal and nineteen records";
}

}  // namespace
}  // namespace testing_support

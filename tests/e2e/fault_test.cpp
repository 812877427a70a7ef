// Faults on the real ballgame, checked the way a sysop checks them
// afterwards: the caller hanging up at every kind of screen, the program
// killed in the middle of a club save, stop signals at a key wait, and a
// save that the disk refuses. Each time the door must end (or go on) the
// way it should and leave the data files whole.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <memory>
#include <random>
#include <thread>

#include "tests/e2e/data_files.h"
#include "tests/e2e/driven_call.h"
#include "tests/e2e/game_dir.h"
#include "tests/e2e/remote_caller.h"
#include "tests/e2e/write_tracer.h"
#include "challenge/challenge_mail.h"
#include "records/journal.h"
#include "records/record_file.h"
#include "records/record_types.h"
#include "tests/league/league_files.h"
#include "tests/support/child.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr const char* kRemoteCaller = "Telnet Tester";

// ---------------------------------------------------------------------------
// 1. The caller hangs up.

const Step kGreeting{"", "press any key"};
const Step kMainMenu{"x", "Your call, skipper"};
const Step kPitchKind{"p", "Change up"};
const Step kSwingKind{"\r", "  Hard    [", kAgain};
// The rows come after the screen file, whose display drops keys typed
// meanwhile.
const Step kEditor{"b", "John Jonstone"};
const Step kStaff{"r", "Neil Niekro"};

struct HangUpPoint {
  const char* name;
  std::vector<Step> steps;
  // False where the door may still write its files after the point is
  // reached.
  bool filesSettled = true;
  // False where the hang-up comes before the caller's club is made.
  bool clubMade = true;
};

const HangUpPoint kHangUpPoints[] = {
    {"Greeting", {kGreeting}},
    {"MainMenu", {kGreeting, kMainMenu}},
    {"Bulletin", {kGreeting, kMainMenu, {"i", "More"}}},
    {"PitchKind", {kGreeting, kMainMenu, kPitchKind}},
    {"LocationGrid", {kGreeting, kMainMenu, kPitchKind, {"\r", "\xE2\x94\x82 * \xE2\x94\x82"}}},
    {"SwingKind", {kGreeting, kMainMenu, kPitchKind, kSwingKind}},
    {"SwingHeight",
     {kGreeting, kMainMenu, kPitchKind, kSwingKind, {"\r", "  High   [", kAgain}}},
    {"StealPrompt",
     {kGreeting, kMainMenu, kPitchKind, {"\r", "[S]teal", kAgain},
      {"s", "Attempt to steal", kAgain}}},
    {"ForfeitPrompt", {kGreeting, kMainMenu, kPitchKind, {"q", "Are you sure"}}},
    {"BattingOrder", {kGreeting, kMainMenu, kEditor}},
    {"BattingOrderAfterASwap",
     {kGreeting, kMainMenu, kEditor, {"\r2\r", "2\xE2\x96\x8C\xE2\x95\x91 -> Peter Punch"}}},
    {"PitchingStaff", {kGreeting, kMainMenu, kStaff}},
    {"LeagueLeaders", {kGreeting, kMainMenu, {"l", "8 and 2 or the cursor keys"}}},
    {"LeagueListing", {kGreeting, kMainMenu, {"l", "8 and 2 or the cursor keys"}, {"\r", "Owner"}}},
    {"SysopChat",
     {kGreeting, kMainMenu,
      {"\x1b" "c", "Sysop Chat Mode Entered", kOnce, Side::kSysop}}},
};

// Test parameters print as their names.
void PrintTo(const HangUpPoint& point, std::ostream* os) { *os << point.name; }

class CallerHangsUp : public testing::TestWithParam<HangUpPoint> {};

TEST_P(CallerHangsUp, DoorEndsAfterTheNoCarrierPauseWithItsFilesWhole) {
  const HangUpPoint& point = GetParam();
  GameDir dir;
  WatchedRemoteCall call(dir);
  std::string missed = call.ReachAll(point.steps);
  ASSERT_EQ(missed, "") << call.caller().screen().Dump();
  DataFiles atPoint = DataFiles::Read(dir.path());

  call.caller().Close();
  ASSERT_EQ(call.sysop().WaitExit(milliseconds(10000)), 0) << call.sysop().screen().Dump();
  const std::string& local = call.sysop().output();
  size_t noCarrier = local.find("No Carrier, Communication Lost.");
  ASSERT_NE(noCarrier, std::string::npos) << call.sysop().screen().Dump();
  EXPECT_NE(local.find("Returning to BBS...", noCarrier), std::string::npos);
  EXPECT_TRUE(SameSettings(call.sysop().settingsBefore(), call.sysop().SettingsNow()));

  DataFiles after = DataFiles::Read(dir.path());
  EXPECT_EQ(WholeRecordsProblem(after), "");
  if (point.clubMade) {
    EXPECT_EQ(NewClubProblem(dir.path(), kRemoteCaller), "");
  }
  if (point.filesSettled) {
    EXPECT_TRUE(after == atPoint) << "changed: " << ChangedRecords(atPoint, after);
  }
}

INSTANTIATE_TEST_SUITE_P(Points, CallerHangsUp, testing::ValuesIn(kHangUpPoints),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SerialCallerHangsUp, DoorEndsWithItsFilesAsTheyWere) {
  for (const std::vector<Step>& steps :
       {std::vector<Step>{kGreeting, kMainMenu}, {kGreeting, kMainMenu, kPitchKind}}) {
    SCOPED_TRACE(steps.back().waitFor);
    GameDir dir;
    dir.Write("DORINFO1.DEF", RemoteDorinfo("COM1"));
    SerialLine line(dir.path());
    ASSERT_TRUE(line.ok()) << "socat did not make the pty pair";
    pid_t pid = StartDoor(dir, {"--device", line.doorDevice(), "DORINFO1.DEF"});
    CallerEnd caller(line.callerFd(), /*telnet=*/false);
    for (const Step& step : steps) {
      caller.Type(step.keys);
      ASSERT_TRUE(caller.WaitFor(step.waitFor)) << caller.screen().Dump();
    }
    DataFiles atPoint = DataFiles::Read(dir.path());
    line.Cut();
    EXPECT_EQ(WaitDoor(pid, milliseconds(10000)), 0);
    DataFiles after = DataFiles::Read(dir.path());
    EXPECT_TRUE(after == atPoint) << "changed: " << ChangedRecords(atPoint, after);
    EXPECT_EQ(WholeRecordsProblem(after), "");
  }
}

// ---------------------------------------------------------------------------
// 2. The door is killed while it saves the club.

const std::vector<std::string> kKillClock = {"BALLGAME_CLOCK_RATE=100",
                                             "BALLGAME_SEED=7"};

// A save of the club: the steps from the main menu up to it, the step whose
// key saves, and how often to strike: at the start of each of the save's
// writes in turn (heldRounds 0) or of that many writes drawn at random,
// and at that many moments drawn at random while the save runs. Every
// round is struck once in each of kShards tests, which CTest runs side by
// side: about 500 kills in all.
struct SaveScenario {
  const char* name;
  std::vector<Step> toSave;
  Step save;
  int heldRounds;
  int timedRounds;
};

constexpr int kShards = 16;

const Step kEsc{"\x1b", "Your call, skipper"};
const SaveScenario kSaves[] = {
    {"BattingOrderEditor", {kEditor, {"\r2\r", "2\xE2\x96\x8C\xE2\x95\x91 -> Peter Punch"}}, kEsc, 0, 8},
    {"PitchingStaff", {kStaff, {"\r2\r", "2\xE2\x96\x8C\xE2\x95\x91 -> Ken Kofax"}}, kEsc, 0, 8},
    {"Forfeit", {kPitchKind, {"q", "Are you sure"}}, {"y", "press a key to exit"}, 0, 8},
    // The game plays on until the menu is back: its last key ends the game
    // and starts the save, and no one can tell which key that will be.
    {"AfterAGame", {kPitchKind}, {"\r", "Your call, skipper", kPlayOn}, 1, 1},
};

// The files before and after one whole save of the scenario, how many
// record writes the save makes (0 when the system allows no tracing) and
// how long it takes from its first write on.
struct SaveVersions {
  DataFiles before;
  DataFiles saved;
  int writes = 0;
  std::chrono::microseconds length{0};
  std::string screen;  // the door's screen after the save, for messages
};

// The steps from the main menu through the save.
std::vector<Step> StepsThroughSave(const SaveScenario& scenario) {
  std::vector<Step> steps = scenario.toSave;
  steps.push_back(scenario.save);
  return steps;
}

// A local call of the caller who has a club, at the main menu.
std::unique_ptr<LocalCall> CallAtMenu(const GameDir& dir) {
  auto call = std::make_unique<LocalCall>(dir, kKillClock);
  std::string missed = call->ReachAll({kGreeting, kMainMenu});
  EXPECT_EQ(missed, "") << call->door().screen().Dump();
  return missed.empty() ? std::move(call) : nullptr;
}

// Takes the call through the save under the tracer, which holds the door
// as it begins record write `write` (-1: not at all). Nothing writes a
// record between the menu and the save, so the count starts at the save;
// its first write is the journal's.
bool RunSaveTraced(LocalCall& call, WriteTracer& tracer, const SaveScenario& scenario,
                   int write) {
  Script script(call, StepsThroughSave(scenario));
  bool held = tracer.RunToWrite(
      write, [&] { return script.done() || script.failed(); }, [&] { script.Tick(0); });
  EXPECT_EQ(script.missed(), "") << call.door().screen().Dump();
  return held;
}

bool JournalThere(const GameDir& dir) { return fs::exists(dir.path() / "BALLGAME.JNL"); }

SaveVersions MakeVersions(const GameDir& dir, const SaveScenario& scenario) {
  SaveVersions versions;
  {
    LocalCall call(dir, kKillClock);
    EXPECT_EQ(call.ReachAll({kGreeting, kMainMenu, {"q", "Thank you"}}), "");
    EXPECT_EQ(call.door().WaitExit(), 0);
  }
  versions.before = DataFiles::Read(dir.path());
  std::unique_ptr<LocalCall> call = CallAtMenu(dir);
  if (!call) return versions;
  WriteTracer tracer(call->door().pid());
  if (tracer.ok()) {
    RunSaveTraced(*call, tracer, scenario, -1);
    versions.writes = tracer.writes();
    tracer.Release();
  } else {
    EXPECT_EQ(call->ReachAll(StepsThroughSave(scenario)), "");
  }
  call->door().Kill(SIGKILL);
  call->door().WaitExit();
  versions.saved = DataFiles::Read(dir.path());
  versions.screen = call->door().screen().Dump();

  // How long the save runs from its first write (the journal's) until the
  // journal is gone again: the span the timed kills are drawn from.
  versions.before.Restore(dir.path());
  call = CallAtMenu(dir);
  if (call && versions.writes > 0) {
    WriteTracer timer(call->door().pid());
    RunSaveTraced(*call, timer, scenario, 1);
    auto start = std::chrono::steady_clock::now();
    timer.Release();
    while (!JournalThere(dir) && std::chrono::steady_clock::now() - start < milliseconds(500)) {
    }
    while (JournalThere(dir) && std::chrono::steady_clock::now() - start < milliseconds(2000)) {
    }
    versions.length = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
  }
  if (call) {
    call->door().Kill(SIGKILL);
    call->door().WaitExit();
  }
  versions.before.Restore(dir.path());
  return versions;
}

// What a sysop finds after the kill: the next start-up of the door (a
// call on standard input that ends at once), then `ballgame --check`.
DataFiles AfterStartUp(const GameDir& dir, int& checkStatus) {
  auto fast = [] { setenv("BALLGAME_CLOCK_RATE", "1000", 1); };
  dir.Write("DORINFO1.DEF", SysopDorinfo());
  EXPECT_EQ(WaitDoor(StartDoor(dir, {"--stdio", "DORINFO1.DEF"}, -1, fast), milliseconds(10000)),
            0);
  checkStatus = WaitDoor(StartDoor(dir, {"--check"}), milliseconds(10000));
  return DataFiles::Read(dir.path());
}

struct SaveShard {
  SaveScenario scenario;
  int shard;
};

void PrintTo(const SaveShard& shard, std::ostream* os) {
  *os << shard.scenario.name << "/" << shard.shard;
}

std::vector<SaveShard> SaveShards() {
  std::vector<SaveShard> shards;
  for (const SaveScenario& scenario : kSaves) {
    for (int s = 0; s < kShards; ++s) shards.push_back({scenario, s});
  }
  return shards;
}

class SaveInterrupted : public testing::TestWithParam<SaveShard> {
 protected:
  void SetUp() override {
    versions_ = MakeVersions(dir_, scenario());
    ASSERT_FALSE(versions_.saved == versions_.before)
        << "the save changed nothing; " << versions_.writes << " writes\n"
        << versions_.screen;
    ASSERT_EQ(WholeRecordsProblem(versions_.saved), "");
    if (versions_.writes == 0) std::cout << "no tracing here: only timed rounds\n";
  }
  const SaveScenario& scenario() const { return GetParam().scenario; }

  // This shard's share of the save's writes to strike at, counted from 1.
  std::vector<int> HeldWrites() {
    std::vector<int> writes;
    for (int n = 1; n <= versions_.writes; ++n) {
      if (n % kShards == GetParam().shard) writes.push_back(n);
    }
    if (int rounds = scenario().heldRounds; rounds > 0) {
      std::shuffle(writes.begin(), writes.end(), draw_);
      writes.resize(std::min<size_t>(writes.size(), static_cast<size_t>(rounds)));
    }
    return writes;
  }

  // Sends `signal` as the save begins its `write`-th record write; the
  // files afterwards.
  DataFiles HeldRound(int signal, int expectedStatus, int write) {
    versions_.before.Restore(dir_.path());
    std::unique_ptr<LocalCall> call = CallAtMenu(dir_);
    if (!call) return {};
    WriteTracer tracer(call->door().pid());
    EXPECT_TRUE(RunSaveTraced(*call, tracer, scenario(), write))
        << "the save made fewer than " << write << " writes";
    if (signal == SIGKILL) {
      call->door().Kill(signal);  // while it is held
      tracer.Release();
    } else {
      tracer.Release();  // the handler runs in the middle of the save
      call->door().Kill(signal);
    }
    EXPECT_EQ(call->door().WaitExit(), expectedStatus) << call->door().screen().Dump();
    return DataFiles::Read(dir_.path());
  }

  // Sends `signal` at a moment drawn from the save's run (held at its first
  // write, then let go); without tracing, up to 30 ms after the save key.
  DataFiles TimedRound(int signal, int expectedStatus) {
    versions_.before.Restore(dir_.path());
    std::unique_ptr<LocalCall> call = CallAtMenu(dir_);
    if (!call) return {};
    if (versions_.writes > 0) {
      WriteTracer tracer(call->door().pid());
      EXPECT_TRUE(RunSaveTraced(*call, tracer, scenario(), 1));
      auto wait = std::chrono::microseconds(
          draw_() % static_cast<uint64_t>(std::max<int64_t>(versions_.length.count(), 1) + 1));
      tracer.Release();
      auto until = std::chrono::steady_clock::now() + wait;
      while (std::chrono::steady_clock::now() < until) {
      }
    } else {
      EXPECT_EQ(call->ReachAll(scenario().toSave), "") << call->door().screen().Dump();
      call->Type(Side::kSysop, scenario().save.keys);
      std::this_thread::sleep_for(std::chrono::microseconds(draw_() % 30000));
    }
    call->door().Kill(signal);
    EXPECT_EQ(call->door().WaitExit(), expectedStatus) << call->door().screen().Dump();
    return DataFiles::Read(dir_.path());
  }

  GameDir dir_;
  SaveVersions versions_;
  std::mt19937 draw_{std::random_device{}()};
};

// After a kill at any instant of the save, the next start-up leaves every
// club wholly as it was or wholly saved (the computer club too), and the
// check finds nothing wrong.
TEST_P(SaveInterrupted, SigkillAtAnyInstantLeavesTheSaveWholeOrUndone) {
  auto verify = [this](const std::string& when) {
    int check = -1;
    const bool journalLeft = JournalThere(dir_);
    fs::remove(dir_.path() / "BALLGAME.LOG");
    DataFiles after = AfterStartUp(dir_, check);
    if (journalLeft) {
      // The start-up tells the sysop what it did with the stopped node's change.
      const std::string log = FileBytes(dir_.path() / "BALLGAME.LOG");
      ASSERT_TRUE(log.find(" finished the club change a stopped node left in BALLGAME.JNL") !=
                      std::string::npos ||
                  log.find(" dropped the torn BALLGAME.JNL of a stopped node") !=
                      std::string::npos)
          << when << "\n" << log;
    }
    ASSERT_EQ(WholeRecordsProblem(after), "") << when;
    ASSERT_EQ(MixedSaveProblem(versions_.before, versions_.saved, after), "") << when;
    ASSERT_EQ(check, 0) << when << ": ballgame --check found a fault";
    ASSERT_FALSE(JournalThere(dir_)) << when;
  };
  for (int write : HeldWrites()) {
    HeldRound(SIGKILL, 128 + SIGKILL, write);
    verify("killed at write " + std::to_string(write));
  }
  for (int round = 0; round < scenario().timedRounds; ++round) {
    TimedRound(SIGKILL, 128 + SIGKILL);
    verify("timed round " + std::to_string(round));
  }
}

class SaveStopped : public SaveInterrupted {};

TEST_P(SaveStopped, SigtermLetsTheSaveFinish) {
  for (int write = 1; write <= versions_.writes; ++write) {
    if (scenario().heldRounds > 0 && write > scenario().heldRounds) break;
    DataFiles after = HeldRound(SIGTERM, 0, write);
    ASSERT_TRUE(after == versions_.saved)
        << "stopped at write " << write << ": short of the save: "
        << ChangedRecords(after, versions_.saved);
  }
  for (int round = 0; round < 4; ++round) {
    DataFiles after = TimedRound(SIGTERM, 0);
    ASSERT_EQ(MixedSaveProblem(versions_.before, versions_.saved, after), "")
        << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveInterrupted, testing::ValuesIn(SaveShards()),
                         [](const auto& info) {
                           return std::string(info.param.scenario.name) + "_" +
                                  std::to_string(info.param.shard);
                         });

std::vector<SaveShard> OneShardEach() {
  std::vector<SaveShard> shards;
  for (const SaveScenario& scenario : kSaves) shards.push_back({scenario, 0});
  return shards;
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveStopped, testing::ValuesIn(OneShardEach()),
                         [](const auto& info) { return std::string(info.param.scenario.name); });

// ---------------------------------------------------------------------------
// 3. A stop signal while the door waits for a key.

struct StopSignal {
  const char* name;
  int number;
};

// SIGQUIT is what Ctrl-\ on the sysop's keyboard sends.
const StopSignal kStopSignals[] = {
    {"Sigterm", SIGTERM}, {"Sighup", SIGHUP}, {"Sigint", SIGINT}, {"Sigquit", SIGQUIT}};

// Key waits to be stopped at, with the files settled at each.
const std::vector<std::vector<Step>> kKeyWaits = {
    {kGreeting}, {kGreeting, kMainMenu}, {kGreeting, kMainMenu, kPitchKind}};

void PrintTo(const StopSignal& signal, std::ostream* os) { *os << signal.name; }

class StopSignalAtAKeyWait : public testing::TestWithParam<StopSignal> {};

TEST_P(StopSignalAtAKeyWait, LocalDoorLeavesThroughDoorExitAndRestoresTheTerminal) {
  for (const std::vector<Step>& steps : kKeyWaits) {
    SCOPED_TRACE(steps.back().waitFor);
    GameDir dir;
    LocalCall call(dir);
    ASSERT_EQ(call.ReachAll(steps), "") << call.door().screen().Dump();
    DataFiles atWait = DataFiles::Read(dir.path());
    call.door().Kill(GetParam().number);
    ASSERT_EQ(call.door().WaitExit(), 0) << call.door().screen().Dump();
    EXPECT_NE(call.door().screen().Row(25).find("Returning to BBS..."), std::string::npos)
        << call.door().screen().Row(25);
    EXPECT_TRUE(SameSettings(call.door().settingsBefore(), call.door().SettingsNow()));
    DataFiles after = DataFiles::Read(dir.path());
    EXPECT_TRUE(after == atWait) << "changed: " << ChangedRecords(atWait, after);
    EXPECT_EQ(WholeRecordsProblem(after), "");
  }
}

TEST_P(StopSignalAtAKeyWait, RemoteDoorHandsBackTheLineWithItsFilesWhole) {
  for (const std::vector<Step>& steps : kKeyWaits) {
    SCOPED_TRACE(steps.back().waitFor);
    GameDir dir;
    dir.Write("DORINFO1.DEF", RemoteDorinfo("COM1"));
    auto [doorFd, callerFd] = TcpPair();
    pid_t pid = StartDoor(dir, {"--socket", "3", "DORINFO1.DEF"}, doorFd);
    close(doorFd);
    CallerEnd caller(callerFd, /*telnet=*/true);
    for (const Step& step : steps) {
      caller.Type(step.keys);
      ASSERT_TRUE(caller.WaitFor(step.waitFor)) << caller.screen().Dump();
    }
    DataFiles atWait = DataFiles::Read(dir.path());
    kill(pid, GetParam().number);
    EXPECT_EQ(WaitDoor(pid, milliseconds(10000)), 0);
    // The door's end of the line is closed: the caller reads its end.
    for (int i = 0; i < 100 && !caller.peerClosed(); ++i) caller.Pump(20);
    EXPECT_TRUE(caller.peerClosed());
    DataFiles after = DataFiles::Read(dir.path());
    EXPECT_TRUE(after == atWait) << "changed: " << ChangedRecords(atWait, after);
    EXPECT_EQ(WholeRecordsProblem(after), "");
    EXPECT_EQ(NewClubProblem(dir.path(), kRemoteCaller), "");
  }
}

TEST(SysopTerminalClosed, AtAKeyWaitEndsTheLocalDoorWithItsFilesWhole) {
  for (const std::vector<Step>& steps : kKeyWaits) {
    SCOPED_TRACE(steps.back().waitFor);
    GameDir dir;
    LocalCall call(dir);
    ASSERT_EQ(call.ReachAll(steps), "") << call.door().screen().Dump();
    DataFiles atWait = DataFiles::Read(dir.path());
    call.door().CloseTerminal();
    ASSERT_EQ(call.door().WaitExit(), 0);
    DataFiles after = DataFiles::Read(dir.path());
    EXPECT_TRUE(after == atWait) << "changed: " << ChangedRecords(atWait, after);
    EXPECT_EQ(WholeRecordsProblem(after), "");
  }
}

// A caller whose XOFF holds the door's output back: the door waits in the
// middle of a send, not for a key, and a stop signal must still end it.
TEST(StopSignalWhileOutputIsHeld, XoffFromTheCallerDoesNotKeepTheDoorFromLeaving) {
  GameDir dir;
  dir.Write("COMPARM.DAT", "1\r\n0\r\n");  // XON/XOFF
  dir.Write("DORINFO1.DEF", RemoteDorinfo("COM1"));
  auto [doorFd, callerFd] = TcpPair();
  pid_t pid = StartDoor(dir, {"--socket", "3", "DORINFO1.DEF"}, doorFd);
  close(doorFd);
  CallerEnd caller(callerFd, /*telnet=*/true);
  ASSERT_TRUE(caller.WaitFor("press any key")) << caller.screen().Dump();
  caller.Type("x");
  ASSERT_TRUE(caller.WaitFor("Your call, skipper")) << caller.screen().Dump();
  caller.Type("\x13");
  caller.Type("i");  // the bulletin's first line waits for an XON
  ASSERT_FALSE(caller.WaitFor("Press S to Stop", milliseconds(300)));
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitDoor(pid, milliseconds(10000)), 0);
  for (int i = 0; i < 100 && !caller.peerClosed(); ++i) caller.Pump(20);
  EXPECT_TRUE(caller.peerClosed());
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalAtAKeyWait, testing::ValuesIn(kStopSignals),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// 4. The disk refuses the save.

constexpr uid_t kNobody = 65534;

// How a save is made to fail, in the door's own process: a limit on the
// size of the files it writes (writes at or past it fail, as on a full
// disk), or files it may not write.
struct RefusedSave {
  const char* name;
  rlim_t sizeLimit;                 // RLIM_INFINITY: none
  std::vector<const char*> readOnly;  // made read-only once the call runs
  Step screen;                      // the screen whose ESC saves
  const char* swappedIn;            // what the swap puts in row 2
  const char* statusText;           // what the sysop's status row says
};

// The caller's club is the second: records 10 to 18, TEAMS.DAT bytes 342
// to 683 and PITCHERS.DAT bytes 486 to 971. The save's journal (about
// 1.3 KB) is written before any record, so in a directory this small a
// size limit stops the journal; the put-back of records written before a
// refused one is tested on the save itself.
const RefusedSave kRefusedSaves[] = {
    {"SizeLimitInsideTheFirstBatter", 342 + 20, {}, kEditor, "2\xE2\x96\x8C\xE2\x95\x91 -> Peter Punch",
     "BALLGAME.JNL: cannot write"},
    {"SizeLimitAtTheFirstPitcher", 486, {}, kEditor, "2\xE2\x96\x8C\xE2\x95\x91 -> Peter Punch",
     "BALLGAME.JNL: cannot write"},
    {"SizeLimitInsideTheFirstPitcher", 486 + 20, {}, kStaff, "2\xE2\x96\x8C\xE2\x95\x91 -> Ken Kofax",
     "BALLGAME.JNL: cannot write"},
    {"ReadOnlyUserList", RLIM_INFINITY, {"USER.LST"}, kEditor, "2\xE2\x96\x8C\xE2\x95\x91 -> Peter Punch",
     "USER.LST: cannot open"},
    {"ReadOnlyGameDirectory", RLIM_INFINITY, {".", "TEAMS.DAT", "PITCHERS.DAT", "USER.LST",
     "BOTNINE.DAT"}, kEditor, "2\xE2\x96\x8C\xE2\x95\x91 -> Peter Punch", "TEAMS.DAT: cannot open"},
};

// Whether a door run as `kNobody` is refused a read-only file, as every
// user but root is; root ignores file modes.
bool NobodyIsRefused(const fs::path& dir) {
  fs::path probe = dir / "probe";
  WriteFileBytes(probe, "x");
  chmod(probe.c_str(), 0444);
  chown(probe.c_str(), kNobody, kNobody);
  int refused = RunInChild([&] {
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) return 0;
    int fd = open(probe.c_str(), O_RDWR);
    return fd < 0 ? 1 : 0;
  });
  fs::remove(probe);
  return refused == 1;
}

void PrintTo(const RefusedSave& refused, std::ostream* os) { *os << refused.name; }

class SaveRefused : public testing::TestWithParam<RefusedSave> {};

TEST_P(SaveRefused, CallerAndSysopAreToldTheFilesStayAsTheyWereAndTheCallGoesOn) {
  const RefusedSave& refused = GetParam();
  GameDir dir;
  bool asNobody = !refused.readOnly.empty() && geteuid() == 0;
  if (!refused.readOnly.empty() && !NobodyIsRefused(dir.path())) {
    GTEST_SKIP() << "no user here is refused a read-only file";
  }
  // Two clubs: the local caller's first, then the remote caller's.
  {
    LocalCall first(dir);
    ASSERT_EQ(first.ReachAll({kGreeting, kMainMenu, {"q", "Thank you"}}), "");
    ASSERT_EQ(first.door().WaitExit(), 0);
    WatchedRemoteCall second(dir);
    ASSERT_EQ(second.ReachAll({kGreeting, kMainMenu, {"q", "Thank you"}}), "");
    ASSERT_EQ(second.sysop().WaitExit(), 0);
  }
  if (asNobody) {
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
      chown(entry.path().c_str(), kNobody, kNobody);
    }
    chown(dir.path().c_str(), kNobody, kNobody);
  }

  WatchedRemoteCall call(dir, kFastClock, [&refused, asNobody] {
    if (refused.sizeLimit != RLIM_INFINITY) {
      rlimit limit{refused.sizeLimit, refused.sizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (asNobody && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(125);
  });
  ASSERT_EQ(call.ReachAll({kGreeting, kMainMenu, refused.screen, {"\r2\r", refused.swappedIn}}),
            "")
      << call.caller().screen().Dump();
  for (const char* name : refused.readOnly) {
    chmod((dir.path() / name).c_str(), std::string(name) == "." ? 0555 : 0444);
  }
  DataFiles before = DataFiles::Read(dir.path());

  ASSERT_EQ(call.ReachAll({{"\x1b", "Sorry, your club could not be saved right now."}}), "")
      << call.caller().screen().Dump()
      << "door's exit status: " << call.sysop().WaitExit(milliseconds(100));
  Screen& seen = call.caller().screen();
  EXPECT_NE(seen.Row(23).find("Sorry, your club could not be saved right now."),
            std::string::npos);
  EXPECT_EQ(ColourName(seen.At(23, 30)), "bright red on black") << seen.Describe(23, 17, 46);
  // The sysop's terminal is read only as the caller's steps pump it: what
  // the door showed there may still be on its way.
  for (int round = 0; round < 200 && call.sysop().output().find(refused.statusText) ==
                                         std::string::npos;
       ++round) {
    call.sysop().Pump(50);
  }
  EXPECT_NE(call.sysop().output().find(refused.statusText), std::string::npos)
      << call.sysop().screen().Row(25);
  if (!refused.readOnly.empty()) {
    // The sysop reads it in the door log too (under a size limit the log,
    // past it already, takes no more lines).
    const std::string log = FileBytes(dir.path() / "BALLGAME.LOG");
    const size_t notSaved = log.find(" club not saved: ");
    EXPECT_NE(notSaved, std::string::npos) << log;
    EXPECT_NE(log.find(refused.statusText, notSaved), std::string::npos) << log;
  }

  // The call goes on at the menu, and the files are as they were.
  ASSERT_EQ(call.ReachAll({{"", "Your call, skipper"}}), "") << seen.Dump();
  DataFiles after = DataFiles::Read(dir.path());
  EXPECT_TRUE(after == before) << "changed: " << ChangedRecords(before, after);
  EXPECT_EQ(WholeRecordsProblem(after), "");
  if (!refused.readOnly.empty()) {
    // Once the files may be written again, the next save takes the club
    // as it stands in memory.
    for (const char* name : refused.readOnly) {
      chmod((dir.path() / name).c_str(), std::string(name) == "." ? 0755 : 0644);
    }
    ASSERT_EQ(call.ReachAll({refused.screen, kEsc}), "") << seen.Dump();
    DataFiles saved = DataFiles::Read(dir.path());
    EXPECT_EQ(ChangedRecords(before, saved),
              refused.screen.keys == "b" ? "TEAMS.DAT: 10 11" : "PITCHERS.DAT: 10 11");
  }
  ASSERT_EQ(call.ReachAll({{"q", "Thank you"}}), "");
  EXPECT_EQ(call.sysop().WaitExit(), 0) << call.sysop().screen().Dump();
}

TEST(NewClubRefused, CallerIsToldAndTheFilesStayAsTheyWere) {
  GameDir dir;
  {
    LocalCall first(dir);
    ASSERT_EQ(first.ReachAll({kGreeting, kMainMenu, {"q", "Thank you"}}), "");
    ASSERT_EQ(first.door().WaitExit(), 0);
  }
  DataFiles before = DataFiles::Read(dir.path());
  // The size limit holds for the log too: begun afresh, its lines fit.
  fs::remove(dir.path() / "BALLGAME.LOG");
  // The new club's batters fit under the limit; its journal does not.
  WatchedRemoteCall call(dir, kFastClock, [] {
    rlimit limit{486 + 54 + 20, 486 + 54 + 20};
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  ASSERT_EQ(call.ReachAll({{"", "Sorry, the game's files cannot be used right now."}}), "")
      << call.caller().screen().Dump();
  EXPECT_EQ(call.sysop().WaitExit(), 6) << call.sysop().screen().Dump();
  EXPECT_NE(call.sysop().output().find("BALLGAME.JNL: cannot write"), std::string::npos);
  EXPECT_NE(FileBytes(dir.path() / "BALLGAME.LOG").find("error: BALLGAME.JNL: cannot write"),
            std::string::npos) << FileBytes(dir.path() / "BALLGAME.LOG");
  DataFiles after = DataFiles::Read(dir.path());
  EXPECT_TRUE(after == before) << "changed: " << ChangedRecords(before, after);
}

INSTANTIATE_TEST_SUITE_P(Disk, SaveRefused, testing::ValuesIn(kRefusedSaves),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// 5. A power cut.
//
// A killed process's writes still reach the disk; after a power cut only
// what was synced is sure to be there, in any order. So each step that
// relies on an earlier one must find it synced: checked from the calls a
// real save, league send and league receive make.

bool IsRecordFile(const fs::path& path, const fs::path& dir) {
  if (path.parent_path() != dir) return false;
  const std::string name = path.filename().string();
  return name == "TEAMS.DAT" || name == "PITCHERS.DAT" || name == "USER.LST" ||
         name == "BOTNINE.DAT";
}

std::string Described(const std::vector<FileCall>& calls, size_t i) {
  const FileCall& c = calls[i];
  return "call " + std::to_string(i) + " (" + c.call + " " + c.path +
         (c.to.empty() ? "" : " to " + c.to) + ")";
}

// "" when every write, rename, link and unlink comes in an order a power
// cut cannot tear: a record of the game directory `dir` is written only
// once the journal and its directory entry are synced; the journal goes
// only once every record file written since is synced; a file is renamed
// or linked into place only once its bytes are synced; and after every
// rename, link and unlink its directory is synced before anything more is
// written there, and before the program ends. A journal already there when
// the trace begins is one a stopped node left; `journalled` false is for
// the repair, which writes its records over whole once their copies are
// kept.
std::string SyncOrderProblem(const std::vector<FileCall>& calls, const fs::path& dir,
                             bool journalled = true) {
  const std::string journal = (dir / "BALLGAME.JNL").string();
  // The last call before `end` of `kind` on `path`, -1 when none.
  auto last = [&calls](size_t end, const char* kind, const std::string& path) -> long {
    for (size_t i = end; i-- > 0;) {
      if (calls[i].call == kind && calls[i].path == path) return static_cast<long>(i);
    }
    return -1;
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    const FileCall& c = calls[i];
    if (journalled && c.call == "write" && IsRecordFile(c.path, dir)) {
      const long written = last(i, "write", journal);
      if (last(i, "unlink", journal) > written) {
        return Described(calls, i) + ": a record written with no journal";
      }
      if (written < 0) continue;  // the journal a stopped node left
      const long synced = last(i, "sync", journal);
      if (synced < written) return Described(calls, i) + ": the journal is not synced before it";
      if (last(i, "sync", dir.string()) < synced) {
        return Described(calls, i) + ": the journal's directory is not synced before it";
      }
    }
    if (c.call == "unlink" && c.path == journal) {
      const long written = last(i, "write", journal);
      for (const char* name : {"TEAMS.DAT", "PITCHERS.DAT", "USER.LST", "BOTNINE.DAT"}) {
        const std::string file = (dir / name).string();
        const long changed = last(i, "write", file);
        if (changed > written && last(i, "sync", file) < changed) {
          return Described(calls, i) + ": " + name + " is not synced before it";
        }
      }
    }
    const bool names = c.call == "rename" || c.call == "link";
    if (names) {
      const long written = last(i, "write", c.path);
      if (written >= 0 && last(i, "sync", c.path) < written) {
        return Described(calls, i) + ": the file is not synced before it";
      }
    }
    if (names || c.call == "unlink") {
      const fs::path where = fs::path(names ? c.to : c.path).parent_path();
      for (size_t k = i + 1;; ++k) {
        if (k == calls.size()) {
          return Described(calls, i) + ": " + where.string() + " is never synced after it";
        }
        if (calls[k].call == "sync" && calls[k].path == where.string()) break;
        if (calls[k].call == "write" && fs::path(calls[k].path).parent_path() == where) {
          return Described(calls, i) + ": " + Described(calls, k) +
                 " comes before the directory is synced";
        }
      }
    }
  }
  return "";
}

// How many calls of `kind` name a file (`to` for a rename) for which
// `match` holds.
int Count(const std::vector<FileCall>& calls, const char* kind,
          const std::function<bool(const fs::path&)>& match) {
  return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const FileCall& c) {
    return c.call == kind && match(c.call == "rename" ? c.to : c.path);
  }));
}

void PrintTo(const SaveScenario& scenario, std::ostream* os) { *os << scenario.name; }

class SaveAgainstAPowerCut : public testing::TestWithParam<SaveScenario> {};

TEST_P(SaveAgainstAPowerCut, SyncsEachFileBeforeTheStepThatReliesOnIt) {
  GameDir dir;
  {
    LocalCall first(dir, kKillClock);
    ASSERT_EQ(first.ReachAll({kGreeting, kMainMenu, {"q", "Thank you"}}), "");
    ASSERT_EQ(first.door().WaitExit(), 0);
  }
  std::unique_ptr<LocalCall> call = CallAtMenu(dir);
  ASSERT_TRUE(call);
  WriteTracer tracer(call->door().pid());
  if (!tracer.ok()) GTEST_SKIP() << "no tracing here";
  tracer.KeepFileCalls();
  RunSaveTraced(*call, tracer, GetParam(), -1);
  tracer.Release();
  call->door().Kill(SIGKILL);
  call->door().WaitExit();

  const fs::path game = fs::canonical(dir.path());
  const std::vector<FileCall>& calls = tracer.fileCalls();
  ASSERT_GT(Count(calls, "write", [&](const fs::path& p) { return IsRecordFile(p, game); }), 0)
      << "the save wrote no record";
  ASSERT_GT(Count(calls, "unlink", [&](const fs::path& p) { return p == game / "BALLGAME.JNL"; }),
            0);
  EXPECT_EQ(SyncOrderProblem(calls, game), "");
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveAgainstAPowerCut, testing::ValuesIn(kSaves),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs ballgame with `args` in `dir` under the tracer, from its first call
// to its end; the exit status (-1 when it could not be traced). Its
// standard input is a pipe that stays open (no keys, no hang-up).
int RunTraced(const GameDir& dir, const std::vector<std::string>& args,
              std::vector<FileCall>& calls, const ChildSetup& setup = {},
              const std::string& program = {}) {
  int go[2], line[2];
  if (pipe(go) != 0) return -1;
  if (pipe(line) != 0) return -1;
  pid_t pid = StartDoor(dir, args, -1, [&] {
    close(go[1]);
    close(line[1]);
    dup2(line[0], 0);
    setenv("BALLGAME_CLOCK_RATE", "1000", 1);
    // The leak check of a sanitizer build cannot run under a tracer.
    setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
    if (setup) setup();
    char byte = 0;
    if (read(go[0], &byte, 1) != 1) _exit(126);
  }, program);
  close(go[0]);
  close(line[0]);
  int status = -1;
  {
    WriteTracer tracer(pid);
    if (tracer.ok()) {
      tracer.KeepFileCalls();
      if (write(go[1], "g", 1) == 1) tracer.RunToWrite(-1, {}, {});
      calls = tracer.fileCalls();
      status = tracer.endStatus();
    }
  }
  close(go[1]);
  close(line[1]);
  if (status == -1) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A new club whose records the disk refuses half way (a file-size limit
// past the journal and the first batter): what was written is taken back,
// and synced, before the journal goes, or a power cut then could leave
// half a club with no journal to finish or undo it.
TEST(SaveAgainstAPowerCut, APutBackIsSyncedBeforeTheJournalGoes) {
  GameDir dir;
  WriteClubs(dir.path(), {{"A"}, {"B"}, {"C"}, {"D"}, {"E"}});  // TEAMS.DAT: 1710 bytes
  std::vector<FileCall> calls;
  dir.Write("DORINFO1.DEF", SysopDorinfo());
  int status = RunTraced(dir, {"--stdio", "DORINFO1.DEF"}, calls, [] {
    rlimit limit{1800, 1800};
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  if (status == -1) GTEST_SKIP() << "no tracing here";
  ASSERT_EQ(status, 6) << dir.File("BALLGAME.LOG");
  const fs::path game = fs::canonical(dir.path());
  ASSERT_GT(Count(calls, "write", [&](const fs::path& p) { return p == game / "TEAMS.DAT"; }), 1)
      << "no record written and taken back";
  EXPECT_EQ(SyncOrderProblem(calls, game), "");
  EXPECT_EQ(fs::file_size(dir.path() / "TEAMS.DAT"), 1710u);
}

// The repair writes each data file over in place: the copy it keeps first
// must be on the disk, name and all, before the file is touched, or a
// power cut half way through leaves the sysop nothing to go back to.
TEST(RepairAgainstAPowerCut, EachCopyIsSyncedBeforeTheFileItCopiesIsChanged) {
  GameDir dir;
  WriteClubs(dir.path(), {{"Ann Lee"}, {"Bob\x7fStone"}});
  std::vector<FileCall> calls;
  int status = RunTraced(dir, {"--check", "--repair"}, calls);
  if (status == -1) GTEST_SKIP() << "no tracing here";
  ASSERT_EQ(status, 0) << dir.File("BALLGAME.LOG");
  const fs::path game = fs::canonical(dir.path());
  int copies = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].call != "write" || !IsRecordFile(calls[i].path, game)) continue;
    const std::string copy = calls[i].path + ".BAK";
    auto at = [&](const char* kind, const std::string& path) {
      long found = -1;
      for (size_t k = 0; k < i; ++k) {
        if (calls[k].call == kind && calls[k].path == path) found = static_cast<long>(k);
      }
      return found;
    };
    const long copied = at("write", copy);
    if (copied < 0) continue;  // botnine's own rewrite of BOTNINE.DAT
    ++copies;
    EXPECT_GT(at("sync", copy), copied) << Described(calls, i);
    EXPECT_GT(at("sync", game.string()), copied) << Described(calls, i);
  }
  EXPECT_GT(copies, 0) << "the repair changed no file it copied";
  // The marker that tells a rerun to keep the copies is on the disk, name
  // and all, before the first copy is begun.
  const std::string marker = (game / "REPAIR.RUN").string();
  const auto firstCopy = std::find_if(calls.begin(), calls.end(), [](const FileCall& c) {
    return fs::path(c.path).extension() == ".BAK";
  });
  const auto markerSynced = std::find_if(calls.begin(), firstCopy, [&](const FileCall& c) {
    return c.call == "sync" && c.path == marker;
  });
  ASSERT_NE(markerSynced, firstCopy) << "REPAIR.RUN not synced before the first copy";
  EXPECT_NE(std::find_if(markerSynced, firstCopy,
                         [&](const FileCall& c) { return c.call == "sync" && c.path == game.string(); }),
            firstCopy)
      << "the game directory not synced between REPAIR.RUN and the first copy";
}

// Starts ballgame with `args` in `dir` and kills it as it begins its
// `n`-th pwrite; false (and the program left to end) when it makes fewer.
bool RunKilledAtWrite(const GameDir& dir, const std::vector<std::string>& args, int n) {
  int go[2];
  if (pipe(go) != 0) return false;
  pid_t pid = StartDoor(dir, args, -1, [&] {
    close(go[1]);
    setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
    char byte = 0;
    if (read(go[0], &byte, 1) != 1) _exit(126);
  });
  close(go[0]);
  bool held = false;
  {
    WriteTracer tracer(pid);
    if (tracer.ok() && write(go[1], "g", 1) == 1) held = tracer.RunToWrite(n, {}, {});
    if (held) kill(pid, SIGKILL);
    tracer.Release();
  }
  close(go[1]);
  waitpid(pid, nullptr, 0);
  return held;
}

// A repair killed at each of its writes, then run again: the copies the
// first one made still hold the files as it found them (the second must
// not copy the half-mended files over them), and the second finishes.
TEST(RepairKilled, ASecondRepairKeepsTheCopiesOfTheFirstAndFinishesTheMends) {
  int kills = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    GameDir dir;
    WriteClubs(dir.path(), {{"Ann Lee"}, {"Bob Stone"}, {"Cy Young"}});
    // Bob's club on Ann's: the repair moves it past every club, writing
    // TEAMS.DAT and PITCHERS.DAT before USER.LST.
    std::string users = dir.File("USER.LST");
    users[33 + 25] = 1;
    dir.Write("USER.LST", users);
    const DataFiles damaged = DataFiles::Read(dir.path());
    if (!RunKilledAtWrite(dir, {"--check", "--repair"}, n)) break;
    ++kills;
    EXPECT_EQ(WaitDoor(StartDoor(dir, {"--check", "--repair"})), 0) << dir.File("BALLGAME.LOG");
    for (size_t f = 0; f < RecordFileKinds().size(); ++f) {
      const std::string copy = std::string(RecordFileKinds()[f].name) + ".BAK";
      if (fs::exists(dir.path() / copy)) {
        EXPECT_EQ(dir.File(copy), damaged.bytes[f]) << copy;
      }
    }
    EXPECT_TRUE(fs::exists(dir.path() / "USER.LST.BAK"));
    EXPECT_FALSE(fs::exists(dir.path() / "REPAIR.RUN"));
    EXPECT_EQ(WaitDoor(StartDoor(dir, {"--check"})), 0) << "the second repair left a fault";
  }
  if (kills == 0) GTEST_SKIP() << "no tracing here";
}

// The other writers of the game directory, each traced from its start to
// its end: every rename, link and unlink it makes is synced as a power cut
// needs (see SyncOrderProblem).
TEST(EveryWriterAgainstAPowerCut, SyncsTheFilesAndFoldersOfEachRenameLinkAndUnlink) {
  struct Case {
    const char* name;
    std::function<void(const GameDir&)> setup;
    std::vector<std::string> args;
    bool botnine;      // else ballgame
    const char* step;  // a call the run must make: "rename", "link" or "unlink"
    bool journalled = true;
  };
  auto clubs = [](const GameDir& dir) { WriteClubs(dir.path(), {{"Ann Lee"}, {"Bob Stone"}}); };
  auto journal = [clubs](const GameDir& dir) {
    clubs(dir);
    records::BatterRecord batter;
    batter.name.Set("From The Journal");
    batter.hitterType = 2;
    dir.Write("BALLGAME.JNL", records::EncodeJournal(
                                  {records::JournalOf(records::JournalTarget::kTeams, 3, batter)}));
  };
  const Case cases[] = {
      {"a journal finished at a call's start",
       [journal](const GameDir& dir) {
         journal(dir);
         dir.Write("DORINFO1.DEF", SysopDorinfo());
       },
       {"--stdio", "DORINFO1.DEF"}, false, "unlink"},
      {"a repair", [](const GameDir& dir) { WriteClubs(dir.path(), {{"Ann Lee"}, {"Bob\x7fStone"}}); },
       {"--check", "--repair"}, false, "unlink", false},
      {"the bulletins, a killed run's new file left",
       [clubs](const GameDir& dir) {
         clubs(dir);
         dir.Write("SCORES.ANS.4000001.tmp", "half");
       },
       {"--bulletins"}, false, "unlink"},
      {"the league key's first use", clubs, {"--league-key"}, false, "link"},
      {"botnine's reset", journal, {"RESET"}, true, "unlink"},
      {"the door log renamed past its size",
       [](const GameDir& dir) { dir.Write("BALLGAME.LOG", std::string(1 << 20, 'x')); },
       {"--bogus"}, false, "rename"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameDir dir;
    c.setup(dir);
    std::vector<FileCall> calls;
    const int status = RunTraced(dir, c.args, calls, {}, c.botnine ? dir.botnine() : "");
    if (status == -1) GTEST_SKIP() << "no tracing here";
    EXPECT_NE(status, 128 + SIGKILL) << dir.File("BALLGAME.LOG");
    EXPECT_GT(Count(calls, c.step, [](const fs::path&) { return true; }), 0)
        << "no " << c.step << " made";
    EXPECT_EQ(SyncOrderProblem(calls, fs::canonical(dir.path()), c.journalled), "");
  }
}

// Board A sends its standings to board B, B takes them in: the packet is
// put into A's outbound, and LEAGUE.DAT into B's game directory, each
// synced before its rename and its directory after.
TEST(LeagueAgainstAPowerCut, PacketsAndLeagueDatAreSyncedBeforeTheyArePutInPlace) {
  GameDir a, b;
  TempDir spool;
  const fs::path root = fs::canonical(spool.path());
  for (const char* d : {"a-out", "a-in", "b-out", "b-in"}) fs::create_directories(root / d);
  auto config = [&root](const std::string& board, const std::string& address, const char* own,
                        const std::string& peer) {
    return "board = " + board + "\naddress = " + address + "\nleague = Night League\n" +
           "outbound = " + (root / (std::string(own) + "-out")).string() + "\n" +
           "inbound = " + (root / (std::string(own) + "-in")).string() + "\n" + "peer = " + peer +
           "\n";
  };
  a.Write("INTERBBS.CFG", config("Alpha Board", "1:234/5", "a", "1:234/6 Bravo Board"));
  b.Write("INTERBBS.CFG", config("Bravo Board", "1:234/6", "b", "1:234/5 Alpha Board"));
  WriteClubs(a.path(), {{"Amy Alpha", 7, 2, 20, 4, 2, 60, 11}});
  WriteClubs(b.path(), {{"Bob Bravo", 9, 1, 30, 5, 3, 80, 20}});

  std::vector<FileCall> sent;
  int status = RunTraced(a, {"--league-send"}, sent);
  if (status == -1) GTEST_SKIP() << "no tracing here";
  ASSERT_EQ(status, 0) << a.File("BALLGAME.LOG");
  const fs::path outbound = root / "a-out";
  ASSERT_GT(Count(sent, "rename",
                  [&](const fs::path& p) {
                    return p.string().rfind(outbound.string(), 0) == 0 && p.extension() != ".flo";
                  }),
            0)
      << "no packet put in place";
  EXPECT_EQ(SyncOrderProblem(sent, fs::canonical(a.path())), "");

  // The packets, as the mailer delivers them.
  for (const auto& entry : fs::recursive_directory_iterator(outbound)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && ext != ".flo" && ext != ".bsy") {
      fs::copy_file(entry.path(), root / "b-in" / entry.path().filename());
    }
  }
  std::vector<FileCall> taken;
  ASSERT_EQ(RunTraced(b, {"--league-receive"}, taken), 0) << b.File("BALLGAME.LOG");
  const fs::path game = fs::canonical(b.path());
  ASSERT_GT(Count(taken, "rename", [&](const fs::path& p) { return p == game / "LEAGUE.DAT"; }),
            0)
      << b.File("BALLGAME.LOG");
  EXPECT_EQ(SyncOrderProblem(taken, game), "");
  // A packet taken is removed only once the table that holds it is synced
  // in place: a power cut loses neither.
  auto first = [&taken](const char* kind, const std::function<bool(const FileCall&)>& match) {
    auto found = std::find_if(taken.begin(), taken.end(),
                              [&](const FileCall& c) { return c.call == kind && match(c); });
    return found - taken.begin();
  };
  const auto renamed =
      first("rename", [&](const FileCall& c) { return c.to == (game / "LEAGUE.DAT").string(); });
  const auto removed = first("unlink", [&](const FileCall& c) {
    return fs::path(c.path).parent_path() == root / "b-in";
  });
  ASSERT_LT(removed, static_cast<long>(taken.size())) << "the packet was not removed";
  const auto synced = std::find_if(taken.begin() + renamed, taken.end(), [&](const FileCall& c) {
                        return c.call == "sync" && c.path == game.string();
                      }) - taken.begin();
  EXPECT_LT(synced, removed);
}

// ---------------------------------------------------------------------------
// A challenge game's end killed at each call that changes a file or a name,
// from the game's last key to the menu's key wait (a kill between two such
// calls leaves the disk as a kill at the next one does): after the next
// start the game is counted on this board with its one result for the
// other board, or neither.

// The board 1:234/5 of a league of peer lines, which holds the roster of
// Ann Other of 1:234/6 with its seed value.
void LayChallengeBoard(const GameDir& dir) {
  dir.Write("INTERBBS.CFG",
            "board = Alpha Board\naddress = 1:234/5\nleague = QZ\noutbound = out\n"
            "inbound = in\npeer = 1:234/6 Bravo Board\n");
  challenge::RosterEntry entry;
  entry.roster.board = {1, 234, 6};
  entry.roster.owner = "Ann Other";
  int k = 0;
  for (challenge::RosterBatter& b : entry.roster.batters) {
    b.name = "Bravo " + std::to_string(++k);
    b.hitterType = static_cast<int16_t>(k % 7 + 1);
    b.speed = static_cast<int16_t>(k % 2 + 1);
  }
  entry.wins = 5;
  entry.losses = 2;
  fs::create_directories(dir.path() / "ROSTERS");
  dir.Write("ROSTERS/1.234.6.RST", "ballgame rosters 1\nboard: 1:234/6\nserial: 7\n"
                                   "seed: 5be0c2f3a4d19e075be0c2f3a4d19e07\n" +
                                       challenge::EncodeRosterEntry(entry));
}

// Every file of the game directory but the programs, by its path in it.
using DirFiles = std::map<std::string, std::string>;
DirFiles ReadDirFiles(const GameDir& dir) {
  DirFiles files;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    if (!entry.is_regular_file()) continue;
    const std::string name = fs::relative(entry.path(), dir.path()).string();
    if (name == "ballgame" || name == "botnine") continue;
    files[name] = FileBytes(entry.path());
  }
  return files;
}
void RestoreDirFiles(const GameDir& dir, const DirFiles& files) {
  for (const auto& [name, bytes] : ReadDirFiles(dir)) {
    if (!files.count(name)) fs::remove(dir.path() / name);
  }
  for (const auto& [name, bytes] : files) {
    fs::create_directories((dir.path() / name).parent_path());
    dir.Write(name, bytes);
  }
}

// The results for the other board this board holds: ids in CHALLOUT/ and
// parcels in the outbound, each id once however often it is there.
std::set<std::string> ResultIds(const DirFiles& files) {
  std::set<std::string> ids;
  for (const auto& [name, bytes] : files) {
    const std::string file = fs::path(name).filename().string();
    if (name.starts_with("CHALLOUT/") && file.ends_with(".RES")) {
      ids.insert(file.substr(0, file.size() - 4));
    }
    if (name.starts_with("out") && file.starts_with("lx")) {
      ids.insert(file.substr(2, file.find('-') - 2));
    }
  }
  return ids;
}

int CallerGames(const GameDir& dir) {
  const records::UserRecord user =
      records::RecordFile<records::UserRecord>(dir.path() / records::kUserFile).Read(1);
  return user.wins + user.losses;
}

const std::vector<Step> kToChallenge = {
    kGreeting, kMainMenu, {"C", "Pick a Board"}, {"A", "Pick a Club of"}, {"A", "Change up"}};
const Step kChallengePlayed{"\r", "Your call, skipper", kPlayOn};

class ChallengeEndKilled : public testing::TestWithParam<int> {
 protected:
  std::unique_ptr<LocalCall> active_;  // the call at the game
};

TEST_P(ChallengeEndKilled, LeavesTheGameCountedWithItsOneResultOrNeither) {
  GameDir dir;
  {
    LocalCall call(dir, kKillClock);
    ASSERT_EQ(call.ReachAll({kGreeting, kMainMenu, {"q", "Thank you"}}), "");
    ASSERT_EQ(call.door().WaitExit(), 0);
  }
  LayChallengeBoard(dir);
  const DirFiles before = ReadDirFiles(dir);
  const int gamesBefore = CallerGames(dir);

  // One whole game's end under the tracer: how many calls it makes.
  auto toGameEnd = [&](WriteTracer& tracer, int call) {
    Script script(*active_, {kChallengePlayed});
    tracer.CountFileCalls();
    const bool held = tracer.RunToWrite(
        call, [&] { return script.done() || script.failed(); }, [&] { script.Tick(0); });
    EXPECT_EQ(script.missed(), "") << active_->door().screen().Dump();
    return held;
  };
  int calls = 0;
  {
    active_ = std::make_unique<LocalCall>(dir, kKillClock);
    ASSERT_EQ(active_->ReachAll(kToChallenge), "") << active_->door().screen().Dump();
    WriteTracer tracer(active_->door().pid());
    if (!tracer.ok()) GTEST_SKIP() << "no tracing here";
    toGameEnd(tracer, -1);
    calls = tracer.writes();
    tracer.Release();
    active_->door().Kill(SIGKILL);
    active_->door().WaitExit();
  }
  const DirFiles whole = ReadDirFiles(dir);
  ASSERT_EQ(CallerGames(dir), gamesBefore + 1);
  ASSERT_EQ(ResultIds(whole).size(), 1u) << "the game's result, once";
  ASSERT_GT(calls, 5);

  for (int call = 1; call <= calls; ++call) {
    if (call % kShards != GetParam()) continue;
    const std::string when = "killed at call " + std::to_string(call) + " of " +
                             std::to_string(calls);
    RestoreDirFiles(dir, before);
    active_ = std::make_unique<LocalCall>(dir, kKillClock);
    ASSERT_EQ(active_->ReachAll(kToChallenge), "") << when;
    {
      WriteTracer tracer(active_->door().pid());
      ASSERT_TRUE(toGameEnd(tracer, call)) << when;
      active_->door().Kill(SIGKILL);
      tracer.Release();
    }
    active_->door().WaitExit();
    active_.reset();
    int check = -1;
    AfterStartUp(dir, check);
    const DirFiles after = ReadDirFiles(dir);
    const bool counted = CallerGames(dir) == gamesBefore + 1;
    ASSERT_TRUE(counted || CallerGames(dir) == gamesBefore) << when;
    ASSERT_EQ(ResultIds(after).size(), counted ? 1u : 0u)
        << when << (counted ? ": a counted game without its result" : ": a result of no game");
    for (const auto& [name, bytes] : after) {
      ASSERT_FALSE(name.ends_with(".PND")) << when << ": " << name << " left pending";
    }
    ASSERT_EQ(check, 0) << when;
  }
}

INSTANTIATE_TEST_SUITE_P(Challenges, ChallengeEndKilled, testing::Range(0, kShards));

}  // namespace
}  // namespace testing_support

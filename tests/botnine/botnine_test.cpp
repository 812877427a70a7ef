// botnine run as a real process: which arguments reset, the records it
// writes, the usage text on a pipe and on a terminal, and a file it cannot
// write.
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/journal.h"
#include "records/record_file.h"
#include "records/record_types.h"
#include "tests/support/screen.h"
#include "tests/support/temp_dir.h"

// Handed to posix_spawn, so botnine runs with the environment of the test.
extern char** environ;

namespace botnine_testing {
namespace {

using testing_support::FileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Has to be an absolute path: both ways of starting botnine change the directory before the
// program is executed.
const std::string kBotnine = std::string(BALLGAME_BINARY_DIR) + "/botnine/botnine";

// Kept without line ends, because the file check adds "\n" to each line while the terminal check
// compares them with screen rows. That check counts on seven lines.
const char* const kUsageLines[] = {
    "Usage: botnine reset",
    "",
    "BOTNINE is a DOS based utility.",
    "Use it to reset the computer team's players.",
    "There is no screen output.",
    "NOTE: This utility is automatically run by 'QZ' Baseball when",
    "any computer team batter reaches more than 622 at bats.",
};

struct Outcome {
  // Stays -1 when botnine could not be started, so a failed start cannot pass for exit status 0.
  int status = -1;
  std::string out;
  std::string err;
};

// Runs botnine with `args` in `dir`, its output caught in files elsewhere.
Outcome RunBotnine(const TempDir& dir, const std::vector<std::string>& args) {
  // A second directory, so the captured output does not show up in `dir`, which some tests require
  // to be empty afterwards.
  TempDir capture;
  std::string out = (capture / "out").string(), err = (capture / "err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT, 0644);
  // botnine gets no path for its files, so the working directory decides which BOTNINE.DAT it
  // resets.
  posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
  // posix_spawn wants an array of char* ended by a null pointer. The casts only drop const, and
  // the pointers lead into `args`, which outlives the call.
  std::vector<char*> argv{const_cast<char*>("botnine")};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  Outcome run;
  pid_t pid;
  if (posix_spawn(&pid, kBotnine.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status;
    waitpid(pid, &status, 0);
    // A process ended by a signal has no exit status and is reported as -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = FileBytes(out);
  run.err = FileBytes(err);
  return run;
}

std::string UsageText() {
  std::string text;
  for (const char* line : kUsageLines) text += std::string(line) + "\n";
  return text;
}

// Fields not named here keep the defaults of BatterRecord, so comparing whole records also checks
// that the statistics were reset.
records::BatterRecord Batter(const char* name, int16_t hitterType, int16_t speed) {
  records::BatterRecord batter;
  batter.name.Set(name);
  batter.hitterType = hitterType;
  batter.speed = speed;
  return batter;
}

TEST(Botnine, ResetAnywhereInTheArgumentsInAnyCaseWritesTheNineBatters) {
  // "RESET" counts as part of a longer word, as in "PRESET" and "RESETTING", and in any position:
  // "now reset please" resets too.
  const std::vector<std::vector<std::string>> resets = {
      {"RESET"}, {"reset"}, {"PRESET"}, {"  ReSeT"}, {"now", "reset", "please"}, {"RESETTING"},
  };
  const records::BatterRecord expected[] = {
      Batter("Loop Johnson", 3, 1),  Batter("Casey Case", 4, 2),     Batter("Bit Buster", 2, 2),
      Batter("Byte Bomber", 1, 1),   Batter("Harry Connect", 2, 2),  Batter("Willie Window", 5, 2),
      Batter("Francis Floppy", 4, 2), Batter("Donny Door", 6, 2),    Batter("Micro Mike", 7, 2),
  };
  for (const auto& args : resets) {
    SCOPED_TRACE(args[0]);
    TempDir dir;
    Outcome run = RunBotnine(dir, args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    records::RecordFile<records::BatterRecord> file(dir / records::kBotnineFile);
    // Nine records of 38 bytes make 342. The assertion stops the test before it reads records from
    // a file of the wrong length.
    ASSERT_EQ(file.ByteLength(), 9 * 38);
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(file.Read(k), expected[k - 1]) << "record " << k;
  }
}

TEST(Botnine, ResetRewritesAPlayedSeasonAndKeepsRecordsBeyondTheNinth) {
  TempDir dir;
  {
    // The inner block closes this file before the test reads its bytes and botnine rewrites it.
    records::RecordFile<records::BatterRecord> file(dir / records::kBotnineFile);
    // Two records more than the club has, to show what happens behind the ninth.
    for (int k = 1; k <= 11; ++k) {
      records::BatterRecord played = Batter("Old Timer", 5, 2);
      played.atBats = 700;
      played.singles = 150;
      played.battingAverage = 0.214f;
      file.Write(k, played);
    }
  }
  // The bytes from offset 342 on, which are records 10 and 11. They are compared again after the
  // reset.
  std::string tail = FileBytes(dir / records::kBotnineFile).substr(9 * 38);
  ASSERT_EQ(RunBotnine(dir, {"RESET"}).status, 0);

  std::string bytes = FileBytes(dir / records::kBotnineFile);
  // Still 418 bytes, so the file was rewritten in place and not cut to nine records. Record 4
  // starts at 3 * 38 = 114 and divides into 18 bytes of name, 4 of average, 2 each for type and
  // speed with the low byte first, and 12 of zeros.
  ASSERT_EQ(bytes.size(), 11u * 38);
  // Record 4 byte for byte: name, average 0.0, hitterType 1, speed 1, zeros.
  EXPECT_EQ(bytes.substr(3 * 38, 38), "Byte Bomber       " + std::string(4, '\0') +
                                          std::string("\1\0\1\0", 4) + std::string(12, '\0'));
  records::RecordFile<records::BatterRecord> file(dir / records::kBotnineFile);
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(file.Read(k).atBats, 0) << k;
  EXPECT_EQ(bytes.substr(9 * 38), tail);
}

TEST(Botnine, ResetFinishesTheSaveAKilledNodeLeftFirstSoTheResetStays) {
  // A node killed in its save left the journal: the caller's first batter
  // and the computer club as that game left it, 700 at-bats a batter.
  TempDir dir;
  std::vector<records::JournalRecord> save;
  records::BatterRecord mine = Batter("Peter Punch", 2, 1);
  mine.atBats = 40;
  save.push_back(records::JournalOf(records::JournalTarget::kTeams, 1, mine));
  for (int k = 1; k <= 9; ++k) {
    records::BatterRecord played = Batter("Old Timer", 5, 2);
    played.atBats = 700;
    save.push_back(records::JournalOf(records::JournalTarget::kBotnine, k, played));
  }
  // Only the journal exists at this point. Both record files have to come out of the run itself.
  WriteFileBytes(dir / records::kJournalFile, records::EncodeJournal(save));

  ASSERT_EQ(RunBotnine(dir, {"RESET"}).status, 0);
  // A journal left behind could be replayed later and put the 700 at-bats back over the reset.
  EXPECT_FALSE(std::filesystem::exists(dir / records::kJournalFile));
  // Shows that the journal was carried out and not just deleted: the caller's batter reached the
  // teams file.
  EXPECT_EQ(records::RecordFile<records::BatterRecord>(dir / records::kTeamsFile).Read(1), mine);
  records::RecordFile<records::BatterRecord> file(dir / records::kBotnineFile);
  // This holds only if the replay comes before the reset. The other way round, each batter would
  // be back at 700.
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(file.Read(k).atBats, 0) << k;
  EXPECT_EQ(file.Read(1).name.Trimmed(), "Loop Johnson");
}

TEST(Botnine, WithoutResetPrintsTheUsageAndTouchesNoFile) {
  // "RE" and "SET" would spell RESET if the arguments were joined without a gap, so each has to be
  // searched by itself.
  const std::vector<std::vector<std::string>> others = {{}, {"RE", "SET"}, {"help"}};
  for (const auto& args : others) {
    SCOPED_TRACE(args.empty() ? "no argument" : args[0]);
    TempDir dir;
    Outcome run = RunBotnine(dir, args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, UsageText());  // on a pipe: no clearing sequence
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    // Not a valid record, and it need not be: any write to the file would change this text.
    WriteFileBytes(dir / records::kBotnineFile, "season in progress");
    RunBotnine(dir, args);
    EXPECT_EQ(FileBytes(dir / records::kBotnineFile), "season in progress");
  }
}

TEST(Botnine, UsageOnATerminalClearsTheScreenFirst) {
  TempDir dir;
  int master;
  // The child gets a new pseudo-terminal as its input, output and error, so botnine finds itself
  // on a terminal, unlike in RunBotnine.
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // 97 means the directory change failed and 98 that the program did not start. _exit leaves the
    // child without running the test program's own exit handlers.
    if (chdir(dir.path().c_str()) != 0) _exit(97);
    execl(kBotnine.c_str(), "botnine", static_cast<char*>(nullptr));
    _exit(98);
  }
  std::string seen;
  char buffer[512];
  // Reads until the child's side closes, which Linux reports as an error rather than end of file,
  // so both end the loop. Reading comes before waitpid because a child blocked on a full terminal
  // buffer would never exit.
  for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) seen.append(buffer, got);
  close(master);
  int status;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  testing_support::Screen screen;
  // Fills the screen and moves the cursor to the bottom. The usage can then stand in rows 1 to 7,
  // with nothing below it, only if botnine clears the screen and homes the cursor.
  for (int row = 1; row <= 24; ++row) screen.Feed("left over from before\r\n");
  screen.Feed(seen);
  for (int row = 1; row <= 7; ++row) EXPECT_EQ(screen.Row(row), kUsageLines[row - 1]) << row;
  for (int row = 8; row <= 24; ++row) EXPECT_EQ(screen.Row(row), "") << row;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(Botnine, AFileItCannotWriteIsReportedWithStatusOne) {
  TempDir dir;
  // A directory in the file's place cannot be opened for writing even by root, whom permission
  // bits would not stop.
  std::filesystem::create_directory(dir / records::kBotnineFile);
  Outcome run = RunBotnine(dir, {"RESET"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  // The message goes to the error output and names the file, while the standard output stays empty
  // as in a successful reset.
  EXPECT_NE(run.err.find("BOTNINE.DAT"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace botnine_testing

// Running the reset utility as a child program: the real botnine, a probe
// script that reports how it was started, and programs that fail or are
// missing.
#include "club/run_botnine.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "club/club_data.h"
#include "tests/support/temp_dir.h"

namespace club {
namespace {

using testing_support::FileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Runs programs through RunBotnine and judges them by its true or false result and by what they
// leave in a temporary game directory. The path here leads to the utility in the build tree; the
// other programs are small shell scripts, kept in a directory of their own so that the game
// directory shows just what a run did to it.
const std::filesystem::path kBuiltBotnine =
    std::filesystem::path(BALLGAME_BINARY_DIR) / "botnine" / "botnine";

std::filesystem::path WriteScript(const TempDir& dir, const std::string& name,
                                  const std::string& body) {
  std::filesystem::path path = dir / name;
  WriteFileBytes(path, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), 0755);
  return path;
}

TEST(RunBotnine, TheBuiltUtilityResetsTheComputerClubInTheGameDirectory) {
  TempDir game;
  ClubData data;
  // This figure is in memory and not on disk, so the load below has to replace it with what the
  // utility wrote.
  data.computerClub[3].atBats = 640;
  std::filesystem::path before = std::filesystem::current_path();
  ASSERT_TRUE(RunBotnine(kBuiltBotnine, game.path()));
  // The utility works in the game directory, but the change of directory must stay in the child:
  // the caller's relative paths depend on its own.
  EXPECT_EQ(std::filesystem::current_path(), before);
  LoadComputerClub(game.path(), data);
  EXPECT_EQ(data.computerClub[3].name.Trimmed(), "Byte Bomber");
  EXPECT_FALSE(SeasonOver(data.computerClub));
}

TEST(RunBotnine, ChildGetsResetArgumentGameDirectoryAndNullInputOutput) {
  TempDir tools, game;
  // The probe writes to relative names, so its files land in whatever directory it was started in.
  // It looks up its descriptors through $$, which stays the main shell's process id inside $(...),
  // where output is a pipe. Both are saved in variables before the first echo that reports them,
  // because a redirected echo could change what descriptor 1 points to.
  std::filesystem::path probe = WriteScript(tools, "probe",
                                            "echo \"$*\" > args.txt\n"
                                            "pwd -P > pwd.txt\n"
                                            "i=$(readlink /proc/$$/fd/0)\n"
                                            "o=$(readlink /proc/$$/fd/1)\n"
                                            "echo \"$i\" > in.txt\n"
                                            "echo \"$o\" > out.txt\n"
                                            "echo 'this must not reach the caller'\n");
  ASSERT_TRUE(RunBotnine(probe, game.path()));
  EXPECT_EQ(FileBytes(game / "args.txt"), "RESET\n");
  // pwd -P resolves symbolic links, so the expected path must be resolved too.
  EXPECT_EQ(FileBytes(game / "pwd.txt"),
            std::filesystem::canonical(game.path()).string() + "\n");
  EXPECT_EQ(FileBytes(game / "in.txt"), "/dev/null\n");
  EXPECT_EQ(FileBytes(game / "out.txt"), "/dev/null\n");
}

TEST(RunBotnine, AMissingOrFailingProgramReportsFailureAndChangesNothing) {
  TempDir tools, game;
  std::filesystem::path failing = WriteScript(tools, "failing", "exit 3\n");
  // A program ended by a signal has no exit code of its own, so this takes another way to failure
  // than exit 3.
  std::filesystem::path killed = WriteScript(tools, "killed", "kill -9 $$\n");
  EXPECT_FALSE(RunBotnine(failing, game.path()));
  EXPECT_FALSE(RunBotnine(killed, game.path()));
  EXPECT_FALSE(RunBotnine(tools / "absent", game.path()));
  EXPECT_FALSE(RunBotnine(std::filesystem::path(), game.path()));
  EXPECT_TRUE(std::filesystem::is_empty(game.path()));
}

TEST(BotninePath, IsBesideTheRunningProgram) {
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(BotninePath(), self.parent_path() / "botnine");
}

}  // namespace
}  // namespace club

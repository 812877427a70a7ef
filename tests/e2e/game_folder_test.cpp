// The folder every command starts in: a folder without the door's files is
// named as no game directory and left as it was, and root never takes a
// game directory from the user who owns it.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>

#include "tests/e2e/game_dir.h"
#include "tests/e2e/run_program.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
const std::vector<std::string> kFastClock = {"BALLGAME_CLOCK_RATE=20", "BALLGAME_SEED=7"};

// Every file of a folder: its owner and its bytes.
std::map<std::string, std::pair<uid_t, std::string>> Listing(const fs::path& dir) {
  std::map<std::string, std::pair<uid_t, std::string>> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    struct stat st {};
    lstat(entry.path().c_str(), &st);
    files[fs::relative(entry.path(), dir).string()] = {st.st_uid, FileBytes(entry.path())};
  }
  return files;
}

struct Command {
  const char* what;
  std::vector<std::string> args;
};

const Command kCommands[] = {
    {"a local call", {}},
    {"a call on standard I/O", {"--stdio", "DOOR.SYS"}},
    {"a check", {"--check"}},
    {"a repair", {"--check", "--repair"}},
    {"the bulletins", {"--bulletins"}},
    {"a league command", {"--league-key"}},
};

TEST(NotAGameDirectory, EveryCommandNamesTheMistakeAndWritesNothing) {
  GameDir programs;
  TempDir scratch;
  for (const Command& c : kCommands) {
    TempDir folder;
    std::vector<std::string> argv = {programs.ballgame()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    Ran ran = testing_support::Run(folder.path(), argv, scratch.path());
    EXPECT_EQ(ran.status, 8) << c.what;
    EXPECT_NE(ran.err.find("this is not the game directory: start the door in its game directory"),
              std::string::npos)
        << c.what << ": " << ran.err;
    EXPECT_TRUE(fs::is_empty(folder.path())) << c.what;
  }
  // One of the door's files is enough: a game directory that lost only
  // COMPARM.DAT is told so.
  TempDir folder;
  fs::copy_file(fs::path(BALLGAME_SOURCE_DIR) / "art" / "BASEBALL.ANS", folder / "BASEBALL.ANS");
  Ran ran = testing_support::Run(folder.path(), {programs.ballgame()}, scratch.path());
  EXPECT_EQ(ran.status, 5) << ran.err;
  EXPECT_NE(ran.err.find("COMPARM.DAT"), std::string::npos) << ran.err;
}

TEST(RootInAGameDirectoryOfAnotherUser, IsRefusedAndTheOwnerStillPlays) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  GameDir dir;
  TempDir scratch;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(chown(dir.path().c_str(), kNobody, kNobody), 0);
  const auto before = Listing(dir.path());

  std::vector<Command> commands(std::begin(kCommands), std::end(kCommands));
  for (Command& c : commands) c.args.insert(c.args.begin(), dir.ballgame());
  commands.push_back({"botnine", {dir.botnine(), "RESET"}});
  for (const Command& c : commands) {
    Ran ran = testing_support::Run(dir.path(), c.args, scratch.path());
    EXPECT_EQ(ran.status, 6) << c.what;
    EXPECT_NE(ran.err.find("sudo -u nobody " + c.args[0]), std::string::npos)
        << c.what << ": " << ran.err;
    EXPECT_EQ(Listing(dir.path()), before) << c.what;
  }

  // The owner's call plays, and every file it makes is his.
  PtySession door(dir.ballgame(), {}, dir.path().string(), kFastClock, [] {
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(125);
  });
  ASSERT_TRUE(door.WaitFor("press any key")) << door.screen().Dump();
  door.Type("x");
  ASSERT_TRUE(door.WaitFor("MAIN MENU")) << door.screen().Dump();
  door.Type("q");
  EXPECT_EQ(door.WaitExit(), 0);
  const auto after = Listing(dir.path());
  EXPECT_TRUE(after.count("USER.LST"));
  for (const auto& [name, file] : after) EXPECT_EQ(file.first, kNobody) << name;
}

}  // namespace
}  // namespace testing_support

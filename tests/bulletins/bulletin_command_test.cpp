// ballgame --bulletins without the real binary: the files it writes, what
// it says, and what it refuses: a symbolic link where a file or the folder
// would go, a folder that is no game directory.
#include "bulletins/bulletin_command.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bulletins/bulletin_folder.h"
#include "tests/league/league_files.h"
#include "tests/support/temp_dir.h"

namespace testing_support {
namespace {

// Runs the bulletin writer in-process against a temporary game directory and a separate temporary
// web folder, then judges it by exit status, captured output, the game's log and the files left on
// disk. Most tests go through the fixture's Run, which passes a fixed clock and two temporary
// streams in place of stdout and stderr. Two tests drive BulletinFolder directly, because they
// plant the temporary names that a write uses on its way to the final file. Runs within one test
// share the folders and streams, so what an earlier run left there matters to later checks.
constexpr int64_t kNow = 1798090000;  // 2026-12-24T04:46:40Z

// A stream's bytes so far.
std::string Said(std::FILE* stream) {
  // Rewinding makes each call return the text from the start of the stream, earlier runs included.
  // Checks after a second Run therefore search for wording the first run did not print.
  std::fflush(stream);
  std::rewind(stream);
  std::string text;
  // Reading on to EOF leaves the position at the end, so the next run appends; C also allows a
  // switch from reading to writing there without another seek. The int keeps a 0xFF byte distinct
  // from EOF.
  for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
  return text;
}

class Bulletins : public ::testing::Test {
 protected:
  // The least a run needs: COMPARM.DAT, which marks a game directory, and one club whose name can
  // be looked for in the output. With no INTERBBS.CFG, the league across boards starts off.
  Bulletins() {
    WriteFileBytes(game_ / "COMPARM.DAT", "0\r\n0\r\n");
    WriteClubs(game_.path(), {{"Ann Able", 9, 4, 10, 3, 2, 60, 17}});
  }
  ~Bulletins() override {
    std::fclose(out_);
    std::fclose(err_);
  }
  int Run(const std::filesystem::path& outDir) {
    return bulletins::RunBulletins(game_.path(), outDir, kNow, out_, err_);
  }

  TempDir game_;
  // Kept apart from the game directory so that the log and data files don't count among the
  // bulletins.
  TempDir web_;
  std::FILE* out_ = std::tmpfile();
  std::FILE* err_ = std::tmpfile();
};

TEST_F(Bulletins, WritesTheThreeFilesWholeAndSaysSo) {
  // An old page is planted to show that a file already there is replaced, not refused.
  WriteFileBytes(web_ / "scores.html", "the old page");
  ASSERT_EQ(Run(web_.path()), 0) << Said(err_);
  EXPECT_EQ(Said(out_), "bulletins: SCORES.ANS SCORES.ASC scores.html written in " +
                            web_.path().string() +
                            "; no INTERBBS.CFG: the league across boards is off, no WORLD "
                            "bulletin\n");
  EXPECT_EQ(Said(err_), "");
  EXPECT_NE(FileBytes(web_ / "SCORES.ANS").find("Ann Able"), std::string::npos);
  EXPECT_NE(FileBytes(web_ / "SCORES.ASC").find("Ann Able"), std::string::npos);
  EXPECT_NE(FileBytes(web_ / "scores.html").find("<td class=\"name\">Ann Able</td>"),
            std::string::npos);
  // Nothing but the files themselves is left behind.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(web_.path())) {
    ++files;
  }
  // The replaced scores.html counts once; a leftover .tmp file would make this 4.
  EXPECT_EQ(files, 3u);
}

TEST_F(Bulletins, WithTheLeagueOnTheWorldFilesComeTooAndAFaultyConfigIsTold) {
  WriteFileBytes(game_ / "INTERBBS.CFG",
                 "board = Byte Street BBS\naddress = 1:234/5\nleague = QZ World League\n"
                 "outbound = out\ninbound = in\npeer = 1:234/6 Night Owl BBS\n");
  ASSERT_EQ(Run(web_.path()), 0) << Said(err_);
  EXPECT_EQ(Said(out_), "bulletins: SCORES.ANS SCORES.ASC scores.html WORLD.ANS WORLD.ASC "
                        "world.html written in " + web_.path().string() + "\n");
  EXPECT_NE(FileBytes(web_ / "WORLD.ANS").find("Byte Street BBS"), std::string::npos);
  EXPECT_NE(FileBytes(web_ / "world.html").find("<td class=\"name\">Ann Able</td>"),
            std::string::npos);

  // The bad address stands on the second line, which is the line number the log must name below.
  WriteFileBytes(game_ / "INTERBBS.CFG", "board = B\naddress = nowhere\n");
  // The first run wrote both files. Without removing them, the existence checks below would say
  // nothing about the second run.
  std::filesystem::remove(web_ / "WORLD.ANS");
  std::filesystem::remove(web_ / "SCORES.ANS");
  EXPECT_EQ(Run(web_.path()), 1);
  EXPECT_TRUE(std::filesystem::exists(web_ / "SCORES.ANS")) << "the local league's still come";
  EXPECT_FALSE(std::filesystem::exists(web_ / "WORLD.ANS"));
  EXPECT_NE(Said(err_).find("INTERBBS.CFG has faults: no WORLD bulletin written"),
            std::string::npos);
  EXPECT_NE(FileBytes(game_ / "BALLGAME.LOG").find("INTERBBS.CFG line 2"), std::string::npos);
}

TEST_F(Bulletins, ASymbolicLinkInAFilesPlaceIsRefusedAndItsTargetKept) {
  WriteFileBytes(game_ / "precious", "keep me");
  std::filesystem::create_symlink(game_ / "precious", web_ / "SCORES.ASC");
  EXPECT_EQ(Run(web_.path()), 1);
  EXPECT_EQ(FileBytes(game_ / "precious"), "keep me");
  EXPECT_TRUE(std::filesystem::is_symlink(web_ / "SCORES.ASC"));
  const std::string why = "SCORES.ASC is a symbolic link: not written (remove it)";
  EXPECT_NE(Said(err_).find(why), std::string::npos) << Said(err_);
  EXPECT_NE(FileBytes(game_ / "BALLGAME.LOG").find(why), std::string::npos);
  EXPECT_EQ(Said(out_), "");
}

TEST_F(Bulletins, ALogThatIsALinkIsToldAndLeftAlone) {
  WriteFileBytes(game_ / "precious", "keep me");
  std::filesystem::create_symlink(game_ / "precious", game_ / "BALLGAME.LOG");
  // The missing folder makes the run fail with something to report while its log is a link, so
  // stderr must carry both messages.
  EXPECT_EQ(Run(game_ / "nowhere"), 1);
  EXPECT_EQ(FileBytes(game_ / "precious"), "keep me");
  EXPECT_NE(Said(err_).find("ballgame: BALLGAME.LOG is a symbolic link"), std::string::npos)
      << Said(err_);
  EXPECT_NE(Said(err_).find("cannot open the folder"), std::string::npos);
}

TEST_F(Bulletins, ALeftoverNewFileThatIsALinkIsRemovedNotFollowed) {
  WriteFileBytes(game_ / "precious", "keep me");
  // The writer's temporary name holds its process id, and the test shares that process, so this is
  // the very name the write will use: for process 1234, SCORES.ANS.1234.tmp.
  const std::string temp = "SCORES.ANS." + std::to_string(::getpid()) + ".tmp";
  std::filesystem::create_symlink(game_ / "precious", web_ / temp);
  bulletins::BulletinFolder folder(web_.path());
  folder.Write("SCORES.ANS", "new");
  EXPECT_EQ(FileBytes(web_ / "SCORES.ANS"), "new");
  EXPECT_EQ(FileBytes(game_ / "precious"), "keep me");
  // symlink_status looks at the link itself, so even a dangling one would be noticed.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(web_ / temp)));
}

// New files other runs left: a killed run's is removed, a live run's (it
// holds its lock) and what is no plain file of ours stay as they are.
TEST_F(Bulletins, ANewFileAKilledRunLeftIsRemovedAndALiveRunsIsKept) {
  // Only the first two match SCORES.ANS, a numeric process id and .tmp as plain files; the lock
  // taken below tells them apart.
  const std::string killed = "SCORES.ANS.4000001.tmp", live = "SCORES.ANS.4000002.tmp",
                    fifo = "SCORES.ANS.4000003.tmp", other = "SCORES.ASC.4000004.tmp",
                    unlike = "SCORES.ANS.40x.tmp", nopid = "SCORES.ANS..tmp";
  for (const std::string& name : {killed, live, other, unlike, nopid}) {
    WriteFileBytes(web_ / name, "half");
  }
  ASSERT_EQ(::mkfifo((web_ / fifo).c_str(), 0600), 0);
  const int held = ::open((web_ / live).c_str(), O_RDONLY | O_CLOEXEC);
  // An flock belongs to the open file description, so the writer's own open of this file conflicts
  // with it even within one process. A killed run's lock goes with the process, which is what
  // marks its file as abandoned.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  bulletins::BulletinFolder folder(web_.path());
  folder.Write("SCORES.ANS", "new");
  EXPECT_EQ(FileBytes(web_ / "SCORES.ANS"), "new");
  EXPECT_FALSE(std::filesystem::exists(web_ / killed));
  EXPECT_EQ(FileBytes(web_ / live), "half") << "a live run's new file";
  EXPECT_TRUE(std::filesystem::is_fifo(web_ / fifo));
  EXPECT_TRUE(std::filesystem::exists(web_ / other)) << "another file's, till that is written";
  EXPECT_TRUE(std::filesystem::exists(web_ / unlike));
  EXPECT_TRUE(std::filesystem::exists(web_ / nopid)) << "no run's: it names no process";
  ::close(held);
  folder.Write("SCORES.ASC", "new");
  EXPECT_FALSE(std::filesystem::exists(web_ / other));
  // Closing the descriptor released the lock, so this write finds the file abandoned.
  folder.Write("SCORES.ANS", "newer");
  EXPECT_FALSE(std::filesystem::exists(web_ / live)) << "its run is gone now";
}

TEST_F(Bulletins, RefusesAFolderThatIsALinkOrMissingAndAGameDirWithoutComparm) {
  // The link leads to a folder that is otherwise usable, so only the link can cause the refusal.
  std::filesystem::create_directory_symlink(web_.path(), game_ / "www");
  EXPECT_EQ(Run(game_ / "www"), 1);
  EXPECT_NE(Said(err_).find("www is a symbolic link: give the folder it points to"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(web_ / "SCORES.ANS"));

  EXPECT_EQ(Run(game_ / "nowhere"), 1);
  EXPECT_NE(Said(err_).find("cannot open the folder"), std::string::npos);

  // Removed last, with a good output folder given, so that the missing file is the one reason left
  // to refuse.
  std::filesystem::remove(game_ / "COMPARM.DAT");
  EXPECT_EQ(Run(web_.path()), 1);
  EXPECT_NE(Said(err_).find("no COMPARM.DAT here: run ballgame --bulletins in the game directory"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(web_ / "SCORES.ANS"));
}

}  // namespace
}  // namespace testing_support

// INTERBBS.CFG: a sound file gives the league's settings; every bad line is
// named by its number.
#include "interbbs/interbbs_config.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace interbbs {
namespace {

constexpr const char* kSound =
    "# the league across boards\n"
    "board    = Byte Street BBS        # this board's name\n"
    "address  = 1:234/5\n"
    "league   = QZ World League\n"
    "outbound = /var/spool/ftn/out\n"
    "inbound  = in\r\n"
    "\n"
    "peer     = 1:234/6 Night Owl BBS  # one line per other board\n"
    "PEER = 2:5/7 Board#9\n";

TEST(InterBbsConfig, ReadsEveryKey) {
  // The second argument is the folder that relative paths start from; the absolute outbound must
  // come through unchanged.
  ConfigRead read = ParseInterBbsConfig(kSound, "/bbs/doors/baseball");
  ASSERT_TRUE(read.config) << (read.errors.empty() ? "" : read.errors[0]);
  const InterBbsConfig& c = *read.config;
  // The comment and the blanks before it must both go, or the name would end in spaces.
  EXPECT_EQ(c.board, "Byte Street BBS");
  EXPECT_EQ(c.address, (FtnAddress{1, 234, 5}));
  EXPECT_EQ(c.league, "QZ World League");
  EXPECT_EQ(c.outbound, "/var/spool/ftn/out");
  // This line of the file ends in "\r\n", so the path also shows that the carriage return is
  // dropped.
  EXPECT_EQ(c.inbound, "/bbs/doors/baseball/in") << "relative to the game directory";
  ASSERT_EQ(c.peers.size(), 2u);
  // The first blank ends the address; all after it is the name, blanks included.
  EXPECT_EQ(c.peers[0].address, (FtnAddress{1, 234, 6}));
  EXPECT_EQ(c.peers[0].board, "Night Owl BBS");
  EXPECT_EQ(c.peers[1].board, "Board#9") << "a # not after a blank is kept";
}

TEST(InterBbsConfig, NamesEachBadLine) {
  struct Case {
    std::string line;  // put in place of line 3 (the address)
    std::string error;
  } cases[] = {
      {"address = 1:234", "line 3: '1:234' is no zone:net/node address"},
      {"address = 1:234/5.1", "line 3: '1:234/5.1' is no zone:net/node address"},
      {"address = 1:234/5x", "line 3: '1:234/5x' is no zone:net/node address"},
      {"address 1:234/5", "line 3: no '=' between key and value"},
      {"adress = 1:234/5", "line 3: unknown key 'adress'"},
      {"address =", "line 3: 'address' has no value"},
      {"board = Again", "line 3: 'board' again (first on line 2)"},
      {"peer = 1:234/9", "line 3: the peer's board name is empty"},
      {"peer = x Night", "line 3: the peer 'x' is no zone:net/node address"},
      {"peer = 1:234/6 Twice", "line 8: the peer 1:234/6 again"},
      {"league = " + std::string(41, 'L'), "line 3: the league name is longer than 40 bytes"},
      {"peer = 1:2/3 Bell\x07", "line 3: the peer's board name holds a control byte"},
      {"peer = 1:2/3 Del\x7f", "line 3: the peer's board name holds a control byte"},
  };
  for (const Case& c : cases) {
    std::string text = kSound;
    size_t start = text.find("address");
    text.replace(start, text.find('\n', start) - start, c.line);
    // The replaced address line leaves none, except where it was the fault.
    if (c.line.rfind("address", 0) != 0) text += "address = 1:234/5\n";
    ConfigRead read = ParseInterBbsConfig(text, "/g");
    EXPECT_FALSE(read.config) << c.line;
    ASSERT_FALSE(read.errors.empty()) << c.line;
    // Only the first error is compared, so the fault under test must be named ahead of any other.
    EXPECT_EQ(read.errors[0], std::string("INTERBBS.CFG ") + c.error);
  }
}

TEST(InterBbsConfig, ChallengeLimitsWithTheirDefaults) {
  ConfigRead plain = ParseInterBbsConfig(kSound, "/g");
  ASSERT_TRUE(plain.config);
  EXPECT_EQ(plain.config->challenges.perCaller, 3);
  EXPECT_EQ(plain.config->challenges.perClub, 10);
  EXPECT_EQ(plain.config->challenges.perBoard, 3);
  EXPECT_TRUE(plain.config->challenges.open);

  // This covers both ends of the range, 0 and 1000, a key and a yes/no value in mixed case, and a
  // number followed by a comment.
  ConfigRead set = ParseInterBbsConfig(std::string(kSound) +
                                           "Challenges = No\nchallenges-per-caller = 0\n"
                                           "challenges-per-club = 1000  # a busy club\n"
                                           "challenges-per-board = 7\n",
                                       "/g");
  // The streamed message is evaluated only when the assertion fails, so at(0) is not reached on a
  // sound read with no errors.
  ASSERT_TRUE(set.config) << set.errors.at(0);
  EXPECT_EQ(set.config->challenges.perCaller, 0);
  EXPECT_EQ(set.config->challenges.perClub, 1000);
  EXPECT_EQ(set.config->challenges.perBoard, 7);
  EXPECT_FALSE(set.config->challenges.open);

  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"challenges = maybe", "line 10: 'challenges' is yes or no"},
      {"challenges-per-caller = -1", "line 10: 'challenges-per-caller' is a number from 0 to 1000"},
      {"challenges-per-club = 1001", "line 10: 'challenges-per-club' is a number from 0 to 1000"},
      {"challenges-per-club = 5x", "line 10: 'challenges-per-club' is a number from 0 to 1000"},
      {"challenges-per-club = 99999999999",
       "line 10: 'challenges-per-club' is a number from 0 to 1000"},
  };
  for (const Case& c : cases) {
    ConfigRead read = ParseInterBbsConfig(std::string(kSound) + c.line + "\n", "/g");
    EXPECT_FALSE(read.config) << c.line;
    ASSERT_FALSE(read.errors.empty()) << c.line;
    EXPECT_EQ(read.errors[0], std::string("INTERBBS.CFG ") + c.error);
  }
}

TEST(InterBbsConfig, MissingKeysAndOwnAddressAsPeer) {
  ConfigRead read = ParseInterBbsConfig("board = B\npeer = 1:1/1 Me\naddress = 1:1/1\n", "/g");
  EXPECT_FALSE(read.config);
  std::string all;
  // Joining the errors lets one comparison fix their number and order: missing keys first, then
  // the peer's fault, though that one has a line number.
  for (const std::string& e : read.errors) all += e + "\n";
  EXPECT_EQ(all,
            "INTERBBS.CFG: no 'league' line\n"
            "INTERBBS.CFG: no 'outbound' line\n"
            "INTERBBS.CFG: no 'inbound' line\n"
            "INTERBBS.CFG line 2: the peer 1:1/1 is this board's own address\n");
}

// A FIFO in the file's place (the door reads the file in a call, for the
// World league) is refused at once, never waited on. Were the open to wait
// for a writer, the one below lets it go, so the test fails, not hangs.
TEST(InterBbsConfig, AFifoInItsPlaceCannotBeReadAndHoldsNothingUp) {
  testing_support::TempDir dir;
  const std::filesystem::path fifo = dir.path() / kInterBbsConfigFile;
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Both threads use this flag, so it is atomic.
  std::atomic<bool> done{false};
  std::thread writer([&] {
    while (!done) {
      // With O_NONBLOCK, opening a FIFO for writing fails at once while no reader has it open, so
      // this thread cannot get stuck itself and tries again every 20 ms.
      int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      // Open and close are enough: a reader waiting in its open goes on, then finds the end of the
      // file.
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  ConfigRead read = ReadInterBbsConfig(dir.path());
  // The flag must be set before the join, or the writer would loop for ever. No ASSERT may stand
  // between the thread's start and the join: its early return would destroy a joinable thread and
  // end the whole program.
  done = true;
  writer.join();
  // Something is there under the name, so the result must differ from that of a board with no
  // file: it exists but gives no settings.
  EXPECT_TRUE(read.exists);
  EXPECT_FALSE(read.config);
  EXPECT_EQ(read.errors, std::vector<std::string>{"INTERBBS.CFG: cannot be read"});
}

}  // namespace
}  // namespace interbbs

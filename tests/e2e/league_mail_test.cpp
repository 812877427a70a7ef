// The league across boards end to end: two game directories, each with its
// own binkd on a loopback port. Board A sends its standings, A's mailer
// calls B and B takes them in; then the other way round. Both boards' World
// league screens then show the clubs of both, figures and all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/binkd_board.h"
#include "tests/e2e/driven_call.h"
#include "tests/e2e/game_dir.h"
#include "tests/e2e/run_program.h"
#include "tests/league/league_files.h"
#include "tests/support/temp_dir.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

class LeagueMail : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access(kBinkd, X_OK) != 0) {
      GTEST_SKIP() << "binkd is not installed (apt-get install binkd): the league exchange "
                      "over a real mailer is not tested here";
    }
    LayPeerPair(root_.path(), a_, b_);
    WriteClubs(a_.game.path(), {{"Amy Alpha", 7, 2, 20, 4, 2, 60, 11}, {"Al Alpha", 3, 6, 8, 1, 0, 40, 2}});
    WriteClubs(b_.game.path(), {{"Bob Bravo", 9, 1, 30, 5, 3, 80, 20}});
    StartMailers({&a_, &b_});
  }
  void TearDown() override {
    a_.StopMailer();
    b_.StopMailer();
  }

  TempDir root_;
  Board a_, b_;
};

TEST_F(LeagueMail, StandingsTravelBothWaysAndBothWorldScreensShowBothBoards) {
  ASSERT_TRUE(Listening(a_.port) && Listening(b_.port)) << "the two binkd daemons did not start";

  // A sends, A's mailer calls B, B takes the packet in.
  Ran sent = a_.League("--league-send");
  ASSERT_EQ(sent.status, 0) << sent.out << sent.err;
  EXPECT_NE(sent.out.find(", 2 clubs, for 1:234/6"), std::string::npos) << sent.out;
  Ran polled = a_.Poll(b_);
  ASSERT_EQ(polled.status, 0) << polled.out << polled.err << FileBytes(a_.spool / "binkd.log");
  EXPECT_TRUE(fs::is_empty(b_.spool / "insecure")) << "the link has a password: secure inbound";
  EXPECT_FALSE(fs::exists(a_.spool / "outb" / "00ea0006.flo")) << "the attach list is done";
  Ran taken = b_.League("--league-receive");
  ASSERT_EQ(taken.status, 0) << taken.out << taken.err;
  // The rosters of its clubs came with the standings.
  EXPECT_EQ(taken.out, "league receive: 1 packet taken (1:234/5), 2 parcels taken\n");
  EXPECT_TRUE(fs::is_empty(b_.spool / "in"));

  // The other way round, with sync: B takes nothing new and sends.
  Ran synced = b_.League("--league-sync");
  ASSERT_EQ(synced.status, 0) << synced.out << synced.err;
  EXPECT_NE(synced.out.find("league sync: 0 packets taken; sequence "), std::string::npos)
      << synced.out;
  ASSERT_EQ(b_.Poll(a_).status, 0) << FileBytes(b_.spool / "binkd.log");
  Ran back = a_.League("--league-receive");
  EXPECT_EQ(back.out, "league receive: 1 packet taken (1:234/6), 2 parcels taken\n") << back.err;

  // Each board: Bravo's 9 wins, Alpha's 7 + 3 and the sysop's new club.
  for (Board* board : {&a_, &b_}) {
    SCOPED_TRACE(board->name);
    auto [boards, clubs] = WorldScreens(board->game);
    ASSERT_FALSE(boards.empty());
    ASSERT_FALSE(clubs.empty());
    // A board's own clubs are read live; the club the sysop's call made
    // has played no game, and is counted nowhere, as its sends leave it out.
    auto right = [](const std::string& text, size_t width) {
      return std::string(width - text.size(), ' ') + text;
    };
    auto left = [](std::string text, size_t width) {
      text.resize(width, ' ');
      return text;
    };
    auto clubRow = [&](int rank, const char* owner, const char* board, int wins, int losses,
                       const char* average) {
      return right(std::to_string(rank), 6) + " " + left(owner, 25) + " " + left(board, 20) +
             right(std::to_string(wins), 6) + right(std::to_string(losses), 7) +
             right(average, 6);
    };
    EXPECT_NE(boards.find(right("1", 6) + " " + left("Alpha Board", 38) + " " + right("2", 6) +
                          right("10", 6) + right("8", 7) + " today"),
              std::string::npos)
        << boards;
    EXPECT_NE(boards.find(right("2", 6) + " " + left("Bravo Board", 38) + " " + right("1", 6) +
                          right("9", 6) + right("1", 7) + " today"),
              std::string::npos)
        << boards;
    EXPECT_NE(clubs.find(clubRow(1, "Bob Bravo", "Bravo Board", 9, 1, ".475")), std::string::npos)
        << clubs;
    EXPECT_NE(clubs.find(clubRow(2, "Amy Alpha", "Alpha Board", 7, 2, ".433")), std::string::npos)
        << clubs;
    EXPECT_NE(clubs.find(clubRow(3, "Al Alpha", "Alpha Board", 3, 6, ".225")), std::string::npos)
        << clubs;
  }
}

}  // namespace
}  // namespace testing_support

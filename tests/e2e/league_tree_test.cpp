// A league run by a coordinator over real mailers: seven boards (the
// coordinator, two hubs, four boards), each with its own binkd on a
// loopback port, linked only along the league's tree. A board joins by
// mail; after the mail sessions every board's World league screen shows
// all seven boards with their figures; a packet forged by one board in
// another's name is refused by the hub it goes through; a board is
// removed; a board whose clock once ran ahead and a reinstalled board are
// taken again; the coordinator changes its key. Beside it, on two of the same mailers, a second league of
// peer lines (packets of the first form) goes on as before.
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "records/crc32.h"
#include "tests/e2e/binkd_board.h"
#include "tests/e2e/driven_call.h"
#include "tests/league/league_files.h"
#include "tests/support/temp_dir.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

struct TreeBoard {
  const char* name;
  const char* address;
  int hub;  // index of its hub in kTree, -1 for the coordinator
  int wins;
};

const TreeBoard kTree[] = {
    {"League Office", "1:1/1", -1, 1}, {"East Hub", "1:1/2", 0, 2},
    {"West Hub", "1:1/3", 0, 3},       {"Byte Street", "1:1/4", 1, 4},
    {"Night Owl", "1:1/5", 1, 5},      {"Third Base", "1:1/6", 2, 6},
    {"Late Night", "1:1/7", 2, 7},
};

class LeagueTree : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access(kBinkd, X_OK) != 0) {
      GTEST_SKIP() << "binkd is not installed (apt-get install binkd)";
    }
    for (const TreeBoard& s : kTree) {
      auto board = std::make_unique<Board>();
      board->name = s.name;
      board->address = s.address;
      board->port = FreePort();
      boards_.push_back(std::move(board));
    }
    for (size_t k = 0; k < boards_.size(); ++k) {
      std::vector<const Board*> links;
      for (size_t j = 0; j < boards_.size(); ++j) {
        if (kTree[k].hub == static_cast<int>(j) || kTree[j].hub == static_cast<int>(k)) {
          links.push_back(boards_[j].get());
        }
      }
      boards_[k]->LayMailer(root_.path(), links);
      WriteClubs(boards_[k]->game.path(),
                 {{std::string("Ace of ") + kTree[k].name, static_cast<int16_t>(kTree[k].wins),
                   1, 10, 2, 1, 40, 5}});
    }
    Ran key = B(0).League("--league-key");
    ASSERT_EQ(key.status, 0) << key.err;
    coordinatorKey_ = key.out.substr(0, 64);
    for (size_t k = 0; k < boards_.size(); ++k) WriteConfig(k);
    std::vector<Board*> all;
    for (auto& b : boards_) all.push_back(b.get());
    ASSERT_TRUE(StartMailers(all)) << "the seven binkd daemons did not start";
  }
  void TearDown() override {
    for (auto& b : boards_) b->StopMailer();
  }

  Board& B(size_t k) { return *boards_[k]; }
  void WriteConfig(size_t k) {
    std::string text = "board = " + B(k).name + "\naddress = " + B(k).address +
                       "\nleague = QZ World League\noutbound = " + B(k).Outbound().string() +
                       "\ninbound = " + B(k).Inbound().string() + "\ncoordinator = 1:1/1 " +
                       coordinatorKey_ + "\n";
    if (kTree[k].hub > 0) text += "hub = " + B(static_cast<size_t>(kTree[k].hub)).address + "\n";
    B(k).game.Write("INTERBBS.CFG", text);
  }
  std::string Key(size_t k) { return B(k).League("--league-key").out.substr(0, 64); }
  Ran Admin(const std::vector<std::string>& words) { return B(0).League("--league-admin", words); }
  void Add(size_t k) {
    std::vector<std::string> words = {"add", B(k).address, kTree[k].name};
    if (kTree[k].hub > 0) words.insert(words.end(), {"via", B(kTree[k].hub).address});
    words.insert(words.end(), {"key", Key(k)});
    Ran added = Admin(words);
    ASSERT_EQ(added.status, 0) << added.out << added.err;
  }
  // Mail sessions: every board but the coordinator calls its hub once (a
  // call carries mail both ways), then every board takes what came.
  void Sessions(int rounds) {
    for (int r = 0; r < rounds; ++r) {
      for (size_t k = boards_.size(); k-- > 1;) {
        Ran polled = B(k).Poll(B(kTree[k].hub));
        ASSERT_EQ(polled.status, 0) << B(k).address << polled.err;
      }
      for (size_t k = 0; k < boards_.size(); ++k) {
        Ran taken = B(k).League("--league-receive");
        EXPECT_EQ(taken.status, 0) << B(k).address << ": " << taken.out << taken.err;
      }
    }
  }
  void SendAll() {
    for (size_t k = 0; k < boards_.size(); ++k) {
      Ran sent = B(k).League("--league-send");
      EXPECT_EQ(sent.status, 0) << B(k).address << ": " << sent.out << sent.err;
    }
  }
  // The World league board line of kTree[k] as board `on` shows it.
  // A board's row of the W screen from its name to its wins: one club each
  // (the club the sysop's own call made has played no game, and is counted
  // nowhere, as a send leaves it out).
  static std::string BoardLine(size_t k, size_t /*on*/) {
    std::string name = kTree[k].name;
    name.resize(39, ' ');
    const std::string wins = std::to_string(kTree[k].wins);
    return name + "     1" + std::string(6 - wins.size(), ' ') + wins;
  }

  TempDir root_;
  std::vector<std::unique_ptr<Board>> boards_;
  std::string coordinatorKey_;
};

TEST_F(LeagueTree, AJoinByMailStandingsEverywhereAForgeryARemovalAndBoardsTakenAgain) {
  // The coordinator lists the hubs and three boards; the fourth joins by mail.
  for (size_t k : {1, 2, 3, 4, 5}) Add(k);
  Ran join = B(6).League("--league-join");
  ASSERT_EQ(join.status, 0) << join.err;
  Sessions(2);
  Ran listed = Admin({"list"});
  EXPECT_NE(listed.out.find("asks to join: 1:1/7  Late Night  via 1:1/3"), std::string::npos)
      << listed.out << FileBytes(B(0).game.path() / "BALLGAME.LOG");
  Ran added = Admin({"add", "1:1/7", "Late", "Night"});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_NE(added.out.find("added 1:1/7 'Late Night'; node list version 6, 7 boards"),
            std::string::npos)
      << added.out;
  Sessions(2);

  SendAll();
  Sessions(4);
  for (size_t on = 0; on < boards_.size(); ++on) {
    SCOPED_TRACE(B(on).address);
    const std::string screen = WorldScreens(B(on).game).first;
    ASSERT_FALSE(screen.empty());
    for (size_t k = 0; k < boards_.size(); ++k) {
      EXPECT_NE(screen.find(BoardLine(k, on)), std::string::npos) << kTree[k].name << "\n"
                                                                  << screen;
    }
  }

  // Night Owl takes its own next packet, puts Byte Street's address in it
  // (the CRC made good) and mails it to their hub.
  ASSERT_EQ(B(4).League("--league-send").status, 0);
  for (const auto& e : fs::directory_iterator(B(4).Outbound())) {
    if (e.path().extension() != ".lgs") continue;
    std::string bytes = FileBytes(e.path());
    bytes.replace(bytes.find("from: 1:1/5"), 11, "from: 1:1/4");
    bytes.resize(bytes.rfind("crc32: "));
    char crc[32];
    std::snprintf(crc, sizeof crc, "crc32: %08x\n", records::Crc32(bytes));
    WriteFileBytes(e.path(), bytes + crc);
  }
  ASSERT_EQ(B(4).Poll(B(1)).status, 0);
  Ran hub = B(1).League("--league-receive");
  EXPECT_NE(hub.err.find("its signature is not 1:1/4's: forged, or changed on the way"),
            std::string::npos)
      << hub.out << hub.err;
  // The standings and the board's limits, both forged.
  EXPECT_NE(hub.out.find("0 packets taken, 2 refused"), std::string::npos) << hub.out;
  fs::remove_all(B(1).Inbound() / "bad");

  // Night Owl is removed: it is told, and it leaves every W screen.
  ASSERT_EQ(Admin({"remove", "1:1/5"}).status, 0);
  Sessions(2);
  Ran told = B(4).League("--league-send");
  EXPECT_EQ(told.status, 1);
  EXPECT_NE(told.out.find("this board was removed from the league by its coordinator"),
            std::string::npos)
      << told.out << told.err;
  for (size_t on : {0, 3, 6}) {
    EXPECT_EQ(WorldScreens(B(on).game).first.find("Night Owl"), std::string::npos) << B(on).address;
  }
  // Its own W screen says so above the league as it last had it.
  EXPECT_NE(WorldScreens(B(4).game).first.find(
                "This board was removed from the league: its standings are as they were then."),
            std::string::npos);

  // Third Base sent with its clock a year ahead, so its count is far up;
  // then its clock was put right and its sysop deleted LEAGUE.DAT.
  std::string counter = "ballgame send counter 1\nsequence: " +
                        std::to_string(::time(nullptr) + 365 * 86400) + "\n";
  char crc[32];
  std::snprintf(crc, sizeof crc, "crc32: %08x\n", records::Crc32(counter));
  WriteFileBytes(B(5).game.path() / "LEAGUE.SEQ", counter + crc);
  ASSERT_EQ(B(5).League("--league-send").status, 0);
  Sessions(3);
  fs::remove(B(5).game.path() / "LEAGUE.DAT");
  WriteClubs(B(5).game.path(), {{"Ace of Third Base", 8, 1, 10, 2, 1, 40, 5}});
  ASSERT_EQ(B(5).League("--league-send").status, 0);
  // West Hub is set up anew: a new key, no counter, no table, no list.
  for (const char* file : {"LEAGUE.KEY", "LEAGUE.SEQ", "LEAGUE.DAT", "LEAGUE.NOD", "LEAGUE.LST"}) {
    fs::remove(B(2).game.path() / file);
  }
  ASSERT_EQ(Admin({"add", "1:1/3", "West", "Hub", "key", Key(2)}).status, 0);
  Sessions(1);
  WriteClubs(B(2).game.path(), {{"Ace of West Hub", 9, 1, 10, 2, 1, 40, 5}});
  ASSERT_EQ(B(2).League("--league-send").status, 0);
  Sessions(3);
  for (size_t on : {0, 3, 6}) {
    const std::string screen = WorldScreens(B(on).game).first;
    EXPECT_NE(screen.find(std::string("West Hub") + std::string(36, ' ') + "1     9"),
              std::string::npos)
        << B(on).address << "\n" << screen;
    EXPECT_NE(screen.find(std::string("Third Base") + std::string(34, ' ') + "1     8"),
              std::string::npos)
        << B(on).address << "\n" << screen;
  }
  for (size_t k = 0; k < boards_.size(); ++k) {
    EXPECT_FALSE(fs::exists(B(k).Inbound() / "bad")) << B(k).address << " refused something";
  }
}

// The coordinator changes its key over the mailers: every board takes the
// new key from the mail, and the coordinator's standings, signed with it,
// reach every board's W screen.
TEST_F(LeagueTree, ARekeyOverTheMailersReachesEveryBoard) {
  for (size_t k : {1, 2, 3, 4, 5, 6}) Add(k);
  Sessions(2);
  SendAll();
  Sessions(4);
  Ran rekey = Admin({"rekey"});
  ASSERT_EQ(rekey.status, 0) << rekey.out << rekey.err;
  const std::string fresh = Key(0);
  ASSERT_NE(fresh, coordinatorKey_);
  Sessions(3);
  for (size_t k = 1; k < boards_.size(); ++k) {
    EXPECT_NE(FileBytes(B(k).game.path() / "BALLGAME.LOG")
                  .find("the coordinator's key changed to " + fresh),
              std::string::npos)
        << B(k).address;
  }
  WriteClubs(B(0).game.path(), {{"Ace of League Office", 8, 1, 10, 2, 1, 40, 5}});
  SendAll();
  Sessions(4);
  std::string office = "League Office";
  office.resize(39, ' ');
  for (size_t on : {3, 6}) {
    const std::string screen = WorldScreens(B(on).game).first;
    EXPECT_NE(screen.find(office + "     1     8"), std::string::npos) << B(on).address << "\n"
                                                                       << screen;
  }
  for (size_t k = 0; k < boards_.size(); ++k) {
    EXPECT_FALSE(fs::exists(B(k).Inbound() / "bad")) << B(k).address << " refused something";
  }
}

// Two leagues through one mailer: a league of peer lines, packets of the
// first form, between two other game directories that share East Hub's
// and Byte Street's spools. Each league's receive leaves the other's
// packets for their owner.
TEST_F(LeagueTree, ASecondLeagueOfPeerLinesSharesTheMailers) {
  for (size_t k : {1, 2, 3, 4, 5, 6}) Add(k);
  Sessions(2);
  GameDir second[2];
  const size_t spools[2] = {1, 3};
  for (int s = 0; s < 2; ++s) {
    const Board& mailer = B(spools[s]);
    const Board& other = B(spools[1 - s]);
    second[s].Write("INTERBBS.CFG",
                    "board = Second " + mailer.name + "\naddress = " + mailer.address +
                        "\nleague = Second League\noutbound = " + mailer.Outbound().string() +
                        "\ninbound = " + mailer.Inbound().string() + "\npeer = " +
                        other.address + " Second " + other.name + "\n");
    WriteClubs(second[s].path(), {{"Second Ace", static_cast<int16_t>(10 + s), 2}});
  }
  SendAll();
  for (int s = 0; s < 2; ++s) {
    Ran sent = testing_support::Run(second[s].path(), {second[s].ballgame(), "--league-send"}, root_.path());
    ASSERT_EQ(sent.status, 0) << sent.out << sent.err;
  }
  Sessions(3);
  for (int s = 0; s < 2; ++s) {
    Ran taken = testing_support::Run(second[s].path(), {second[s].ballgame(), "--league-receive"}, root_.path());
    EXPECT_EQ(taken.out, std::string("league receive: 1 packet taken (") +
                             B(spools[1 - s]).address + "), 2 parcels taken\n")
        << taken.err;
  }
  const std::string screen = WorldScreens(second[0]).first;
  EXPECT_NE(screen.find("Second Byte Street"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Night Owl"), std::string::npos);
  for (size_t k = 0; k < boards_.size(); ++k) {
    EXPECT_FALSE(fs::exists(B(k).Inbound() / "bad")) << B(k).address;
  }
}

}  // namespace
}  // namespace testing_support

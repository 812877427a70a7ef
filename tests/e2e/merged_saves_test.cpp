// Saves of several nodes landing over one another: one caller on two nodes
// and two other callers, each call's club and computer club loaded before
// the first save, then games and forfeits saved in turn. Each save writes
// over the others' unless it merges what its call changed into the files
// as they are; afterwards USER.LST, TEAMS.DAT and BOTNINE.DAT must hold
// every game, as the games' own scoreboards counted them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "records/record_file.h"
#include "records/record_types.h"
#include "tests/e2e/game_dir.h"
#include "tests/support/door_caller.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// Fast enough for the games' pauses; a node waits at most part of a game
// for the others, well within the inactivity rule's 120 door seconds.
constexpr const char* kClockRate = "BALLGAME_CLOCK_RATE=100";

// What the scoreboard (rows 5 and 7, the H column) and the result say.
struct BoxScore {
  int computerHits = 0;
  int callerHits = 0;
  int won = 0;
  int lost = 0;
};

BoxScore ScoreboardHits(const Screen& screen) {
  BoxScore box;
  box.computerHits = std::stoi(screen.Text(5, 76, 2));
  box.callerHits = std::stoi(screen.Text(7, 76, 2));
  return box;
}

// A caller's standing in the files: his won-lost record, his club's hits
// and at bats.
struct Standing {
  int wins = 0;
  int losses = 0;
  int hits = 0;
  int atBats = 0;
};

int Hits(const records::BatterRecord& batter) {
  return batter.singles + batter.doubles + batter.triples + batter.homeRuns;
}

Standing StandingOf(const fs::path& dir, const std::string& name) {
  records::RecordFile<records::UserRecord> users(dir / records::kUserFile);
  records::RecordFile<records::BatterRecord> teams(dir / records::kTeamsFile);
  Standing standing;
  for (int64_t r = 1; r <= users.RecordCount(); ++r) {
    const records::UserRecord user = users.Read(r);
    if (user.userName.Trimmed() != name) continue;
    standing.wins = user.wins;
    standing.losses = user.losses;
    for (int k = 0; k < 9; ++k) {
      const records::BatterRecord batter = teams.Read(user.clubBaseRecord + k);
      standing.hits += Hits(batter);
      standing.atBats += batter.atBats;
      // Each average is worked out from the merged figures.
      if (Hits(batter) > 0 && batter.atBats > 0) {
        EXPECT_EQ(batter.battingAverage,
                  static_cast<float>(Hits(batter)) / static_cast<float>(batter.atBats))
            << name << " " << batter.name.Trimmed();
      }
    }
  }
  return standing;
}

int ComputerHits(const fs::path& dir) {
  records::RecordFile<records::BatterRecord> botnine(dir / records::kBotnineFile);
  int hits = 0;
  for (int k = 1; k <= 9; ++k) hits += Hits(botnine.Read(k));
  return hits;
}

struct Node {
  std::string caller;  // first and last name
  std::string drop;
};

std::vector<std::string> Environment(int node) {
  return {kClockRate, "BALLGAME_SEED=" + std::to_string(7100 + node)};
}

bool AtMenu(DoorCaller& door) {
  return door.AwaitKeyWait() && door.screen().Contains("MAIN MENU");
}

// From the start of a call to the field screen of its first game.
bool ToFirstGame(DoorCaller& door) {
  if (!door.started() || !door.AwaitKeyWait() || !door.screen().Contains("press any key")) {
    return false;
  }
  door.Type("x");
  if (!AtMenu(door)) return false;
  door.Type("P");
  return true;
}

// Forfeits at a menu of the game; true once the door has saved and says so.
bool Forfeit(DoorCaller& door) {
  door.Type("q");
  if (!door.AwaitKeyWait() || !door.screen().Contains("Are you sure")) return false;
  door.Type("y");
  return door.AwaitKeyWait() && door.screen().Contains("press a key to exit");
}

// Whose save is next, for nodes that wait at a game's menu meanwhile.
class Turns {
 public:
  // Keeps the door at a menu of its game until `node`'s turn: the marker
  // goes down and up again now and then, so the inactivity rule never
  // ends the call however long the others take. False when the turns were
  // given up.
  bool WaitFor(int node, DoorCaller& door) {
    while (turn_ != node) {
      if (turn_ == kGivenUp) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      for (const char* key : {"2", "8"}) {
        door.Type(key);
        if (!door.AwaitKeyWait()) return false;
      }
    }
    return true;
  }
  // A node is ready for the turns to begin.
  void Arrive() { ++arrived_; }
  // Gives the first turn once `nodes` have arrived, unless one gave up.
  void BeginWith(int nodes) {
    while (arrived_ < nodes && turn_ != kGivenUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    int notBegun = kNotBegun;
    turn_.compare_exchange_strong(notBegun, 0);
  }
  void Give(int node) { turn_ = node; }
  void GiveUp() { turn_ = kGivenUp; }

 private:
  static constexpr int kNotBegun = -2;
  static constexpr int kGivenUp = -1;
  std::atomic<int> turn_{kNotBegun};
  std::atomic<int> arrived_{0};
};

// One node's part: what it did and the box scores of its games.
struct NodeRun {
  std::vector<BoxScore> games;
  std::string failure;
};

TEST(MergedSaves, TwoNodesOfOneCallerAndTwoOthersKeepEveryGameAndForfeit) {
  GameDir dir;
  const std::vector<Node> nodes = {{"Twin Caller", "node1/DORINFO1.DEF"},
                                   {"Twin Caller", "node2/DORINFO1.DEF"},
                                   {"Other One", "node3/DORINFO1.DEF"},
                                   {"Other Two", "node4/DORINFO1.DEF"}};
  for (const Node& node : nodes) {
    fs::create_directories(dir.path() / fs::path(node.drop).parent_path());
    const size_t blank = node.caller.find(' ');
    dir.Write(node.drop, RemoteDorinfo(node.caller.substr(0, blank),
                                       node.caller.substr(blank + 1), 900));
  }
  // Each caller's club made by a call of his own first.
  for (int n : {0, 2, 3}) {
    DoorCaller first(dir.path().string(), nodes[n].drop, Environment(n + 1));
    ASSERT_TRUE(first.started() && first.AwaitKeyWait()) << nodes[n].caller;
    first.Type("x");
    ASSERT_TRUE(AtMenu(first)) << first.screen().Dump();
    first.Type("Q");
    ASSERT_EQ(first.Finish(), 0);
  }
  const Standing twinBefore = StandingOf(dir.path(), "Twin Caller");
  const Standing oneBefore = StandingOf(dir.path(), "Other One");
  const Standing twoBefore = StandingOf(dir.path(), "Other Two");
  const int computerBefore = ComputerHits(dir.path());

  // All four calls load their clubs and play into the ninth inning at once,
  // so that each holds what it loaded when the first save lands. Then, in
  // turn: the twin's game on node 1 is saved and he starts another; his
  // forfeit on node 2; the others' games on nodes 3 and 4; last node 1's
  // second game, forfeited after its first inning, over all of them.
  Turns turns;
  std::vector<NodeRun> runs(nodes.size());
  auto play = [&](size_t n) {
    NodeRun& run = runs[n];
    DoorCaller door(dir.path().string(), nodes[n].drop, Environment(static_cast<int>(n) + 1));
    auto fail = [&](const char* what) {
      run.failure = std::string(what) + "; screen:\n" + door.screen().Dump();
      turns.GiveUp();
    };
    auto finishGame = [&] {
      const GameStop stop = PlayGameUntil(door, 3, 0);
      if (stop != GameStop::kWon && stop != GameStop::kLost) return false;
      run.games.push_back(ScoreboardHits(door.screen()));
      (stop == GameStop::kWon ? run.games.back().won : run.games.back().lost) = 1;
      door.Type("\r");
      return AtMenu(door);
    };
    auto forfeit = [&] {
      run.games.push_back(ScoreboardHits(door.screen()));
      run.games.back().lost = 1;
      if (!Forfeit(door)) return false;
      door.Type("\r");
      return door.Finish() == 0;
    };
    if (!ToFirstGame(door) || PlayGameUntil(door, 3, 9) != GameStop::kAtInning) {
      return fail("playing into the ninth");
    }
    turns.Arrive();
    if (!turns.WaitFor(static_cast<int>(n), door)) return fail("waiting for its turn");
    if (n == 0) {
      if (!finishGame()) return fail("finishing the game");
      door.Type("P");
      if (PlayGameUntil(door, 3, 2) != GameStop::kAtInning) return fail("the second game");
      turns.Give(1);
      if (!turns.WaitFor(4, door) || !forfeit()) return fail("the second game's forfeit");
    } else if (n == 1) {
      if (!forfeit()) return fail("the forfeit");
    } else {
      if (!finishGame()) return fail("finishing the game");
      door.Type("Q");
      if (door.Finish() != 0) return fail("quitting");
    }
    if (n > 0) turns.Give(static_cast<int>(n) + 1);
  };
  {
    std::vector<std::thread> players;
    for (size_t n = 0; n < nodes.size(); ++n) players.emplace_back(play, n);
    turns.BeginWith(static_cast<int>(nodes.size()));
    for (std::thread& player : players) player.join();
  }
  for (size_t n = 0; n < nodes.size(); ++n) ASSERT_EQ(runs[n].failure, "") << "node " << n + 1;

  // Every game in the files: the twin's three (one game, two forfeits),
  // one each for the others, all five against the computer club.
  Standing twinExpected = twinBefore;
  for (size_t n : {0, 1}) {
    for (const BoxScore& game : runs[n].games) {
      twinExpected.wins += game.won;
      twinExpected.losses += game.lost;
      twinExpected.hits += game.callerHits;
    }
  }
  const Standing twin = StandingOf(dir.path(), "Twin Caller");
  EXPECT_EQ(twin.wins, twinExpected.wins);
  EXPECT_EQ(twin.losses, twinExpected.losses);
  EXPECT_EQ(twin.hits, twinExpected.hits);
  // Two games, eight innings of a third and the first of a fourth: at
  // least three outs an inning, each an at bat but for the odd steal.
  EXPECT_GT(twin.atBats - twinBefore.atBats, 2 * 3 * 8);
  for (const auto& [name, before, n] :
       {std::tuple{"Other One", oneBefore, 2}, std::tuple{"Other Two", twoBefore, 3}}) {
    ASSERT_EQ(runs[n].games.size(), 1u);
    const BoxScore& game = runs[n].games[0];
    const Standing after = StandingOf(dir.path(), name);
    EXPECT_EQ(after.wins, before.wins + game.won) << name;
    EXPECT_EQ(after.losses, before.losses + game.lost) << name;
    EXPECT_EQ(after.hits, before.hits + game.callerHits) << name;
  }
  int computerHits = computerBefore;
  for (const NodeRun& run : runs) {
    for (const BoxScore& game : run.games) computerHits += game.computerHits;
  }
  EXPECT_EQ(ComputerHits(dir.path()), computerHits);
}

// botnine begins a new season while a call is at its menu: the call's game
// then counts for the caller, but its figures for the old season's
// computer club are not put over the new one.
TEST(MergedSaves, AGamePlayedThroughASeasonResetLeavesTheNewSeasonAsBotnineWroteIt) {
  GameDir dir;
  dir.Write("DORINFO1.DEF", RemoteDorinfo("Late", "Season", 900));
  {
    // The caller's club, and a computer club well into its season.
    DoorCaller first(dir.path().string(), "DORINFO1.DEF", Environment(1));
    ASSERT_TRUE(first.started() && first.AwaitKeyWait());
    first.Type("x");
    ASSERT_TRUE(AtMenu(first)) << first.screen().Dump();
    first.Type("Q");
    ASSERT_EQ(first.Finish(), 0);
    records::RecordFile<records::BatterRecord> botnine(dir.path() / records::kBotnineFile);
    for (int k = 1; k <= 9; ++k) {
      records::BatterRecord batter = botnine.Read(k);
      batter.atBats = 400;
      batter.singles = 100;
      botnine.Write(k, batter);
    }
  }
  const Standing before = StandingOf(dir.path(), "Late Season");

  DoorCaller call(dir.path().string(), "DORINFO1.DEF", Environment(5));
  ASSERT_TRUE(ToFirstGame(call)) << call.screen().Dump();
  ASSERT_EQ(dir.ResetComputerSeason(), 0);
  const std::string newSeason = dir.File(records::kBotnineFile);
  const GameStop stop = PlayGameUntil(call, 3, 0);
  ASSERT_TRUE(stop == GameStop::kWon || stop == GameStop::kLost) << call.screen().Dump();
  const BoxScore game = ScoreboardHits(call.screen());
  call.Type("\r");
  ASSERT_TRUE(AtMenu(call)) << call.screen().Dump();
  call.Type("Q");
  EXPECT_EQ(call.Finish(), 0);

  EXPECT_EQ(dir.File(records::kBotnineFile), newSeason);
  const Standing after = StandingOf(dir.path(), "Late Season");
  EXPECT_EQ(after.wins + after.losses, before.wins + before.losses + 1);
  EXPECT_EQ(after.hits, before.hits + game.callerHits);
  EXPECT_NE(dir.File("BALLGAME.LOG").find(" botnine began a new season of the computer club"),
            std::string::npos)
      << dir.File("BALLGAME.LOG");
}

}  // namespace
}  // namespace testing_support

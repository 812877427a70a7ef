// Thirty-two nodes of a board in one game directory at once, each a real
// ballgame on its own telnet socket with a scripted caller: three whole games,
// the batting order and the pitching staff changed, every save landing
// while the other nodes save too. Afterwards the data files must hold
// together: whole lengths, one club per caller, each caller's won-lost
// record equal to the games he finished, his club on disk exactly as his
// screens last showed it, and the computer club every node's games.
// And a node that waits for a key uses no CPU, however busy the others are.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "door/text.h"
#include "records/record_file.h"
#include "records/record_types.h"
#include "tests/e2e/game_dir.h"
#include "tests/support/door_caller.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

constexpr int kNodes = 32;
constexpr int kGames = 3;
// Fast enough for the games' pauses, slow enough that the inactivity rule
// (120 door seconds) leaves the callers a second of real time per key.
constexpr const char* kClockRate = "BALLGAME_CLOCK_RATE=100";
constexpr auto kQuietStretch = std::chrono::milliseconds(300);

// One row of the batting order or staff screen: the name, then the figures.
struct ShownRow {
  std::string name;
  std::vector<std::string> figures;
};

// What one caller did and saw.
struct CallerLog {
  std::string name;
  int won = 0;
  int lost = 0;
  std::vector<ShownRow> batters;   // the batting order as he left it last
  std::vector<ShownRow> pitchers;  // the staff as he left it
  int64_t quietCpuNs = -1;
  int exitStatus = -1;
  std::string failure;  // where his script went wrong, empty when it did not
};

// Rows 6 to 14 of the reorder screen: the name in columns 9 to 26, the
// figures after it up to the table's edge in column 76.
std::vector<ShownRow> TableRows(const Screen& screen) {
  std::vector<ShownRow> rows;
  for (int row = 6; row <= 14; ++row) {
    ShownRow shown;
    shown.name = std::string(door::TrimBlanks(screen.Text(row, 9, 18)));
    std::istringstream figures(screen.Text(row, 27, 50));
    for (std::string figure; figures >> figure;) shown.figures.push_back(figure);
    rows.push_back(shown);
  }
  return rows;
}

class Script {
 public:
  Script(DoorCaller& caller, CallerLog& log) : caller_(caller), log_(log) {}

  // Steps that fail leave their name in the log and stop the script.
  bool Step(const char* what, bool ok) {
    if (!ok && log_.failure.empty()) {
      log_.failure = std::string(what) + "; screen:\n" + caller_.screen().Dump();
    }
    return ok;
  }
  bool AtMenu() {
    // A lone ESC is decided once its window closes: the menu is awaited
    // before the key wait, which the window's own wait looks like.
    return Step("reaching the menu", caller_.WaitFor("MAIN MENU") && caller_.AwaitKeyWait() &&
                                         caller_.screen().Contains("MAIN MENU"));
  }
  bool Game() {
    caller_.Type("P");
    std::optional<bool> won = PlayGameToTheEnd(caller_, 4);
    if (!Step("finishing a game", won.has_value())) return false;
    ++(*won ? log_.won : log_.lost);
    return true;
  }
  // Tags the row `down` steps below the top one and swaps it with the row
  // below; the screen's table as it stands then is what the caller saw.
  bool Reorder(const char* menuKey, int down, std::vector<ShownRow>& seen) {
    caller_.Type(menuKey);
    std::string keys = std::string(static_cast<size_t>(down), '2') + "\r2\r";
    for (char key : keys) {
      if (!Step("reordering", caller_.AwaitKeyWait())) return false;
      caller_.Type(std::string(1, key));
    }
    if (!Step("leaving the table", caller_.AwaitKeyWait())) return false;
    seen = TableRows(caller_.screen());
    caller_.Type("\x1b");  // ESC saves and leaves
    return true;
  }
  // The door at the menu, left alone for a while.
  bool QuietStretch() {
    int64_t before = caller_.CpuNs();
    std::this_thread::sleep_for(kQuietStretch);
    int64_t after = caller_.CpuNs();
    log_.quietCpuNs = after - before;
    return Step("staying in the key wait", before >= 0 && after >= 0 &&
                                               caller_.AwaitKeyWait());
  }

 private:
  DoorCaller& caller_;
  CallerLog& log_;
};

void RunCaller(const GameDir& dir, int node, CallerLog& log) {
  const std::string drop = "node" + std::to_string(node) + "/DORINFO1.DEF";
  DoorCaller caller(dir.path().string(), drop,
                    {kClockRate, "BALLGAME_SEED=" + std::to_string(1000 + node)});
  Script script(caller, log);
  bool ok = script.Step("starting the door", caller.started()) &&
            script.Step("the greeting", caller.AwaitKeyWait() &&
                                            caller.screen().Contains("press any key"));
  if (ok) caller.Type("x");
  // A game, both tables changed, the other games, the batting order again
  // (its figures now final), a quiet stretch at the menu.
  ok = ok && script.AtMenu() && script.Game() && script.AtMenu() &&
       script.Reorder("B", 0, log.batters) && script.AtMenu() &&
       script.Reorder("R", 3, log.pitchers);
  for (int game = 2; ok && game <= kGames; ++game) ok = script.AtMenu() && script.Game();
  ok = ok && script.AtMenu() && script.Reorder("B", 6, log.batters) && script.AtMenu() &&
       script.QuietStretch();
  if (ok) caller.Type("Q");
  log.exitStatus = caller.Finish();
}

std::string Figure(long value) { return std::to_string(value); }

// The editor's figures after the name: at bats, average, hitter type,
// speed, doubles, home runs, runs batted in.
void ExpectBatterShown(const records::BatterRecord& disk, const ShownRow& shown,
                       const std::string& who) {
  ASSERT_EQ(shown.figures.size(), 7u) << who << " " << shown.name;
  EXPECT_EQ(disk.name.Trimmed(), shown.name) << who;
  const std::vector<std::string> expected = {
      Figure(disk.atBats),   shown.figures[1],         Figure(disk.hitterType),
      Figure(disk.speed),    Figure(disk.doubles),     Figure(disk.homeRuns),
      Figure(disk.runsBattedIn)};
  EXPECT_EQ(shown.figures, expected) << who << " " << shown.name;
}

// The staff screen's first columns: wins and losses (marked as not kept,
// the board having no BALLGAME.CFG), endurance, Av, Cnt.
void ExpectPitcherShown(const records::PitcherRecord& disk, const ShownRow& shown,
                        const std::string& who) {
  ASSERT_GE(shown.figures.size(), 5u) << who << " " << shown.name;
  EXPECT_EQ(disk.name.Trimmed(), shown.name) << who;
  const std::vector<std::string> expected = {"-", "-", Figure(disk.endurance), Figure(disk.av),
                                             Figure(disk.cnt)};
  EXPECT_EQ(std::vector<std::string>(shown.figures.begin(), shown.figures.begin() + 5),
            expected)
      << who << " " << shown.name;
}

TEST(Load, ThirtyTwoNodesPlayEditAndSaveAtOnceAndTheFilesHoldTogether) {
  GameDir dir;
  std::vector<CallerLog> logs(kNodes);
  for (int n = 0; n < kNodes; ++n) {
    logs[n].name = "Load Caller" + std::to_string(n + 1);
    fs::create_directories(dir.path() / ("node" + std::to_string(n + 1)));
    dir.Write("node" + std::to_string(n + 1) + "/DORINFO1.DEF",
              RemoteDorinfo("Load", "Caller" + std::to_string(n + 1), 900));
  }
  {
    std::vector<std::thread> nodes;
    for (int n = 0; n < kNodes; ++n) {
      nodes.emplace_back(RunCaller, std::cref(dir), n + 1, std::ref(logs[n]));
    }
    for (std::thread& t : nodes) t.join();
  }

  std::map<std::string, const CallerLog*> byName;
  for (const CallerLog& log : logs) {
    EXPECT_EQ(log.failure, "") << log.name;
    EXPECT_EQ(log.exitStatus, 0) << log.name;
    // Waiting, the door wakes once a door second (a hundred a second here)
    // and sleeps in between: a door that spun would use the whole stretch.
    EXPECT_LT(log.quietCpuNs, kQuietStretch.count() * 1'000'000 / 20)
        << log.name << " used " << log.quietCpuNs << " ns of CPU waiting";
    byName[log.name] = &log;
  }
  if (::testing::Test::HasFailure()) return;

  // Lengths: whole records, one club and one caller record per caller.
  EXPECT_EQ(fs::file_size(dir.path() / records::kUserFile), kNodes * records::UserRecord::kSize);
  EXPECT_EQ(fs::file_size(dir.path() / records::kTeamsFile),
            kNodes * 9 * records::BatterRecord::kSize);
  EXPECT_EQ(fs::file_size(dir.path() / records::kPitchersFile),
            kNodes * 9 * records::PitcherRecord::kSize);

  records::RecordFile<records::UserRecord> users(dir.path() / records::kUserFile);
  records::RecordFile<records::BatterRecord> teams(dir.path() / records::kTeamsFile);
  records::RecordFile<records::PitcherRecord> pitchers(dir.path() / records::kPitchersFile);
  std::set<int32_t> bases;
  std::set<std::string> owners;
  for (int r = 1; r <= kNodes; ++r) {
    const records::UserRecord user = users.Read(r);
    const std::string who = user.userName.Trimmed();
    owners.insert(who);
    bases.insert(user.clubBaseRecord);
    ASSERT_EQ(byName.count(who), 1u) << "a stranger in USER.LST: " << who;
    const CallerLog& log = *byName[who];
    EXPECT_EQ(user.wins, log.won) << who;
    EXPECT_EQ(user.losses, log.lost) << who;
    EXPECT_EQ(user.wins + user.losses, kGames) << who;
    ASSERT_EQ((user.clubBaseRecord - 1) % 9, 0) << who;
    ASSERT_EQ(log.batters.size(), 9u);
    ASSERT_EQ(log.pitchers.size(), 9u);
    for (int k = 0; k < 9; ++k) {
      ExpectBatterShown(teams.Read(user.clubBaseRecord + k), log.batters[k], who);
      ExpectPitcherShown(pitchers.Read(user.clubBaseRecord + k), log.pitchers[k], who);
    }
  }
  EXPECT_EQ(owners.size(), static_cast<size_t>(kNodes));
  EXPECT_EQ(bases.size(), static_cast<size_t>(kNodes));

  // The computer club: nine whole records of Byte Bombers, holding every
  // node's games.
  ASSERT_EQ(fs::file_size(dir.path() / records::kBotnineFile), 9 * records::BatterRecord::kSize);
  records::RecordFile<records::BatterRecord> computer(dir.path() / records::kBotnineFile);
  const std::vector<std::string> names = {
      "Loop Johnson", "Casey Case",     "Bit Buster", "Byte Bomber", "Harry Connect",
      "Willie Window", "Francis Floppy", "Donny Door", "Micro Mike"};
  int atBats = 0;
  for (int k = 0; k < 9; ++k) {
    const records::BatterRecord batter = computer.Read(k + 1);
    EXPECT_EQ(batter.name.Trimmed(), names[k]);
    EXPECT_LE(batter.singles + batter.doubles + batter.triples + batter.homeRuns,
              batter.atBats)
        << names[k];
    atBats += batter.atBats;
  }
  // The visitors bat at least 27 times a game, and not eight times as often.
  EXPECT_GE(atBats, 27 * kGames * kNodes);
  EXPECT_LT(atBats, 27 * kGames * kNodes * 8);
}

}  // namespace
}  // namespace testing_support

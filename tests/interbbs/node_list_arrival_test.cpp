// Node lists as the mail brings them: out of order, twice, several in one
// receive, and with a board's epoch raised far, put back, or at its bound.
// A member board takes the newest list signed by its coordinator, names
// every other copy for what it is, and judges a peer's packets by the
// epoch of the list it holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "door/door_log.h"
#include "interbbs/door_notice.h"
#include "interbbs/interbbs_config.h"
#include "interbbs/key_chain.h"
#include "interbbs/league_admin.h"
#include "interbbs/league_exchange.h"
#include "interbbs/league_key.h"
#include "interbbs/league_mail.h"
#include "interbbs/league_store.h"
#include "interbbs/node_list.h"
#include "interbbs/node_list_mark.h"
#include "interbbs/standings_delta.h"
#include "interbbs/standings_packet.h"
#include "tests/league/league_files.h"
#include "tests/support/temp_dir.h"

namespace interbbs {
namespace {

namespace fs = std::filesystem;
using testing_support::FileBytes;
using testing_support::WriteFileBytes;

const FtnAddress kMember{1, 1, 2};
const FtnAddress kPeer{1, 1, 3};

class NodeListArrival : public ::testing::Test {
 protected:
  NodeListArrival() {
    office_ = dir_.path() / "office";
    member_ = dir_.path() / "member";
    peer_ = dir_.path() / "peer";
    for (const fs::path& game : {office_, member_, peer_}) fs::create_directories(game / "in");
    const std::string coordinator =
        "coordinator = 1:1/1 " + SigningKey::LoadOrMake(office_).Public().Text() + "\n";
    const std::string common = "league = QZ World League\noutbound = out\ninbound = in\n";
    WriteFileBytes(office_ / kInterBbsConfigFile,
                   "board = League Office\naddress = 1:1/1\n" + common + coordinator);
    WriteFileBytes(member_ / kInterBbsConfigFile,
                   "board = Member\naddress = 1:1/2\n" + common + coordinator);
    for (const auto& [address, name, game] :
         {std::tuple{"1:1/2", "Member", member_}, std::tuple{"1:1/3", "Peer", peer_}}) {
      ExchangeResult added = AdministerLeague(
          office_, Config(office_),
          {"add", address, name, "key", SigningKey::LoadOrMake(game).Public().Text()}, log_,
          now_);
      EXPECT_TRUE(added.ok) << added.line;
    }
    base_ = *Config(office_).nodeList;
  }

  static InterBbsConfig Config(const fs::path& game) {
    ConfigRead read = ReadInterBbsConfig(game);
    EXPECT_TRUE(read.config) << (read.errors.empty() ? "" : read.errors[0]);
    return read.config ? *read.config : InterBbsConfig{};
  }
  // The coordinator's list of `version`, the peer at `epoch`, signed now.
  std::string List(int64_t version, int64_t epoch = 1) {
    NodeList list = base_;
    list.version = version;
    list.time = now_;
    list.Find(kPeer)->epoch = epoch;
    return EncodeNodeList(list, SigningKey::LoadOrMake(office_));
  }
  void Deliver(const std::string& name, const std::string& bytes) {
    WriteFileBytes(member_ / "in" / name, bytes);
  }
  // The peer's signed send of one club, of `epoch` and `sequence`: whole,
  // or its changes since `base`.
  void PeerSends(int64_t epoch, int64_t sequence, const std::string& owner, int64_t base = 0) {
    StandingsPacket p;
    p.version = 2;
    p.league = "QZ World League";
    p.leagueId = base_.leagueId;
    p.from = kPeer;
    p.board = "Peer";
    p.epoch = epoch;
    p.sequence = sequence;
    p.time = now_;
    p.changes = base > 0;
    p.base = base;
    p.clubs.push_back({owner, 1, 0, 4, 1, 0, 0, 0});
    Deliver(StandingsFileName(p.league, p.from, sequence, 1, kMember, p.changes),
            EncodeSignedPacket(p, SigningKey::LoadOrMake(peer_)));
  }
  // One receive on the member; what it added to the log.
  std::string Receive() {
    const std::string before = fs::exists(LogPath()) ? FileBytes(LogPath()) : "";
    ExchangeResult r = ReceiveStandings(member_, Config(member_), log_, nullptr, now_);
    EXPECT_TRUE(r.ok) << r.line;
    return FileBytes(LogPath()).substr(before.size());
  }
  int64_t Held() { return Config(member_).nodeList ? Config(member_).nodeList->version : 0; }
  std::vector<std::string> Inbound() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(member_ / "in")) {
      if (e.is_regular_file()) names.push_back(e.path().filename());
    }
    return names;
  }
  // The peer's standings as the member holds them: epoch, sequence, owner.
  std::tuple<int64_t, int64_t, std::string> PeerStandings() {
    LeagueStore store = ReadLeagueStore(member_).store;
    const BoardStandings* peer = store.Find(kPeer);
    if (!peer || peer->clubs.empty()) return {0, 0, ""};
    return {peer->epoch, peer->sequence, peer->clubs[0].owner};
  }
  fs::path LogPath() const { return dir_.path() / "BALLGAME.LOG"; }

  testing_support::TempDir dir_;
  fs::path office_, member_, peer_;
  NodeList base_;
  door::DoorLog log_{dir_.path() / "BALLGAME.LOG"};
  int64_t now_ = 1798891763;
};

TEST_F(NodeListArrival, TheNewestOfOneReceiveIsTakenAndEveryOtherCopyNamedForWhatItIs) {
  const int64_t v = base_.version;
  // Older first by name, the newest in the middle, and its copy after it.
  Deliver("a.lgs", List(v + 2));
  Deliver("b.lgs", List(v + 4));
  Deliver("c.lgs", List(v + 4));
  Deliver("d.lgs", List(v + 3));
  std::string log = Receive();
  EXPECT_EQ(Held(), v + 4);
  EXPECT_NE(log.find("took the node list version " + std::to_string(v + 4)), std::string::npos)
      << log;
  const std::string older = " is older than " + std::to_string(v + 4) +
                            ", taken in the same receive";
  EXPECT_NE(log.find("duplicate a.lgs: node list version " + std::to_string(v + 2) + older),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("duplicate d.lgs: node list version " + std::to_string(v + 3) + older),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("duplicate c.lgs: node list version " + std::to_string(v + 4) +
                     " came twice, taken once in the same receive"),
            std::string::npos)
      << log;
  EXPECT_TRUE(Inbound().empty());

  // In later receives: the same version again, an older one, then two
  // newer ones one receive apart and in the wrong order.
  const struct {
    int64_t version;
    int64_t held;
    std::string logged;
  } later[] = {
      {v + 4, v + 4, "node list version " + std::to_string(v + 4) + " was taken before"},
      {v + 1, v + 4,
       "node list version " + std::to_string(v + 1) + " is older than " + std::to_string(v + 4)},
      {v + 9, v + 9, "took the node list version " + std::to_string(v + 9)},
      {v + 6, v + 9,
       "node list version " + std::to_string(v + 6) + " is older than " + std::to_string(v + 9)},
  };
  for (const auto& c : later) {
    Deliver("later.lgs", List(c.version));
    log = Receive();
    EXPECT_EQ(Held(), c.held) << c.version;
    EXPECT_NE(log.find(c.logged), std::string::npos) << c.version << ":\n" << log;
    EXPECT_TRUE(Inbound().empty()) << c.version;
  }

  // With LEAGUE.NOD lost, the mark still stands for the newest list taken.
  fs::remove(member_ / kNodeListFile);
  for (int64_t version : {v + 8, v + 9}) {
    Deliver("after-loss.lgs", List(version));
    log = Receive();
    EXPECT_EQ(Held(), 0) << version;
    EXPECT_NE(log.find("node list version " + std::to_string(version) + " is not above version " +
                       std::to_string(v + 9)),
              std::string::npos)
        << log;
  }
  Deliver("after-loss.lgs", List(v + 10));
  Receive();
  EXPECT_EQ(Held(), v + 10);
}

// LEAGUE.NOD put in place by hand: a list of another league the same key
// signed is no list while the mark stands for this league, and a mark too
// large to be one is named, never read.
TEST_F(NodeListArrival, TheMarkDisownsAListOfAnotherLeagueAndRefusesToBeReadWhenOversized) {
  const int64_t v = base_.version;
  Deliver("list.lgs", List(v + 1));
  Receive();
  ASSERT_EQ(Held(), v + 1);
  NodeList other = base_;
  other.leagueId = "00000000000000ff";
  other.version = v + 5;
  other.time = now_;
  WriteFileBytes(member_ / kNodeListFile, EncodeNodeList(other, SigningKey::LoadOrMake(office_)));
  EXPECT_EQ(Held(), 0) << "another league's list is not used";
  WriteFileBytes(member_ / kNodeListFile, List(v + 1));
  ASSERT_EQ(Held(), v + 1);

  const std::string mark = FileBytes(member_ / kNodeListMarkFile);
  WriteFileBytes(member_ / kNodeListMarkFile, mark + std::string(5000, '\n'));
  Deliver("list.lgs", List(v + 2));
  const std::string log = Receive();
  EXPECT_NE(log.find("LEAGUE.MRK is no small plain file"), std::string::npos) << log;
  EXPECT_EQ(Held(), v + 1);
}

// A board with a list tells its hub which forms it reads: at once, then
// a week after the last notice (or as soon as the clock went back), and
// with every whole send.
TEST_F(NodeListArrival, ADoorNoticeGoesWithTheFirstListAndThenWeekly) {
  Deliver("list.lgs", List(base_.version + 1));
  Receive();
  auto notices = [&] {
    size_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(member_ / "out")) {
      n += e.path().filename().string().starts_with("ld");
    }
    return n;
  };
  const SigningKey key = SigningKey::LoadOrMake(member_);
  const int64_t week = kDoorNoticeDays * 86400;
  const struct {
    int64_t at;
    bool whole;
    size_t sent;
  } steps[] = {
      {0, false, 1},           {week - 1, false, 1}, {week, false, 2}, {week + 1, true, 3},
      {week - 5, false, 4},  // the clock went back
  };
  for (const auto& step : steps) {
    SendDoorNoticeWhenDue(member_, Config(member_), key, step.whole, now_ + step.at,
                          std::chrono::milliseconds(100));
    EXPECT_EQ(notices(), step.sent) << step.at;
    // Only the newest notice waits in the outbound: count every one sent.
    for (const auto& e : fs::recursive_directory_iterator(member_ / "out")) {
      if (e.path().filename().string().starts_with("ld")) {
        fs::rename(e.path(), e.path().string() + ".sent" + std::to_string(step.at));
      }
    }
  }
}

// The coordinator signs its list anew once it is a week old; a chain of
// key changes keeps its newest sixteen, and the coordinator and a board
// that took every list still read their lists once the chain no longer
// holds the key of their coordinator lines.
TEST_F(NodeListArrival, TheCoordinatorRenewsWeeklyAndKeepsItsNewestKeyChanges) {
  InterBbsConfig office = Config(office_);
  const int64_t week = kNodeListRenewDays * 86400;
  for (const auto& [age, due] : {std::pair{week - 1, false}, std::pair{week, true}}) {
    office.nodeList->time = now_ - age;
    EXPECT_EQ(NodeListDueForRenewal(office, now_), due) << age;
  }
  InterBbsConfig member = Config(member_);
  member.nodeList = office.nodeList;
  EXPECT_FALSE(NodeListDueForRenewal(member, now_)) << "only the coordinator renews";

  for (size_t k = 0; k <= kMaxKeyChanges + 1; ++k) {
    ExchangeResult rekeyed =
        AdministerLeague(office_, Config(office_), {"rekey", "force"}, log_, now_ + k);
    ASSERT_TRUE(rekeyed.ok) << rekeyed.line;
    Deliver("rekey.lgs", FileBytes(office_ / kNodeListFile));
    Receive();
    ASSERT_EQ(Held(), Config(office_).nodeList->version) << k;
  }
  ASSERT_TRUE(Config(office_).nodeList);
  EXPECT_EQ(Config(office_).nodeList->keyChanges.size(), kMaxKeyChanges);
}

// Sends of changes follow a whole one; every sixtieth send is whole again,
// whatever changed, and so is one that changed more than half of forty
// clubs or more.
TEST_F(NodeListArrival, EverySixtiethSendIsWholeAndSoIsOneOfMostClubsChanged) {
  Deliver("list.lgs", List(base_.version + 1));
  Receive();
  std::vector<int64_t> whole;
  for (int64_t send = 1; send <= 2 * kWholeEvery + 1; ++send) {
    testing_support::WriteClubs(member_, {{"Steady", 1, 0}, {"Winner", static_cast<int16_t>(send), 0}});
    ExchangeResult r = SendStandings(member_, Config(member_), log_, now_ + send);
    ASSERT_TRUE(r.ok) << r.line;
    if (r.line.find("changed clubs") == std::string::npos) whole.push_back(send);
  }
  EXPECT_EQ(whole, (std::vector<int64_t>{1, kWholeEvery + 1, 2 * kWholeEvery + 1}));

  // Changes of more than half the clubs go whole, from forty clubs on.
  const struct {
    int clubs, changed;
    bool whole;
  } cases[] = {{40, 21, true}, {40, 20, false}, {39, 39, false}, {41, 20, false}};
  int64_t at = now_ + 1000;
  for (const auto& c : cases) {
    std::vector<testing_support::ClubSpec> clubs;
    for (int k = 0; k < c.clubs; ++k) clubs.push_back({"Club " + std::to_string(k), 1, 0});
    fs::remove(member_ / records::kUserFile);
    testing_support::WriteClubs(member_, clubs);
    WriteFileBytes(member_ / kWholeAskedFile, "");
    ASSERT_TRUE(SendStandings(member_, Config(member_), log_, ++at).ok);
    for (int k = 0; k < c.changed; ++k) clubs[k].wins = 2;
    testing_support::WriteClubs(member_, clubs);
    ExchangeResult r = SendStandings(member_, Config(member_), log_, ++at);
    EXPECT_EQ(r.line.find("changed clubs") == std::string::npos, c.whole)
        << c.clubs << " " << c.changed << ": " << r.line;
  }
}

TEST_F(NodeListArrival, APeersPacketsFollowTheEpochOfTheListHeldWhereverItMoves) {
  const int64_t v = base_.version;
  Deliver("list.lgs", List(v + 1, 1));
  PeerSends(1, 40, "First Epoch");
  Receive();
  ASSERT_EQ(PeerStandings(), std::make_tuple(int64_t{1}, int64_t{40}, std::string("First Epoch")));

  // A packet of an epoch after the list's waits for the list; once the
  // list raises the epoch far, the old epoch's packets are refused and the
  // new one's taken whatever its sequence.
  PeerSends(1000, 1, "Far Epoch");
  std::string log = Receive();
  EXPECT_NE(log.find("of the epoch 1000, after the node list's 1: waiting for a newer node list"),
            std::string::npos)
      << log;
  EXPECT_EQ(Inbound().size(), 1u) << "held in the inbound";
  EXPECT_EQ(std::get<2>(PeerStandings()), "First Epoch");
  Deliver("list.lgs", List(v + 2, 1000));
  PeerSends(1, 41, "Old Epoch");
  log = Receive();
  EXPECT_NE(log.find("of the epoch 1, before the node list's 1000"), std::string::npos) << log;
  EXPECT_EQ(PeerStandings(), std::make_tuple(int64_t{1000}, int64_t{1}, std::string("Far Epoch")));

  // The coordinator put an older backup back: the epoch goes back, and the
  // peer's packets of that epoch start afresh again.
  Deliver("list.lgs", List(v + 3, 3));
  PeerSends(1000, 2, "Gone Ahead");
  PeerSends(3, 1, "Put Back");
  log = Receive();
  EXPECT_NE(log.find("of the epoch 1000, after the node list's 3"), std::string::npos) << log;
  EXPECT_EQ(PeerStandings(), std::make_tuple(int64_t{3}, int64_t{1}, std::string("Put Back")));
  for (const std::string& name : Inbound()) fs::remove(member_ / "in" / name);

  // Changes of a new epoch never follow the old epoch's standings, even
  // of the sequence they name.
  Deliver("list.lgs", List(v + 4, 4));
  PeerSends(4, 2, "Changed Club", 1);
  log = Receive();
  EXPECT_NE(log.find("follow sequence 1, which this board does not hold"), std::string::npos)
      << log;
  EXPECT_EQ(PeerStandings(), std::make_tuple(int64_t{3}, int64_t{1}, std::string("Put Back")));

  // The highest epoch a node line holds is taken and its packets with it;
  // one past it makes the whole list unreadable, refused into bad/.
  Deliver("list.lgs", List(v + 5, 999999999));
  PeerSends(999999999, 1, "Top Epoch");
  Receive();
  EXPECT_EQ(Held(), v + 5);
  EXPECT_EQ(PeerStandings(),
            std::make_tuple(int64_t{999999999}, int64_t{1}, std::string("Top Epoch")));
  for (int64_t epoch : {int64_t{1000000000}, int64_t{0}}) {
    Deliver("list.lgs", List(v + 6, epoch));
    log = Receive();
    EXPECT_EQ(Held(), v + 5) << epoch;
    EXPECT_NE(log.find("epoch is no number from 1"), std::string::npos) << epoch << ":\n" << log;
    EXPECT_TRUE(fs::exists(member_ / "in" / "bad" / "list.lgs")) << epoch;
    fs::remove_all(member_ / "in" / "bad");
  }
}

}  // namespace
}  // namespace interbbs

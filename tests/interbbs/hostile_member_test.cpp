// What a careless or hostile member board may put in its own signed mail:
// club figures that no games could give, and sends of changes that grow its
// clubs past a board's limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "door/door_log.h"
#include "interbbs/interbbs_config.h"
#include "interbbs/league_admin.h"
#include "interbbs/league_exchange.h"
#include "interbbs/league_key.h"
#include "interbbs/league_mail.h"
#include "interbbs/league_parcel.h"
#include "interbbs/league_store.h"
#include "interbbs/node_list.h"
#include "interbbs/send_counter.h"
#include "interbbs/snapshot_request.h"
#include "interbbs/standings_delta.h"
#include "interbbs/standings_packet.h"
#include "tests/support/temp_dir.h"
#include "tests/league/league_files.h"

namespace interbbs {
namespace {

namespace fs = std::filesystem;
using testing_support::FileBytes;
using testing_support::WriteFileBytes;

// All the table's clubs travel in one packet from 1:234/6 and go through one receive, so a bad
// line that took its neighbours or the whole packet with it would show. The rows with an empty
// reason must then be in the store, and each of the others must have its own line in the log.
TEST(ClubFigures, ALineThatNoGamesCouldGiveIsLeftOutWithItsReasonTheRestTaken) {
  testing_support::TempDir dir;
  const fs::path game = dir.path();
  fs::create_directories(game / "in");
  WriteFileBytes(game / kInterBbsConfigFile,
                 "board = Byte Street BBS\naddress = 1:234/5\nleague = QZ World League\n"
                 "outbound = out\ninbound = in\npeer = 1:234/6 Night Owl BBS\n");
  const InterBbsConfig config = *ReadInterBbsConfig(game).config;
  // The reason does two jobs: empty, it marks a club that must be stored; otherwise it is the
  // exact text the log must give. The figures sit close to each rule: 30 hits in 30 at-bats pass
  // and 31 do not, and "Extra Bases" has 20 doubles and 11 home runs, each within its 30 hits, so
  // only their sum of 31 can refuse it.
  struct Case {
    ClubStanding club;
    const char* reason;  // "" for a club that could be
  };
  // Wins, losses, at-bats, hits, doubles, home runs, runs batted in.
  const Case cases[] = {
      {{"Plain", 12, 3, 310, 85, 14, 6, 40}, ""},
      {{"No Games", 0, 0, 0, 0, 0, 0, 0}, ""},
      // Sums that stopped at the limit: doubles and home runs may then add
      // up to more than the hits.
      {{"At The Limit", 32767, 32767, 32767, 32767, 20000, 20000, 32767}, ""},
      {{"Every Hit Extra", 5, 5, 100, 30, 10, 20, 20}, ""},
      {{"Minus Losses", 12, -3, 310, 85, 14, 6, 40}, "negative losses (-3)"},
      {{"Minus Doubles", 12, 3, 310, 85, -1, 6, 40}, "negative doubles (-1)"},
      {{"Hit Machine", 1, 0, 1, 32767, 0, 0, 0}, "32767 hits but 1 at-bats"},
      {{"Every At-Bat A Hit", 1, 0, 30, 30, 10, 5, 5}, ""},
      {{"One Hit Over", 1, 0, 30, 31, 10, 5, 5}, "31 hits but 30 at-bats"},
      {{"Double Trouble", 1, 0, 100, 30, 31, 0, 5}, "31 doubles but 30 hits"},
      {{"Long Ball", 1, 0, 100, 30, 0, 31, 40}, "31 home runs but 30 hits"},
      {{"Extra Bases", 1, 0, 100, 30, 20, 11, 40}, "31 doubles and home runs but 30 hits"},
      {{"Lone Homer", 1, 0, 100, 30, 0, 8, 7}, "8 home runs but 7 runs batted in"},
  };
  StandingsPacket p;
  p.league = "QZ World League";
  p.from = {1, 234, 6};
  p.to = {1, 234, 5};
  p.board = "Night Owl BBS";
  p.sequence = 5;
  p.time = 1766554800;
  for (const Case& c : cases) p.clubs.push_back(c.club);
  // This league's configuration names no coordinator, and the packet is written without a key,
  // unlike the signed ones further down. The file name matters, as the log lines checked below
  // quote it.
  WriteFileBytes(game / "in" / "a.lgs", EncodePacket(p));
  door::DoorLog log(game / "BALLGAME.LOG");
  ExchangeResult r = ReceiveStandings(game, config, log);
  EXPECT_TRUE(r.ok) << r.line;

  LeagueStore store = ReadLeagueStore(game).store;
  const BoardStandings* owls = store.Find({1, 234, 6});
  // An ASSERT, since the loop below dereferences the pointer: a packet refused whole must end the
  // test here.
  ASSERT_TRUE(owls) << "the packet is taken, only its impossible lines are not";
  std::vector<std::string> kept;
  for (const ClubStanding& c : owls->clubs) kept.push_back(c.owner);
  std::vector<std::string> expected;
  const std::string logText = FileBytes(game / "BALLGAME.LOG");
  for (const Case& c : cases) {
    if (!*c.reason) {
      expected.push_back(c.club.owner);
      continue;
    }
    EXPECT_NE(logText.find("refused the club line of '" + c.club.owner + "' in a.lgs from "
                           "1:234/6: " + c.reason),
              std::string::npos)
        << c.club.owner << "\n" << logText;
  }
  // Comparing whole vectors also catches a club stored twice, one that should not be there, or a
  // change in the order of the packet's lines.
  EXPECT_EQ(kept, expected);
}

// A coordinator and one member; the test writes the member's mail itself,
// signed with the member's key, as a hostile member would.
class HostileMember : public ::testing::Test {
 protected:
  // The order of steps matters. The coordinator's key has to exist before the configuration that
  // quotes its public half, and that file has to be written before Config() can read it for the
  // add. Adding the member puts its key and epoch on the node list, which every packet built below
  // relies on.
  HostileMember() : office_(dir_.path() / "office"), member_(dir_.path() / "member") {
    for (const fs::path& game : {office_, member_}) fs::create_directories(game / "in");
    const std::string coordinatorKey = SigningKey::LoadOrMake(office_).Public().Text();
    WriteFileBytes(office_ / kInterBbsConfigFile,
                   "board = League Office\naddress = 1:1/1\nleague = QZ World League\n"
                   "outbound = out\ninbound = in\ncoordinator = 1:1/1 " + coordinatorKey + "\n");
    const std::string memberKey = SigningKey::LoadOrMake(member_).Public().Text();
    ExchangeResult added = AdministerLeague(office_, Config(), {"add", "1:1/2", "Member", "key",
                                                                memberKey}, log_, now_);
    // An EXPECT, because gtest's ASSERT macros return from the function and so cannot stand in a
    // constructor. After a failed add the test body still runs.
    EXPECT_TRUE(added.ok) << added.line;
  }

  // Read from disk at every call, so a board added a moment ago is on the node list it returns.
  // The configuration must be readable, as the result is dereferenced unchecked.
  InterBbsConfig Config() { return *ReadInterBbsConfig(office_).config; }

  // The member's send of `sequence` in `parts` packets of `each` clubs,
  // owners numbered from `first`; changes since `base` when base > 0.
  void MemberSends(int64_t sequence, int parts, int each, int first, int64_t base = 0) {
    const SigningKey key = SigningKey::LoadOrMake(member_);
    StandingsPacket p;
    p.version = 2;
    p.league = "QZ World League";
    // League id and epoch come from the office's own node list, so a refusal in these tests comes
    // from what the send holds and not from a wrong league or an outdated epoch.
    p.leagueId = Config().nodeList->leagueId;
    p.from = {1, 1, 2};
    p.board = "Member";
    p.epoch = Config().nodeList->Find({1, 1, 2})->epoch;
    p.sequence = sequence;
    p.parts = parts;
    p.time = now_;
    p.changes = base > 0;
    p.base = base;
    // The number runs on across the parts, so no owner appears twice in a send: nine parts of
    // 10000 from 0 give "Owner 0" to "Owner 89999", and the next send can start at 90000 with
    // clubs that are all new.
    int owner = first;
    for (int part = 1; part <= parts; ++part) {
      p.part = part;
      p.clubs.clear();
      for (int k = 0; k < each; ++k) {
        // One win and one hit in four at-bats are figures that games could give, so no club is
        // left out for its line and the counts in the store stay exact.
        p.clubs.push_back({"Owner " + std::to_string(owner++), 1, 0, 4, 1, 0, 0, 0});
      }
      WriteFileBytes(office_ / "in" / StandingsFileName(p.league, p.from, sequence, part,
                                                        {1, 1, 1}, p.changes),
                     EncodeSignedPacket(p, key));
    }
  }
  ExchangeResult Receive() { return ReceiveStandings(office_, Config(), log_); }
  // Gives 0 for a board with no entry as well as for one whose entry has no clubs.
  size_t MemberClubs() {
    LeagueStore store = ReadLeagueStore(office_).store;
    const BoardEntry* entry = store.Entry({1, 1, 2});
    return entry ? entry->clubs : 0;
  }

  // Declared first because the paths and the log below are built from it; members are destroyed in
  // reverse, so the log is gone before its directory's owner. The log lies beside the two game
  // directories, not inside the office's.
  testing_support::TempDir dir_;
  fs::path office_, member_;
  door::DoorLog log_{dir_.path() / "BALLGAME.LOG"};
  int64_t now_ = 1798891763;
};

// Walks up to the limit and one step over: 90000 clubs sent whole, 10000 more as changes for
// exactly 100000, then a single new club that would make 100001.
TEST_F(HostileMember, SendsOfChangesNeverGrowABoardPastItsLimitAndAWholeSendIsAskedFor) {
  MemberSends(10, 9, 10000, 0);
  ASSERT_TRUE(Receive().ok);
  ASSERT_EQ(MemberClubs(), 90000u);
  // Changes up to the limit are taken...
  MemberSends(11, 1, 10000, 90000, 10);
  ASSERT_TRUE(Receive().ok);
  EXPECT_EQ(MemberClubs(), 100000u);
  // ...one club more is not: the changes are refused whole.
  MemberSends(12, 1, 1, 100000, 11);
  ExchangeResult r = Receive();
  EXPECT_EQ(MemberClubs(), 100000u);
  LeagueStore store = ReadLeagueStore(office_).store;
  // The sequence still being 11 shows that nothing of send 12 was recorded, not even its number.
  EXPECT_EQ(store.Entry({1, 1, 2})->sequence, 11);
  EXPECT_NE(r.line.find("1 refused"), std::string::npos) << r.line;
  const std::string log = FileBytes(dir_.path() / "BALLGAME.LOG");
  EXPECT_NE(log.find("changes of sequence 12 from 1:1/2 that would give it 100001 clubs, more "
                     "than the 100000 of a board: asked for its whole standings"),
            std::string::npos)
      << log;
  bool asked = false;
  for (const auto& e : fs::directory_iterator(office_ / "out")) {
    asked = asked || e.path().filename().string().starts_with("la");
  }
  EXPECT_TRUE(asked) << "a snapshot request went to the member";
}

// Five requests for each of two boards make ten files. The first for each board counts and the
// other four are duplicates, hence the 8 expected below.
TEST_F(HostileMember, EachHopPassesOnOneSnapshotRequestOfABoardForAnotherADay) {
  const fs::path other = dir_.path() / "other";
  fs::create_directories(other);
  ASSERT_TRUE(AdministerLeague(office_, Config(),
                               {"add", "1:1/3", "Other", "key",
                                SigningKey::LoadOrMake(other).Public().Text()},
                               log_, now_)
                  .ok);
  // Clears whatever the adds left to send, so that the requests counted below can only come from
  // the receive under test.
  fs::remove_all(office_ / "out");
  const SigningKey key = SigningKey::LoadOrMake(member_);
  for (int k = 0; k < 5; ++k) {
    for (FtnAddress asked : {FtnAddress{1, 1, 3}, FtnAddress{1, 1, 1}}) {
      // Each request has its own time, which is also part of its file name. None overwrites
      // another, and none is a plain copy: they are duplicates only by who asks for whom.
      SnapshotRequest r{Config().nodeList->leagueId, {1, 1, 2}, asked, now_ + k};
      WriteFileBytes(office_ / "in" / AskFileName("QZ World League", r.from, r.asked, r.time,
                                                  {1, 1, 1}),
                     EncodeSnapshotRequest(r, key));
    }
  }
  ExchangeResult r = Receive();
  EXPECT_TRUE(r.ok) << r.line;
  EXPECT_EQ(r.received.duplicates, 8u) << r.line;
  size_t passed = 0;
  for (const auto& e : fs::recursive_directory_iterator(office_ / "out")) {
    // The bool adds 0 or 1, so this counts the snapshot request files at any depth below the
    // outbound.
    passed += e.path().filename().string().starts_with("la");
  }
  EXPECT_EQ(passed, 1u) << "one request for 1:1/3 went on";
  EXPECT_TRUE(fs::exists(office_ / kWholeAskedFile)) << "and one for the coordinator was taken";
  EXPECT_TRUE(fs::is_empty(office_ / "in"));

  // A later receive the same day passes none on either.
  SnapshotRequest again{Config().nodeList->leagueId, {1, 1, 2}, {1, 1, 3}, now_ + 99};
  WriteFileBytes(office_ / "in" / AskFileName("QZ World League", again.from, again.asked,
                                              again.time, {1, 1, 1}),
                 EncodeSnapshotRequest(again, key));
  EXPECT_EQ(Receive().received.duplicates, 1u);
}

// Takes every parcel offered, and notes its serial.
class NotingHandler final : public ParcelHandler {
 public:
  std::vector<Parcel> Outgoing(const InterBbsConfig&, bool, int64_t, int64_t) override {
    return {};
  }
  void Sent(const Parcel&) override {}
  // Noting the serial here shows exactly which parcels got as far as the handler; those refused or
  // held must never reach it.
  ParcelTaking Take(const InterBbsConfig&, const Parcel& parcel) override {
    taken.push_back(parcel.serial);
    return {ParcelTaking::kTaken, "noted"};
  }
  std::vector<int64_t> taken;
};

// Sends one parcel each from the epoch before, at and after the listed one, which must be refused,
// taken and held in turn. The serial is 100 plus the epoch, so it tells them apart: with a listed
// epoch of 1, only serial 101 is taken.
TEST_F(HostileMember, AParcelCarriesItsOriginsEpochAndOneOfAnotherEpochIsNotTaken) {
  const int64_t listed = Config().nodeList->Find({1, 1, 2})->epoch;
  const SigningKey key = SigningKey::LoadOrMake(member_);
  for (int64_t epoch : {listed - 1, listed, listed + 1}) {
    Parcel p;
    p.league = "QZ World League";
    p.leagueId = Config().nodeList->leagueId;
    p.from = {1, 1, 2};
    p.epoch = epoch;
    p.serial = 100 + epoch;
    p.time = now_;
    p.payload = "rosters: whole\n";
    const std::string bytes = EncodeParcel(p, &key);
    EXPECT_EQ(bytes.substr(0, bytes.find('\n')), "ballgame parcel 2");
    WriteFileBytes(office_ / "in" / ParcelFileName(p, {1, 1, 1}), bytes);
  }
  NotingHandler handler;
  ExchangeResult r = ReceiveStandings(office_, Config(), log_, &handler);
  EXPECT_EQ(handler.taken, std::vector<int64_t>{100 + listed});
  EXPECT_EQ(r.received.refused, 1u) << r.line;
  EXPECT_EQ(r.received.held, 1u) << r.line;
  const std::string log = FileBytes(dir_.path() / "BALLGAME.LOG");
  EXPECT_NE(log.find("of the epoch " + std::to_string(listed - 1) + ", before the node list's " +
                     std::to_string(listed) + " for 1:1/2"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("of the epoch " + std::to_string(listed + 1) + ", after the node list's " +
                     std::to_string(listed) + ": waiting for a newer node list"),
            std::string::npos)
      << log;
  // Rebuilds only what is needed to find the file's name again. 101 + listed is the serial that
  // the loop gave the parcel of epoch listed + 1.
  Parcel later;
  later.league = "QZ World League";
  later.from = {1, 1, 2};
  later.serial = 101 + listed;
  EXPECT_TRUE(fs::exists(office_ / "in" / ParcelFileName(later, {1, 1, 1})))
      << "the later epoch's parcel waits in the inbound";
}

TEST(OversizedLeagueFile, OfTwoGigabytesIsRefusedByItsSizeUnread) {
  testing_support::TempDir dir;
  const fs::path game = dir.path();
  struct Case {
    const char* file;
    // Brings the readers' different ways of failing, a list of errors or an exception, down to one
    // text. A reader that accepts the file returns some other text, which the checks below then
    // reject.
    std::function<std::string()> read;  // what its reader says of it
  } cases[] = {
      {kInterBbsConfigFile,
       [&] {
         ConfigRead read = ReadInterBbsConfig(game);
         return read.errors.empty() ? std::string("taken") : read.errors[0];
       }},
      {kSendCounterFile,
       [&] {
         try {
           return std::to_string(TakeSendNumber(game, 0, 1798891763).sequence);
         } catch (const std::runtime_error& error) {
           return std::string(error.what());
         }
       }},
      {kNodeListFile,
       [&] {
         try {
           return std::string(ReadNodeListFile(game, PublicKey{}) ? "taken" : "none");
         } catch (const std::runtime_error& error) {
           return std::string(error.what());
         }
       }},
  };
  for (const Case& c : cases) {
    const fs::path file = game / c.file;
    WriteFileBytes(file, "");
    // Stretches the empty file to 2147483648 bytes without writing any data. The shift is done in
    // off_t because 2 << 30 does not fit a 32-bit int.
    ASSERT_EQ(::truncate(file.c_str(), off_t{2} << 30), 0);
    const std::string said = c.read();
    EXPECT_NE(said.find("2147483648 bytes, more than the "), std::string::npos) << c.file << ": " << said;
    EXPECT_NE(said.find("it may hold; refused unread"), std::string::npos) << c.file << ": " << said;
    EXPECT_EQ(fs::file_size(file), uintmax_t{2} << 30) << "left as it is for the sysop";
    // Removed before the next case, so that each reader meets no oversized file but its own.
    fs::remove(file);
  }
  // A send's record of what it sent is then as if damaged: the next send
  // is whole and writes it anew.
  WriteFileBytes(game / kSentSnapshotFile, "");
  ASSERT_EQ(::truncate((game / kSentSnapshotFile).c_str(), off_t{2} << 30), 0);
  // Here the answer is an empty result and not an error: an exception would fail the test.
  EXPECT_FALSE(ReadSentSnapshot(game));
}

}  // namespace
}  // namespace interbbs

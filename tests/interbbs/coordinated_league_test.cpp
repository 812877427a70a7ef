// A league run by a coordinator, seven boards on a file-moving mailer: the
// coordinator, two hubs and four boards, one of which joins by mail. The
// node list goes down the hubs, every board's signed standings reach every
// other board once, a forged packet is refused at the hub, a removed board
// is told and leaves every table, and a reinstalled board is taken again.
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "door/door_log.h"
#include "interbbs/interbbs_config.h"
#include "interbbs/join_request.h"
#include "interbbs/join_request_store.h"
#include "interbbs/key_fingerprint.h"
#include "interbbs/league_admin.h"
#include "interbbs/league_command.h"
#include "interbbs/league_exchange.h"
#include "interbbs/league_key.h"
#include "interbbs/league_mail.h"
#include "interbbs/league_parcel.h"
#include "interbbs/league_store.h"
#include "interbbs/node_list.h"
#include "interbbs/node_list_mark.h"
#include "interbbs/send_counter.h"
#include "interbbs/standings_delta.h"
#include "interbbs/standings_packet.h"
#include "interbbs/world_standings.h"
#include "tests/league/league_files.h"
#include "tests/support/file_mailer.h"
#include "tests/support/temp_dir.h"

namespace interbbs {
namespace {

namespace fs = std::filesystem;
using testing_support::FileBytes;
using testing_support::WriteFileBytes;

struct TreeBoard {
  const char* name;
  const char* address;
  const char* hub;  // "" for none
};

// 1:1/1 is the coordinator; 1:1/2 and 1:1/3 are hubs; 1:1/7 joins later.
const TreeBoard kBoards[] = {
    {"League Office", "1:1/1", ""},       {"East Hub", "1:1/2", ""},
    {"West Hub", "1:1/3", ""},            {"Byte Street BBS", "1:1/4", "1:1/2"},
    {"Night Owl BBS", "1:1/5", "1:1/2"},  {"Third Base", "1:1/6", "1:1/3"},
    {"Late Night BBS", "1:1/7", "1:1/3"},
};

class CoordinatedLeague : public ::testing::Test {
 protected:
  CoordinatedLeague() {
    for (size_t k = 0; k < std::size(kBoards); ++k) {
      fs::path game = dir_.path() / ("board" + std::to_string(k + 1));
      fs::create_directories(game / "in");
      fs::create_directories(game / "out");
      games_.push_back(game);
      mailer_.Add({kBoards[k].address, game / "out", game / "in"});
      // Every board's clubs: board k has k + 1 clubs of k + 1 wins.
      std::vector<testing_support::ClubSpec> clubs;
      for (size_t c = 0; c <= k; ++c) {
        clubs.push_back({"Caller " + std::to_string(k + 1) + "-" + std::to_string(c + 1),
                         static_cast<int16_t>(k + 1), 1});
      }
      testing_support::WriteClubs(game, clubs);
    }
    coordinatorKey_ = SigningKey::LoadOrMake(games_[0]).Public().Text();
    for (size_t k = 0; k < games_.size(); ++k) WriteConfig(k);
  }

  void WriteConfig(size_t k) {
    std::string text = std::string("board = ") + kBoards[k].name + "\naddress = " +
                       kBoards[k].address + "\nleague = QZ World League\noutbound = out\n"
                       "inbound = in\ncoordinator = 1:1/1 " + coordinatorKey_ + "\n";
    if (*kBoards[k].hub) text += std::string("hub = ") + kBoards[k].hub + "\n";
    WriteFileBytes(games_[k] / kInterBbsConfigFile, text);
  }

  InterBbsConfig Config(size_t k) {
    ConfigRead read = ReadInterBbsConfig(games_[k]);
    EXPECT_TRUE(read.config) << (read.errors.empty() ? "" : read.errors[0]);
    return read.config ? *read.config : InterBbsConfig{};
  }
  std::string Key(size_t k) { return SigningKey::LoadOrMake(games_[k]).Public().Text(); }
  ExchangeResult Admin(const std::vector<std::string>& words) {
    return AdministerLeague(games_[0], Config(0), words, log_, now_);
  }
  ExchangeResult Send(size_t k) { return SendStandings(games_[k], Config(k), log_, now_); }
  ExchangeResult Receive(size_t k) {
    return ReceiveStandings(games_[k], Config(k), log_, parcels_.empty() ? nullptr : parcels_[k],
                            now_);
  }
  // Mail sessions and receives on every board until no mail is left.
  int Settle() {
    int sessions = 0;
    while (mailer_.Session() > 0 && sessions < 20) {
      ++sessions;
      for (size_t k = 0; k < games_.size(); ++k) {
        ExchangeResult r = Receive(k);
        EXPECT_TRUE(r.ok) << kBoards[k].address << ": " << r.line;
      }
    }
    return sessions;
  }
  // The boards board k holds standings of, and their club counts.
  std::vector<std::pair<std::string, size_t>> Table(size_t k) {
    std::vector<std::pair<std::string, size_t>> table;
    for (const BoardEntry& b : ReadLeagueStore(games_[k]).store.boards) {
      table.emplace_back(b.address.Text(), b.clubs);
    }
    return table;
  }
  std::vector<std::pair<std::string, size_t>> AllBut(size_t self, std::vector<size_t> boards) {
    std::vector<std::pair<std::string, size_t>> table;
    for (size_t k : boards) {
      if (k != self) table.emplace_back(kBoards[k].address, k + 1);
    }
    return table;
  }
  // A signed packet in board k's name and the league's, with no clubs.
  StandingsPacket PacketAs(size_t k, int64_t sequence) {
    StandingsPacket p;
    p.version = 2;
    p.league = "QZ World League";
    p.leagueId = Config(1).nodeList->leagueId;
    p.from = *ParseFtnAddress(kBoards[k].address);
    p.board = kBoards[k].name;
    p.epoch = 1;
    p.sequence = sequence;
    p.time = now_;
    return p;
  }
  // A join request from `from`, signed with the key of `seed`.
  std::string JoinAs(FtnAddress from, std::optional<FtnAddress> hub, uint32_t seed) {
    std::array<uint8_t, 32> bytes{};
    std::memcpy(bytes.data(), &seed, sizeof seed);
    SigningKey key = SigningKey::FromSeed(bytes);
    return EncodeJoinRequest({"QZ World League", from, "Board " + std::to_string(seed), hub,
                              key.Public(), now_},
                             key);
  }
  // `count` join requests from addresses no board has, each with a key
  // of its own, into the inbound of board k.
  void Flood(size_t k, uint32_t first, uint32_t count, std::optional<FtnAddress> hub) {
    for (uint32_t n = first; n < first + count; ++n) {
      const FtnAddress from{2, static_cast<int>(n / 100 + 1), static_cast<int>(n % 100 + 1)};
      WriteFileBytes(games_[k] / "in" / ("flood" + std::to_string(n) + ".lgs"),
                     JoinAs(from, hub, n));
    }
  }
  std::vector<std::string> Bad(size_t k) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& e : fs::directory_iterator(games_[k] / "in" / "bad", error)) {
      names.push_back(e.path().filename());
    }
    return names;
  }

  // Builds the league of the first six boards; the seventh joins by mail.
  void BuildLeague() {
    ASSERT_TRUE(Admin({"add", "1:1/2", "East", "Hub", "key", Key(1)}).ok);
    ASSERT_TRUE(Admin({"add", "1:1/3", "West", "Hub", "key", Key(2)}).ok);
    ASSERT_TRUE(Admin({"add", "1:1/4", "Byte", "Street", "BBS", "via", "1:1/2", "key", Key(3)}).ok);
    ASSERT_TRUE(Admin({"add", "1:1/5", "Night", "Owl", "BBS", "via", "1:1/2", "key", Key(4)}).ok);
    ExchangeResult last = Admin({"add", "1:1/6", "Third", "Base", "via", "1:1/3", "key", Key(5)});
    ASSERT_TRUE(last.ok) << last.line;
    EXPECT_EQ(last.line, "league admin: added 1:1/6 'Third Base'; node list version 5, 6 boards, "
                         "sent to 1:1/2, 1:1/3");
    Settle();
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(Config(k).nodeList->version, 5) << k;

    ExchangeResult join = JoinLeague(games_[6], Config(6), log_, now_);
    ASSERT_TRUE(join.ok) << join.line;
    EXPECT_EQ(join.line.substr(0, 50), "league join: asked 1:1/1 through 1:1/3 to add this");
    Settle();
    ExchangeResult listed = Admin({"list"});
    EXPECT_NE(listed.line.find("asks to join: 1:1/7  Late Night BBS  via 1:1/3  key " + Key(6)),
              std::string::npos)
        << listed.line;
    ExchangeResult added = Admin({"add", "1:1/7", "Late", "Night", "BBS"});
    ASSERT_TRUE(added.ok) << added.line;
    Settle();
    EXPECT_EQ(Config(6).nodeList->version, 6);
    EXPECT_EQ(Config(6).nodeList->HubOf({1, 1, 7}), (FtnAddress{1, 1, 3}))
        << "the hub came with the request";
  }

  testing_support::TempDir dir_;
  std::vector<fs::path> games_;
  testing_support::FileMailer mailer_;
  std::vector<ParcelHandler*> parcels_;  // board by board, when parcels are taken
  std::string coordinatorKey_;
  door::DoorLog log_{dir_.path() / "BALLGAME.LOG"};
  int64_t now_ = 1798891763;
};

TEST_F(CoordinatedLeague, EveryBoardGetsEveryBoardsStandingsThroughTheHubs) {
  BuildLeague();
  for (size_t k = 0; k < games_.size(); ++k) {
    ExchangeResult sent = Send(k);
    ASSERT_TRUE(sent.ok) << sent.line;
  }
  ExchangeResult again = Send(3);
  EXPECT_EQ(again.line.substr(again.line.find(", for ")), ", for 1:1/2")
      << "a board sends once, to its hub";
  const int sessions = Settle();
  EXPECT_LE(sessions, 5) << "one session a hop: board, hub, coordinator, hub, board";
  for (size_t k = 0; k < games_.size(); ++k) {
    EXPECT_EQ(Table(k), AllBut(k, {0, 1, 2, 3, 4, 5, 6})) << kBoards[k].address;
    EXPECT_TRUE(Bad(k).empty()) << kBoards[k].address;
  }
  // The World league screen's boards: the node list's, under its names.
  InterBbsConfig config = Config(3);
  std::vector<WorldBoard> ranked =
      RankBoards(config, ReadLeagueStore(games_[3]).store,
                 WorldBoard{"Own", true, config.address, 0, 1, 1, 0});
  ASSERT_EQ(ranked.size(), 7u);
  EXPECT_EQ(ranked[0].name, "Late Night BBS");
  EXPECT_EQ(ranked[0].wins, 49);
}

TEST_F(CoordinatedLeague, AForgedPacketPassedThroughAHubIsRefusedThere) {
  BuildLeague();
  // Night Owl (1:1/5) writes standings in Byte Street's name (1:1/4),
  // signed with its own key, and mails them to their hub.
  StandingsPacket forged = PacketAs(3, now_ + 100);
  forged.clubs = {{"Fake Champion", 999, 0}};
  WriteFileBytes(games_[1] / "in" / "forged.lgs",
                 EncodeSignedPacket(forged, SigningKey::LoadOrMake(games_[4])));
  ExchangeResult r = Receive(1);
  EXPECT_TRUE(r.ok);
  ASSERT_EQ(Bad(1), std::vector<std::string>{"forged.lgs"});
  EXPECT_NE(r.problems.at(0).find("its signature is not 1:1/4's: forged, or changed on the way"),
            std::string::npos)
      << r.problems.at(0);
  EXPECT_EQ(Settle(), 0) << "nothing passed on";
  for (size_t k = 0; k < games_.size(); ++k) EXPECT_TRUE(Table(k).empty()) << k;
}

TEST_F(CoordinatedLeague, ARemovedBoardIsToldAndLeavesEveryTable) {
  BuildLeague();
  for (size_t k = 0; k < games_.size(); ++k) Send(k);
  Settle();
  ExchangeResult removed = Admin({"remove", "1:1/5"});
  ASSERT_TRUE(removed.ok) << removed.line;
  Settle();
  for (size_t k = 0; k < games_.size(); ++k) {
    if (k == 4) continue;
    EXPECT_EQ(Table(k), AllBut(k, {0, 1, 2, 3, 5, 6})) << kBoards[k].address;
  }
  ExchangeResult told = Send(4);
  EXPECT_FALSE(told.ok);
  EXPECT_EQ(told.line, "league send: this board was removed from the league by its coordinator "
                       "(node list version 7): nothing sent");
  // A packet it still had on the way is refused with the reason.
  fs::copy(games_[4] / kNodeListFile, dir_.path() / "saved.nod");
  StandingsPacket late = PacketAs(4, now_ + 50);
  WriteFileBytes(games_[1] / "in" / "late.lgs",
                 EncodeSignedPacket(late, SigningKey::LoadOrMake(games_[4])));
  ExchangeResult r = Receive(1);
  EXPECT_NE(r.problems.at(0).find("which the coordinator removed from the league"),
            std::string::npos);
}

// Night Owl (1:1/5) is removed and added again with its files as they
// were: every board dropped its standings, so its first night back must
// carry them whole, through the hub, to every board at once.
TEST_F(CoordinatedLeague, AReAddedBoardIsInEveryTableAfterOneNight) {
  BuildLeague();
  for (size_t k = 0; k < games_.size(); ++k) Send(k);
  Settle();
  ASSERT_TRUE(Admin({"remove", "1:1/5"}).ok);
  Settle();
  ExchangeResult back = Admin({"add", "1:1/5", "Night", "Owl", "BBS", "via", "1:1/2", "key",
                               Key(4)});
  ASSERT_TRUE(back.ok) << back.line;
  Settle();
  now_ += 86400;
  for (size_t k = 0; k < games_.size(); ++k) Send(k);
  Settle();
  for (size_t k = 0; k < games_.size(); ++k) {
    EXPECT_EQ(Table(k), AllBut(k, {0, 1, 2, 3, 4, 5, 6})) << kBoards[k].address;
  }
}

// Third Base (1:1/6) sent with its clock far ahead, then was set up anew:
// a new key, no send counter, no table, no node list. The coordinator adds
// it again with its new key; it is taken at once though its numbers are
// far below the ones it sent before.
TEST_F(CoordinatedLeague, AReinstalledBoardIsTakenAgainOnceTheCoordinatorAddsItAfresh) {
  BuildLeague();
  for (size_t k = 0; k < games_.size(); ++k) Send(k);
  now_ += 365 * 86400;
  Send(5);
  Settle();
  now_ -= 365 * 86400;
  for (const char* file : {kLeagueKeyFile, kSendCounterFile, kLeagueFile, kNodeListFile}) {
    fs::remove(games_[5] / file);
  }
  fs::remove(games_[5] / records::kTeamsFile);
  fs::remove(games_[5] / records::kUserFile);
  testing_support::WriteClubs(games_[5], {{"Fresh Start", 3, 0}});
  ExchangeResult again = Admin({"add", "1:1/6", "Third", "Base", "via", "1:1/3", "key", Key(5)});
  ASSERT_TRUE(again.ok) << again.line;
  EXPECT_EQ(again.line.substr(0, 53), "league admin: took 1:1/6 afresh, epoch 2, its new key");
  Settle();
  ExchangeResult sent = Send(5);
  ASSERT_TRUE(sent.ok) << sent.line;
  Settle();
  for (size_t k = 0; k < games_.size(); ++k) {
    if (k == 5) continue;
    LeagueStore store = ReadLeagueStore(games_[k]).store;
    const BoardStandings* it = store.Find(FtnAddress{1, 1, 6});
    ASSERT_NE(it, nullptr) << k;
    EXPECT_EQ(it->epoch, 2);
    ASSERT_EQ(it->clubs.size(), 1u) << kBoards[k].address;
    EXPECT_EQ(it->clubs[0].owner, "Fresh Start");
  }
}

TEST_F(CoordinatedLeague, AfterAWholeSendOnlyTheChangedClubsGoAndABoardWithoutThemAsks) {
  BuildLeague();
  for (size_t k = 0; k < games_.size(); ++k) Send(k);
  Settle();
  // Byte Street's second caller wins a game.
  testing_support::WriteClubs(games_[3], {{"Caller 4-1", 4, 1}, {"Caller 4-2", 5, 1},
                                          {"Caller 4-3", 4, 1}, {"Caller 4-4", 4, 1}});
  ExchangeResult sent = Send(3);
  EXPECT_EQ(sent.line.substr(sent.line.find(", ") + 2), "1 changed clubs of 4, for 1:1/2");
  Settle();
  for (size_t k = 0; k < games_.size(); ++k) {
    if (k == 3) continue;
    LeagueStore store = ReadLeagueStore(games_[k]).store;
    const BoardStandings* board = store.Find(FtnAddress{1, 1, 4});
    ASSERT_TRUE(board) << k;
    ASSERT_EQ(board->clubs.size(), 4u);
    EXPECT_EQ(board->clubs[1].wins, 5) << kBoards[k].address;
  }

  // Third Base lost its table: the next changes cannot be merged there, so
  // it asks Byte Street for a whole send, and gets one.
  fs::remove(games_[5] / kLeagueFile);
  testing_support::WriteClubs(games_[3], {{"Caller 4-1", 5, 1}, {"Caller 4-2", 5, 1},
                                          {"Caller 4-3", 4, 1}, {"Caller 4-4", 4, 1}});
  Send(3);
  Settle();
  EXPECT_TRUE(fs::exists(games_[3] / kWholeAskedFile));
  ExchangeResult whole = Send(3);
  EXPECT_EQ(whole.line.substr(whole.line.find(", ") + 2), "4 clubs, for 1:1/2")
      << "the ask makes the next send whole";
  Settle();
  EXPECT_FALSE(fs::exists(games_[3] / kWholeAskedFile));
  LeagueStore third = ReadLeagueStore(games_[5]).store;
  const BoardStandings* b = third.Find(FtnAddress{1, 1, 4});
  EXPECT_TRUE(b && b->clubs.size() == 4 && b->clubs[0].wins == 5);
}

TEST_F(CoordinatedLeague, ANewerWholeSendReplacesOneStillWaitingInTheOutbound) {
  BuildLeague();
  fs::remove(games_[3] / kSentSnapshotFile);
  Send(3);
  fs::remove(games_[3] / kSentSnapshotFile);
  Send(3);
  fs::remove(games_[3] / kSentSnapshotFile);
  ExchangeResult last = Send(3);
  std::vector<std::string> waiting;
  for (const auto& e : fs::directory_iterator(games_[3] / "out")) {
    const std::string name = e.path().filename();
    if (name.starts_with("lg") && e.path().extension() == ".lgs") waiting.push_back(name);
  }
  ASSERT_EQ(waiting.size(), 1u) << "a board off line for a month gets one, not thirty";
  const std::string sequence = last.line.substr(22, last.line.find(',') - 22);
  EXPECT_EQ(waiting[0].substr(0, 2 + sequence.size()), "lg" + sequence);
  const std::string flo = FileBytes(games_[3] / "out" / "00010002.flo");
  size_t standings = 0;
  for (size_t at = flo.find("/lg"); at != std::string::npos; at = flo.find("/lg", at + 1)) {
    ++standings;
  }
  EXPECT_EQ(standings, 1u) << flo;
}

// Night Owl (1:1/5) asks to join in Byte Street's name (1:1/4) with its
// own key; the coordinator's sysop then runs the add its log used to
// suggest, without a key.
TEST_F(CoordinatedLeague, AForgedJoinRequestNeverTakesAListedBoardsKey) {
  BuildLeague();
  SigningKey attacker = SigningKey::LoadOrMake(games_[4]);
  WriteFileBytes(games_[1] / "in" / "forged.lgs",
                 EncodeJoinRequest({"QZ World League", {1, 1, 4}, "Byte Street BBS",
                                    FtnAddress{1, 1, 2}, attacker.Public(), now_},
                                   attacker));
  Receive(1);
  Settle();
  EXPECT_TRUE(Bad(4).empty()) << "passed up the tree, not to the hub's other boards";
  ExchangeResult listed = Admin({"list"});
  EXPECT_NE(listed.line.find("asks to join: 1:1/4  Byte Street BBS  via 1:1/2  key " +
                             KeyShown(attacker.Public()) + "  (" + IsoTime(now_) +
                             ")  (listed with another key)"),
            std::string::npos)
      << listed.line;
  ExchangeResult added = Admin({"add", "1:1/4", "Byte", "Street", "BBS", "via", "1:1/2"});
  ASSERT_TRUE(added.ok) << added.line;
  EXPECT_NE(added.line.find("afresh, epoch 2, its key kept"), std::string::npos) << added.line;
  Settle();
  EXPECT_EQ(Config(3).nodeList->Find({1, 1, 4})->key.Text(), Key(3));
  EXPECT_EQ(Admin({"list"}).line.find("asks to join"), std::string::npos) << "answered";

  // The real board's sends still go; the attacker's in its name do not.
  ExchangeResult sent = Send(3);
  ASSERT_TRUE(sent.ok) << sent.line;
  StandingsPacket forged = PacketAs(3, now_ + 1000000);
  forged.epoch = 2;
  forged.clubs = {{"Fake Champion", 999, 0}};
  WriteFileBytes(games_[1] / "in" / "forged2.lgs", EncodeSignedPacket(forged, attacker));
  Settle();
  EXPECT_EQ(Bad(1), std::vector<std::string>{"forged2.lgs"});
  for (size_t k = 0; k < games_.size(); ++k) {
    if (k != 3) {
      EXPECT_EQ(Table(k), AllBut(k, {3})) << kBoards[k].address;
    }
  }
}

TEST_F(CoordinatedLeague, AnAddressAskedForWithTwoKeysIsAddedOnlyWithTheOneGiven) {
  BuildLeague();
  const FtnAddress eighth{1, 1, 8};
  WriteFileBytes(games_[0] / "in" / "a.lgs", JoinAs(eighth, std::nullopt, 1));
  WriteFileBytes(games_[0] / "in" / "b.lgs", JoinAs(eighth, std::nullopt, 2));
  ExchangeResult taken = Receive(0);
  ASSERT_TRUE(taken.ok) << taken.line;
  ASSERT_EQ(taken.problems.size(), 2u);
  const std::string whole = JoinAs(eighth, std::nullopt, 1);
  const std::string first = whole.substr(whole.find("key: ") + 5, 64);
  EXPECT_NE(taken.problems[0].find("add it with ballgame --league-admin add 1:1/8 Board 1 key " +
                                   first),
            std::string::npos)
      << taken.problems[0];
  EXPECT_NE(taken.problems[0].find("(fingerprint " + Fingerprint(*ParsePublicKey(first)) + ")"),
            std::string::npos);

  ExchangeResult refused = Admin({"add", "1:1/8", "Eighth"});
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.line.find("carry 2 different keys; " + KeyShown(*ParsePublicKey(first))),
            std::string::npos)
      << refused.line;
  EXPECT_FALSE(Config(0).nodeList->Find(eighth));
  ASSERT_TRUE(Admin({"add", "1:1/8", "Eighth", "key", first}).ok);
  EXPECT_EQ(Config(0).nodeList->Find(eighth)->key.Text(), first);
  EXPECT_EQ(Admin({"list"}).line.find("asks to join"), std::string::npos);
  WriteFileBytes(games_[0] / "in" / "again.lgs", JoinAs(eighth, std::nullopt, 1));
  EXPECT_EQ(Receive(0).received.duplicates, 1u) << "listed with this key already";
  EXPECT_EQ(Admin({"list"}).line.find("asks to join"), std::string::npos);
}

// 1,001 join requests through one hub, then 5,000 straight to the
// coordinator: every board goes on taking standings, the coordinator's
// sysop can still list and remove, and LEAGUE.REQ stays within its bounds,
// with room for an honest board of another hub.
TEST_F(CoordinatedLeague, AFloodOfJoinRequestsNeverStopsTheCoordinator) {
  BuildLeague();
  for (size_t k = 0; k < games_.size(); ++k) Send(k);
  Flood(1, 0, 1001, FtnAddress{1, 1, 2});
  Settle();
  for (size_t k = 0; k < games_.size(); ++k) {
    EXPECT_EQ(Table(k), AllBut(k, {0, 1, 2, 3, 4, 5, 6})) << kBoards[k].address;
  }
  EXPECT_EQ(LoadJoinRequests(games_[1], now_).requests.size(), kJoinRequestsPerLink)
      << "the hub passes on its share and no more";
  EXPECT_EQ(Bad(1).size(), 1001 - kJoinRequestsPerLink);
  EXPECT_EQ(LoadJoinRequests(games_[0], now_).requests.size(), kJoinRequestsPerLink);

  Flood(0, 1001, 5000, std::nullopt);
  WriteFileBytes(games_[2] / "in" / "honest.lgs", JoinAs({1, 1, 8}, FtnAddress{1, 1, 3}, 9999));
  testing_support::WriteClubs(games_[3], {{"Caller 4-1", 9, 1}});
  fs::remove(games_[3] / kSentSnapshotFile);
  ASSERT_TRUE(Send(3).ok);
  Settle();
  LeagueStore table = ReadLeagueStore(games_[0]).store;
  const BoardStandings* byte = table.Find(FtnAddress{1, 1, 4});
  ASSERT_TRUE(byte);
  EXPECT_EQ(byte->clubs.at(0).wins, 9);
  HeldJoinRequests held = LoadJoinRequests(games_[0], now_);
  EXPECT_TRUE(held.note.empty()) << held.note;
  EXPECT_EQ(held.requests.size(), 2 * kJoinRequestsPerLink + 1);
  EXPECT_EQ(RequestsFor(held, {1, 1, 8}).size(), 1u) << "another hub's share stays open";
  EXPECT_LE(fs::file_size(games_[0] / kJoinRequestsFile), kMaxJoinRequestsFileBytes);

  ExchangeResult listed = Admin({"list"});
  ASSERT_TRUE(listed.ok) << listed.line;
  EXPECT_NE(listed.line.find("asks to join: 1:1/8  Board 9999  via 1:1/3"), std::string::npos);
  ExchangeResult removed = Admin({"remove", "1:1/5"});
  EXPECT_TRUE(removed.ok) << removed.line;
}

// A join request that reaches a hub before the hub itself is listed waits
// in its inbound, as many as a hub would pass on in all, and goes on once
// the hub is in the node list.
TEST_F(CoordinatedLeague, AJoinRequestWaitsAtAHubNotYetListed) {
  Flood(2, 0, kMaxJoinRequests + 1, FtnAddress{1, 1, 3});
  ExchangeResult flooded = Receive(2);
  EXPECT_NE(flooded.line.find(std::to_string(kMaxJoinRequests) + " held in the inbound"),
            std::string::npos)
      << flooded.line;
  ASSERT_EQ(Bad(2).size(), 1u);
  for (const auto& e : fs::directory_iterator(games_[2] / "in")) {
    if (e.path().filename().string().starts_with("flood")) fs::remove(e.path());
  }

  WriteFileBytes(games_[2] / "in" / "honest.lgs", JoinAs({1, 1, 8}, FtnAddress{1, 1, 3}, 9999));
  ExchangeResult waits = Receive(2);
  EXPECT_NE(waits.line.find("1 held in the inbound"), std::string::npos) << waits.line;
  EXPECT_TRUE(fs::exists(games_[2] / "in" / "honest.lgs"));
  ASSERT_TRUE(Admin({"add", "1:1/3", "West", "Hub", "key", Key(2)}).ok);
  Settle();
  EXPECT_FALSE(fs::exists(games_[2] / "in" / "honest.lgs"));
  ExchangeResult listed = Admin({"list"});
  EXPECT_NE(listed.line.find("asks to join: 1:1/8  Board 9999  via 1:1/3"), std::string::npos)
      << listed.line;
  EXPECT_EQ(Bad(2).size(), 1u) << "nothing more refused";
}

TEST_F(CoordinatedLeague, ADamagedJoinRequestsFileIsMovedAsideNeverStopsAReceiveOrTheAdmin) {
  BuildLeague();
  WriteFileBytes(games_[0] / kJoinRequestsFile, "ballgame join requests 1\nrequests: 5\n");
  ExchangeResult listed = Admin({"list"});
  EXPECT_TRUE(listed.ok) << listed.line;
  ASSERT_EQ(listed.problems.size(), 1u);
  EXPECT_NE(listed.problems[0].find("moved aside to LEAGUE.REQ.BAD"), std::string::npos);
  EXPECT_TRUE(fs::exists(games_[0] / kDamagedJoinRequestsFile));

  WriteFileBytes(games_[0] / kJoinRequestsFile, std::string(300000, 'x'));
  WriteFileBytes(games_[0] / "in" / "a.lgs", JoinAs({1, 1, 8}, std::nullopt, 1));
  Send(3);
  Settle();
  EXPECT_EQ(Table(0), AllBut(0, {3}));
  EXPECT_EQ(RequestsFor(LoadJoinRequests(games_[0], now_), {1, 1, 8}).size(), 1u);
}

// Byte Street lost LEAGUE.NOD, then had an old copy put in its place, then
// was set up anew without its mark: the lists the coordinator signed
// before are offered to it each time, and never taken.
TEST_F(CoordinatedLeague, ANodeListNeverGoesBackWhateverLeagueNodHolds) {
  BuildLeague();
  const std::string old = FileBytes(games_[3] / kNodeListFile);
  ASSERT_TRUE(Admin({"remove", "1:1/5"}).ok);
  Settle();
  ASSERT_EQ(Config(3).nodeList->version, 7);
  auto refusal = [&](const std::string& bytes) {
    fs::remove_all(games_[3] / "in" / "bad");
    WriteFileBytes(games_[3] / "in" / "old.lgs", bytes);
    ExchangeResult r = Receive(3);
    EXPECT_TRUE(r.ok) << r.line;
    EXPECT_EQ(Bad(3), std::vector<std::string>{"old.lgs"});
    return r.problems.empty() ? std::string() : r.problems[0];
  };

  fs::remove(games_[3] / kNodeListFile);
  EXPECT_NE(refusal(old).find("node list version 6 is not above version 7, the highest this "
                              "board ever took (LEAGUE.MRK)"),
            std::string::npos);
  EXPECT_FALSE(Config(3).nodeList);
  WriteFileBytes(games_[3] / kNodeListFile, old);
  EXPECT_FALSE(Config(3).nodeList) << "an old copy of LEAGUE.NOD is no list";

  fs::remove(games_[3] / kNodeListFile);
  fs::remove(games_[3] / kNodeListMarkFile);
  now_ += 31 * 86400;
  EXPECT_NE(refusal(old).find("node list version 6 was signed 31 days ago, and a board with no "
                              "LEAGUE.MRK takes none older than 30 days"),
            std::string::npos);
  NodeList far = *Config(0).nodeList;
  far.version = kMaxNodeListVersion + 1;
  EXPECT_NE(refusal(EncodeNodeList(far, SigningKey::LoadOrMake(games_[0]))).find("version"),
            std::string::npos);

  // The coordinator's weekly list, signed anew, is taken.
  ExchangeResult renewed = Admin({"renew"});
  ASSERT_TRUE(renewed.ok) << renewed.line;
  EXPECT_EQ(renewed.line.substr(0, 53), "league admin: signed the node list anew; node list ve");
  Settle();
  ASSERT_TRUE(Config(3).nodeList);
  EXPECT_EQ(Config(3).nodeList->version, 8);
  EXPECT_FALSE(Config(3).nodeList->Find({1, 1, 5}));
}

// The coordinator lost LEAGUE.NOD but kept its mark: it makes no new league
// over it, and once an older backup is back its next version is above the
// mark, so every board takes it.
TEST_F(CoordinatedLeague, ACoordinatorWithoutItsNodeListMakesNoNewOne) {
  BuildLeague();
  const std::string saved = FileBytes(games_[0] / kNodeListFile);
  ASSERT_TRUE(Admin({"epoch", "1:1/4"}).ok);
  fs::remove(games_[0] / kNodeListFile);
  ExchangeResult refused = Admin({"epoch", "1:1/4"});
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.line.find("LEAGUE.NOD is missing or of another league than LEAGUE.MRK "
                              "(version 7): put the coordinator's LEAGUE.NOD back"),
            std::string::npos)
      << refused.line;
  WriteFileBytes(games_[0] / kNodeListFile, saved);
  ExchangeResult again = Admin({"epoch", "1:1/5"});
  ASSERT_TRUE(again.ok) << again.line;
  EXPECT_EQ(Config(0).nodeList->version, 8);
  Settle();
  EXPECT_EQ(Config(3).nodeList->version, 8);
  EXPECT_EQ(Config(3).nodeList->Find({1, 1, 5})->epoch, 2);
}

// The coordinator changes its key: every board takes the new one by mail
// and goes on, and a list the old key signs after it is refused.
TEST_F(CoordinatedLeague, ARekeyReachesEveryBoardAndTheOldKeySignsNoMore) {
  BuildLeague();
  const SigningKey old = SigningKey::LoadOrMake(games_[0]);
  ExchangeResult early = Admin({"rekey"});
  EXPECT_FALSE(early.ok);
  EXPECT_NE(early.line.find("run a door that knows no key change, as their mail shows (no door "
                            "notice of theirs came, or an older one): 1:1/2, 1:1/3, 1:1/4, "
                            "1:1/5, 1:1/6, 1:1/7."),
            std::string::npos)
      << early.line;
  for (size_t k = 0; k < games_.size(); ++k) Send(k);
  Settle();
  ExchangeResult rekeyed = Admin({"rekey"});
  ASSERT_TRUE(rekeyed.ok) << rekeyed.line;
  const std::string fresh = Key(0);
  EXPECT_NE(fresh, coordinatorKey_);
  EXPECT_NE(rekeyed.line.find("coordinator = 1:1/1 " + fresh), std::string::npos);
  EXPECT_FALSE(fs::exists(games_[0] / kRekeyFolder));
  Settle();
  for (size_t k = 1; k < games_.size(); ++k) {
    InterBbsConfig config = Config(k);
    ASSERT_TRUE(config.nodeList) << kBoards[k].address;
    EXPECT_EQ(config.nodeList->version, 7);
    EXPECT_EQ(CurrentCoordinatorKey(&*config.nodeList, config.coordinatorKey).Text(), fresh);
  }
  EXPECT_NE(FileBytes(dir_.path() / "BALLGAME.LOG")
                .find("the coordinator's key changed to " + fresh + " (fingerprint "),
            std::string::npos);

  // Every board goes on: the coordinator's own standings, signed with its
  // new key, and a board's new ones reach every board.
  testing_support::WriteClubs(games_[3], {{"Caller 4-1", 9, 1}});
  fs::remove(games_[3] / kSentSnapshotFile);
  ASSERT_TRUE(Send(3).ok);
  ASSERT_TRUE(Send(0).ok);
  Settle();
  for (size_t k = 0; k < games_.size(); ++k) {
    if (k == 3) continue;
    LeagueStore store = ReadLeagueStore(games_[k]).store;
    const BoardStandings* byte = store.Find(FtnAddress{1, 1, 4});
    ASSERT_TRUE(byte) << kBoards[k].address;
    EXPECT_EQ(byte->clubs.at(0).wins, 9) << kBoards[k].address;
    if (k != 0) {
      EXPECT_TRUE(store.Find(FtnAddress{1, 1, 1})) << kBoards[k].address;
    }
  }

  // The old key, leaked, signs a list without Night Owl; or signs a
  // change to a key of the thief's own, which signs the list.
  NodeList forged = *Config(0).nodeList;
  forged.version = 100;
  forged.keyChanges.clear();
  forged.nodes.erase(forged.nodes.begin() + 4);
  forged.Find({1, 1, 1})->key = old.Public();
  const SigningKey thief = SigningKey::FromSeed({7});
  NodeList forked = forged;
  forked.keyChanges = {SignKeyChange(old, thief.Public(), forged.leagueId, now_)};
  const struct {
    std::string bytes;
    const char* why;
  } kForged[] = {
      {EncodeNodeList(forged, old), "a node list not signed by the coordinator's key"},
      {EncodeNodeList(forked, thief), "its chain of the coordinator's key changes does not pass "
                                      "through the key"},
  };
  for (const auto& f : kForged) {
    for (size_t k : {1, 6}) {
      fs::remove_all(games_[k] / "in" / "bad");
      WriteFileBytes(games_[k] / "in" / "old.lgs", f.bytes);
      ExchangeResult r = Receive(k);
      EXPECT_EQ(Bad(k), std::vector<std::string>{"old.lgs"}) << kBoards[k].address;
      ASSERT_FALSE(r.problems.empty());
      EXPECT_NE(r.problems[0].find(f.why), std::string::npos) << r.problems[0];
      EXPECT_EQ(Config(k).nodeList->version, 7);
    }
  }

  // A board whose sysop puts the new key in its coordinator line goes on.
  coordinatorKey_ = fresh;
  WriteConfig(5);
  ASSERT_TRUE(Admin({"epoch", "1:1/4"}).ok);
  Settle();
  EXPECT_EQ(Config(5).nodeList->version, 8);
}

// The coordinator lost its key: once every coordinator line names its new
// one, the old league's lists are set aside and the new league's taken.
TEST_F(CoordinatedLeague, AfterALostCoordinatorKeyTheNewLinesKeyStartsANewLeague) {
  BuildLeague();
  const std::string oldId = Config(3).nodeList->leagueId;
  for (const char* file : {kLeagueKeyFile, kNodeListFile, kNodeListMarkFile}) {
    fs::remove(games_[0] / file);
  }
  coordinatorKey_ = Key(0);
  for (size_t k = 0; k < games_.size(); ++k) WriteConfig(k);
  EXPECT_FALSE(Config(3).nodeList) << "the old league's list set aside";
  ASSERT_TRUE(Admin({"add", "1:1/2", "East", "Hub", "key", Key(1)}).ok);
  ASSERT_TRUE(Admin({"add", "1:1/4", "Byte", "Street", "BBS", "via", "1:1/2", "key", Key(3)}).ok);
  Settle();
  ASSERT_TRUE(Config(3).nodeList);
  EXPECT_NE(Config(3).nodeList->leagueId, oldId);
  ExchangeResult sent = Send(3);
  EXPECT_TRUE(sent.ok) << sent.line;
}

// A coordinator whose list is a week old signs it anew in its nightly
// sync, so a board that missed a list, or one set up anew, catches up.
TEST_F(CoordinatedLeague, TheNightlySyncSignsAWeekOldListAnew) {
  now_ = ::time(nullptr) - 8 * 86400;
  BuildLeague();
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(RunLeagueCommand(LeagueCommand::kSync, games_[0], out, err), 0);
  std::fclose(out);
  std::fclose(err);
  EXPECT_EQ(Config(0).nodeList->version, 7);
  EXPECT_GE(Config(0).nodeList->time, now_ + 8 * 86400 - 60);
  out = std::tmpfile();
  err = std::tmpfile();
  EXPECT_EQ(RunLeagueCommand(LeagueCommand::kSync, games_[0], out, err), 0);
  std::fclose(out);
  std::fclose(err);
  EXPECT_EQ(Config(0).nodeList->version, 7) << "once a week, not every night";
}

TEST(NodeListTree, PassesMailAlongTheTreeNeverBackTowardsItsOrigin) {
  NodeList list;
  list.coordinator = {1, 1, 1};
  auto node = [](int n, int hub) {
    NodeEntry e;
    e.address = {1, 1, n};
    if (hub) e.hub = FtnAddress{1, 1, hub};
    return e;
  };
  list.nodes = {node(1, 0), node(2, 0), node(3, 0), node(4, 2), node(5, 2), node(6, 3)};
  auto to = [&](int self, int origin) {
    std::string text;
    for (const FtnAddress& a : list.ForwardTo({1, 1, self}, {1, 1, origin})) {
      text += std::to_string(a.node);
    }
    return text;
  };
  EXPECT_EQ(to(4, 4), "2") << "a board sends to its hub";
  EXPECT_EQ(to(2, 4), "15") << "its hub to its other board and its own hub";
  EXPECT_EQ(to(1, 4), "3") << "the coordinator down the other hubs";
  EXPECT_EQ(to(3, 4), "6");
  EXPECT_EQ(to(6, 4), "");
  EXPECT_EQ(to(1, 1), "23");
  EXPECT_EQ(to(2, 1), "45");
  EXPECT_EQ(to(2, 9), "1") << "a board the list does not name: up towards the coordinator";
  EXPECT_EQ(list.TreeFault(), "");
  list.nodes[1].hub = FtnAddress{1, 1, 4};
  EXPECT_NE(list.TreeFault().find("loop"), std::string::npos);
}

}  // namespace
}  // namespace interbbs

namespace interbbs {
namespace {

// The parcels one board was offered, each taken once.
class NotedParcels final : public ParcelHandler {
 public:
  std::vector<Parcel> Outgoing(const InterBbsConfig&, bool, int64_t, int64_t) override {
    return {};
  }
  void Sent(const Parcel&) override {}
  ParcelTaking Take(const InterBbsConfig&, const Parcel& parcel) override {
    for (const Parcel& seen : taken) {
      if (seen.from == parcel.from && seen.serial == parcel.serial) {
        return {ParcelTaking::kDuplicate, "noted before"};
      }
    }
    taken.push_back(parcel);
    return {ParcelTaking::kTaken, "noted"};
  }
  std::vector<Parcel> taken;
};

// A result from Byte Street (under the east hub) for Third Base (under the
// west hub) goes up and down the tree to Third Base alone, signed by Byte
// Street; rosters reach every board; the same result in Byte Street's name
// signed by Night Owl is refused at the first hub and goes no further.
TEST_F(CoordinatedLeague, ParcelsAreRoutedThroughTheHubsAndTakenOnlyWithTheirOriginsSignature) {
  BuildLeague();
  std::vector<NotedParcels> noted(games_.size());
  for (NotedParcels& n : noted) parcels_.push_back(&n);
  Parcel result;
  result.kind = ParcelKind::kResult;
  result.to = FtnAddress{1, 1, 6};
  result.serial = 17;
  result.time = now_;
  result.payload = "ballgame result 1\nid: 17\n";
  SendParcel(games_[3], Config(3), result, std::chrono::milliseconds(0));
  Parcel rosters;
  rosters.serial = 3;
  rosters.time = now_;
  rosters.payload = "rosters: whole\n";
  SendParcel(games_[4], Config(4), rosters, std::chrono::milliseconds(0));
  Settle();
  for (size_t k = 0; k < games_.size(); ++k) {
    SCOPED_TRACE(kBoards[k].address);
    std::vector<std::string> seen;
    for (const Parcel& p : noted[k].taken) seen.push_back(p.from.Text() + " " + p.payload);
    std::vector<std::string> expected;
    if (k == 5) expected.push_back("1:1/4 ballgame result 1\nid: 17\n");
    if (k != 4) expected.push_back("1:1/5 rosters: whole\n");
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(Bad(k).empty());
  }

  // The forgery, mailed to the east hub.
  const size_t before = noted[5].taken.size();
  Parcel forged = result;
  forged.league = "QZ World League";
  forged.leagueId = Config(4).nodeList->leagueId;
  forged.from = {1, 1, 4};
  forged.serial = 18;
  WriteFileBytes(games_[1] / "in" / "forged.lgs",
                 EncodeParcel(forged, &static_cast<const SigningKey&>(
                                          SigningKey::LoadOrMake(games_[4]))));
  ExchangeResult r = Receive(1);
  ASSERT_EQ(Bad(1), std::vector<std::string>{"forged.lgs"});
  EXPECT_NE(r.problems.at(0).find("whose signature is not 1:1/4's"), std::string::npos)
      << r.problems.at(0);
  EXPECT_EQ(Settle(), 0) << "nothing passed on";
  EXPECT_EQ(noted[5].taken.size(), before);

  // Unsigned in a league with a coordinator: refused too.
  WriteFileBytes(games_[5] / "in" / "unsigned.lgs", EncodeParcel(forged, nullptr));
  r = Receive(5);
  EXPECT_EQ(Bad(5), std::vector<std::string>{"unsigned.lgs"});
  EXPECT_EQ(noted[5].taken.size(), before);
}

}  // namespace
}  // namespace interbbs

// The league exchange on disk: packets taken from the inbound into
// LEAGUE.DAT or refused into bad/, whatever their order, and sends that put
// a packet and its attach entry into the outbound.
#include "interbbs/league_exchange.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "club/club_files.h"
#include "door/door_log.h"
#include "interbbs/league_command.h"
#include "interbbs/league_store.h"
#include "interbbs/league_store_text.h"
#include "interbbs/send_counter.h"
#include "interbbs/standings_packet.h"
#include "records/journal.h"
#include "tests/league/league_files.h"
#include "tests/support/child.h"
#include "tests/support/lock_waiters.h"
#include "tests/support/temp_dir.h"

namespace interbbs {
namespace {

namespace fs = std::filesystem;
using testing_support::FileBytes;
using testing_support::WriteFileBytes;

constexpr const char* kConfig =
    "board = Byte Street BBS\n"
    "address = 1:234/5\n"
    "league = QZ World League\n"
    "outbound = out\n"
    "inbound = in\n"
    "peer = 1:234/6 Night Owl BBS\n"
    "peer = 1:234/7 Third Base\n";

// The name of this board's packet of `sequence` for the peer 1:234/node.
std::string Sent(int64_t sequence, int node) {
  return "lg" + std::to_string(sequence) + "-1-1.234.5-1.234." + std::to_string(node) + "-" +
         LeagueTag("QZ World League") + ".lgs";
}

// The sender is the first peer of kConfig and the receiver is this board, so the packet is taken
// as it stands when its sequence is above the stored one. Tests spoil one field at a time, and
// wins marks which packet a table came from.
StandingsPacket FromNightOwl(int64_t sequence, int16_t wins = 12) {
  StandingsPacket p;
  p.league = "QZ World League";
  p.from = {1, 234, 6};
  p.to = {1, 234, 5};
  p.board = "Night Owl BBS";
  p.sequence = sequence;
  p.time = 1766554800;
  p.clubs = {{"Owl Owner", wins, 3, 310, 85, 14, 6, 40}};
  return p;
}

class Exchange : public ::testing::Test {
 protected:
  Exchange() : game_(dir_.path() / "game"), inbound_(game_ / "in"), outbound_(game_ / "out") {
    // The game directory is the parent of in/, so this call makes both, and it has to come before
    // the config is written.
    fs::create_directories(inbound_);
    WriteFileBytes(game_ / kInterBbsConfigFile, kConfig);
    config_ = *ReadInterBbsConfig(game_).config;
  }

  void Arrive(const std::string& name, const std::string& bytes) {
    WriteFileBytes(inbound_ / name, bytes);
  }
  void Arrive(const std::string& name, const StandingsPacket& p) { Arrive(name, EncodePacket(p)); }

  ExchangeResult Receive() { return ReceiveStandings(game_, config_, log_); }
  LeagueStore Store() { return ReadLeagueStore(game_).store; }
  // The whole table as text: every board and club, whatever numbers its
  // board files got.
  std::string Table() {
    LeagueStore store = Store();
    LeagueText text{store.sentSequence, {}};
    for (const BoardEntry& b : store.boards) text.boards.push_back(*store.Find(b.address));
    return EncodeLeagueText(text);
  }
  // The clubs of the table's first board.
  static std::vector<ClubStanding> FirstClubs(LeagueStore store) {
    return store.Find(store.boards.at(0).address)->clubs;
  }
  std::string Log() { return FileBytes(game_ / "BALLGAME.LOG"); }
  std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& e : fs::directory_iterator(dir, error)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  testing_support::TempDir dir_;
  fs::path game_, inbound_, outbound_;
  InterBbsConfig config_;
  door::DoorLog log_{game_ / "BALLGAME.LOG"};
};

TEST_F(Exchange, APacketFromAPeerReplacesItsStandingsAndIsRemoved) {
  Arrive("a.lgs", FromNightOwl(5, 10));
  EXPECT_EQ(Receive().line, "league receive: 1 packet taken (1:234/6)");
  Arrive("b.LGS", FromNightOwl(6, 11));
  Arrive("netmail.pkt", "not ours");
  ExchangeResult r = Receive();
  EXPECT_TRUE(r.ok);
  LeagueStore store = Store();
  ASSERT_EQ(store.boards.size(), 1u);
  EXPECT_EQ(store.boards[0].board, "Night Owl BBS");
  EXPECT_EQ(store.boards[0].sequence, 6);
  EXPECT_EQ(store.boards[0].time, 1766554800);
  EXPECT_EQ(FirstClubs(std::move(store)), FromNightOwl(6, 11).clubs);
  EXPECT_EQ(Names(inbound_), std::vector<std::string>{"netmail.pkt"})
      << "taken packets go, other mail stays";
  EXPECT_NE(Log().find("league receive: took b.LGS from 1:234/6, sequence 6, 1 clubs"),
            std::string::npos);
}

TEST_F(Exchange, BadPacketsAreRefusedLoggedAndMovedToBad) {
  Arrive("first.lgs", FromNightOwl(5));
  Receive();
  const std::string table = FileBytes(game_ / kLeagueFile);

  StandingsPacket stranger = FromNightOwl(9);
  stranger.from = {1, 234, 99};
  StandingsPacket notForUs = FromNightOwl(9);
  notForUs.to = {1, 234, 7};
  std::string damaged = EncodePacket(FromNightOwl(9));
  damaged[damaged.find("Owl Owner")] = 'X';
  StandingsPacket longName = FromNightOwl(9);
  longName.clubs[0].owner = std::string(26, 'O');
  StandingsPacket controlName = FromNightOwl(9);
  controlName.clubs[0].owner = "Owl\x1b[5mOwner";
  std::string tooMany = EncodePacket(FromNightOwl(9));
  {
    std::string body = "clubs: 10001\n";
    for (int k = 0; k < 10001; ++k) body += "club: 1 0 1 1 0 0 0 C\n";
    tooMany.replace(tooMany.find("clubs: 1\n"), tooMany.find("crc32") - tooMany.find("clubs: 1\n"), body);
    tooMany = WithCrc(tooMany.substr(0, tooMany.rfind("crc32: ")));
  }
  struct Case {
    std::string name;
    std::string bytes;  // "" for the directory and the link
    const char* why;
  } cases[] = {
      {"stranger.lgs", EncodePacket(stranger), "from 1:234/99, which no peer line names"},
      {"notforus.lgs", EncodePacket(notForUs), "addressed to 1:234/7, not to this board"},
      {"damaged.lgs", damaged, "CRC mismatch"},
      {"old.lgs", EncodePacket(FromNightOwl(4)), "sequence 4 is not above 5"},
      {"toomany.lgs", tooMany, "10001"},
      {"control.lgs", EncodePacket(controlName), "control byte in the owner name"},
      {"long.lgs", EncodePacket(longName), "the owner name is longer than 25 bytes"},
      {"truncated.lgs", EncodePacket(FromNightOwl(9)).substr(0, 100), "cut short"},
      {"dir.lgs", "", "a directory"},
      {"link.lgs", "", "a symbolic link"},
  };
  for (const Case& c : cases) {
    if (c.name == "dir.lgs") {
      fs::create_directory(inbound_ / c.name);
    } else if (c.name == "link.lgs") {
      WriteFileBytes(dir_.path() / "elsewhere", EncodePacket(FromNightOwl(9)));
      fs::create_symlink(dir_.path() / "elsewhere", inbound_ / c.name);
    } else {
      Arrive(c.name, c.bytes);
    }
  }
  ExchangeResult r = Receive();
  EXPECT_TRUE(r.ok) << "refusing packets is the receive doing its work";
  EXPECT_EQ(r.line.substr(0, 49), "league receive: 0 packets taken, 10 refused and m");
  EXPECT_EQ(FileBytes(game_ / kLeagueFile), table) << "nothing else changes";
  EXPECT_EQ(Names(inbound_), std::vector<std::string>{"bad"});
  std::vector<std::string> bad = Names(inbound_ / "bad");
  EXPECT_EQ(bad.size(), std::size(cases));
  EXPECT_TRUE(fs::is_symlink(inbound_ / "bad" / "link.lgs")) << "the link moved, not its target";
  EXPECT_TRUE(fs::exists(dir_.path() / "elsewhere"));
  const std::string log = Log();
  for (const Case& c : cases) {
    std::string line = "league receive: refused " + c.name + ": ";
    size_t at = log.find(line);
    ASSERT_NE(at, std::string::npos) << c.name << "\n" << log;
    std::string logged = log.substr(at, log.find('\n', at) - at);
    EXPECT_NE(logged.find(c.why), std::string::npos) << logged;
    EXPECT_NE(logged.find("moved to bad/" + c.name), std::string::npos) << logged;
  }
}

TEST_F(Exchange, AHostileFileNameReachesTheSysopsTerminalAndTheLogEscaped) {
  const std::string name = "x\x1b]0;owned\x07\x1b[2J\xc2\x9b" "2J.lgs";
  Arrive(name, "not a packet");
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(RunLeagueCommand(LeagueCommand::kReceive, game_, out, err), 0);
  std::string told(4096, '\0');
  std::rewind(err);
  told.resize(std::fread(told.data(), 1, told.size(), err));
  std::fclose(out);
  std::fclose(err);
  const std::string shown = "x\\x1B]0;owned\\x07\\x1B[2J\\xC2\\x9B2J.lgs";
  for (const std::string& text : {told, Log()}) {
    EXPECT_NE(text.find("refused " + shown + ": "), std::string::npos) << text;
    EXPECT_NE(text.find("moved to bad/" + shown), std::string::npos) << text;
    EXPECT_EQ(text.find_first_of("\x1b\x07\x9b"), std::string::npos) << text;
  }
  EXPECT_TRUE(fs::exists(inbound_ / "bad" / name));
}

TEST_F(Exchange, ABadFolderThatIsASymbolicLinkIsNeverMovedThrough) {
  const fs::path elsewhere = dir_.path() / "elsewhere";
  fs::create_directory(elsewhere);
  fs::create_directory_symlink(elsewhere, inbound_ / "bad");
  Arrive("damaged.lgs", "not a packet");
  ExchangeResult r = Receive();
  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_TRUE(fs::exists(inbound_ / "damaged.lgs")) << "the packet stays where it came";
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_NE(r.problems[0].find("could not be moved to bad/: it is a symbolic link"),
            std::string::npos)
      << r.problems[0];
  EXPECT_NE(Log().find("could not be moved to bad/: it is a symbolic link"), std::string::npos);
}

// Where the commands write, a link is an error and its target stays as it
// was: LEAGUE.DAT, its backup and new file, an outbound packet, a .flo.
TEST_F(Exchange, NoFileIsWrittenThroughASymbolicLink) {
  Arrive("a.lgs", FromNightOwl(5, 10));
  ASSERT_TRUE(Receive().ok);
  Arrive("b.lgs", FromNightOwl(6, 11));
  ASSERT_TRUE(Receive().ok);  // a LEAGUE.BAK now
  const fs::path target = dir_.path() / "passwd";
  struct Case {
    fs::path link;
    int64_t sendAt;  // the time of a send, 0 for a receive
  } cases[] = {
      {game_ / kLeagueFile, 0},
      {game_ / kLeagueBackupFile, 0},
      {game_ / "LEAGUE.NEW", 0},
      {outbound_ / "00ea0006.flo", 1000},
      {"", 2000},      // the packet the send is about to write
      {".tmp", 3000},  // and its temporary file
  };
  for (Case c : cases) {
    if (c.link.empty() || c.link == ".tmp") {
      c.link = outbound_ / (Sent(LastSendNumber(game_) + 1, 6) + c.link.string());
    }
    SCOPED_TRACE(c.link.filename().string());
    fs::remove_all(outbound_);
    fs::create_directories(outbound_);
    WriteFileBytes(target, "root:x:0:0\n");
    fs::path kept = c.link.string() + ".kept";
    std::error_code none;
    fs::rename(c.link, kept, none);
    fs::create_symlink(target, c.link);
    ExchangeResult r;
    if (c.sendAt != 0) {
      r = SendStandings(game_, config_, log_, c.sendAt);
    } else {
      Arrive("c.lgs", FromNightOwl(7, 12));
      r = Receive();
    }
    EXPECT_FALSE(r.ok) << r.line;
    const std::string told = c.link.string() + " is a symbolic link, which the door never writes "
                             "through";
    EXPECT_NE(r.line.find(told), std::string::npos) << r.line;
    EXPECT_NE(Log().find(told), std::string::npos);
    EXPECT_EQ(FileBytes(target), "root:x:0:0\n");
    EXPECT_TRUE(fs::is_symlink(c.link));
    fs::remove(c.link);
    if (fs::exists(kept)) fs::rename(kept, c.link);
    if (c.sendAt == 0) {
      EXPECT_EQ(Store().boards.at(0).sequence, 6) << "the table stays";
    }
  }
}

TEST_F(Exchange, AnyOrderAndAnyRerunGiveTheSameTable) {
  std::vector<std::string> tables;
  for (const std::vector<int>& order : {std::vector<int>{5, 7}, {7, 5}}) {
    fs::remove(game_ / kLeagueFile);
    fs::remove_all(inbound_ / "bad");
    // Names that sort the other way round from the sequence numbers.
    for (int seq : order) {
      Arrive("p" + std::to_string(12 - seq) + ".lgs", FromNightOwl(seq, static_cast<int16_t>(seq)));
    }
    Receive();
    tables.push_back(Table());
    // A packet that comes again later is refused; the table stays.
    Arrive("again.lgs", FromNightOwl(5, 5));
    Receive();
    Receive();
    EXPECT_EQ(Table(), tables.back());
  }
  EXPECT_EQ(tables[0], tables[1]);
  EXPECT_EQ(FirstClubs(Store()).at(0).wins, 7);
}

TEST_F(Exchange, ACopyOfTheLastPacketTakenIsRemovedAsADuplicate) {
  Arrive("a.lgs", FromNightOwl(5, 10));
  Arrive("a-again.lgs", FromNightOwl(5, 10));
  EXPECT_EQ(Receive().line, "league receive: 1 packet taken (1:234/6), 1 duplicate removed");
  Arrive("a-later.lgs", FromNightOwl(5, 10));
  ExchangeResult r = Receive();
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.line, "league receive: 0 packets taken, 1 duplicate removed");
  EXPECT_EQ(Names(inbound_), std::vector<std::string>{}) << "removed, not moved to bad/";
  EXPECT_NE(Log().find("removed the duplicate a-later.lgs: sequence 5 from 1:234/6 was taken "
                       "before"),
            std::string::npos)
      << Log();
}

TEST_F(Exchange, APacketOfAnotherLeagueStaysForItsOwnDoorAndTheNameIsTakenInAnyCase) {
  StandingsPacket other = FromNightOwl(9);
  other.league = "Another League";
  StandingsPacket lower = FromNightOwl(5);
  lower.league = "qz WORLD league";
  Arrive("other.lgs", other);
  Arrive("lower.lgs", lower);
  ExchangeResult r = Receive();
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.line, "league receive: 1 packet taken (1:234/6), 1 left for other leagues");
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(r.problems[0], "left other.lgs in the inbound: for the league 'Another League', not "
                           "'QZ World League'");
  EXPECT_EQ(Names(inbound_), std::vector<std::string>{"other.lgs"});
  EXPECT_NE(Log().find("league receive: left other.lgs in the inbound"), std::string::npos);
}

TEST_F(Exchange, ASendOfSeveralPartsIsTakenWhenAllAreThereAndHeldTillThen) {
  auto part = [](int64_t sequence, int k, int n, int16_t wins) {
    StandingsPacket p = FromNightOwl(sequence, wins);
    p.part = k;
    p.parts = n;
    p.clubs[0].owner = "Owner " + std::to_string(k);
    return p;
  };
  Arrive("s7p3.lgs", part(7, 3, 3, 3));
  Arrive("s7p1.lgs", part(7, 1, 3, 1));
  ExchangeResult waiting = Receive();
  EXPECT_TRUE(waiting.ok);
  EXPECT_EQ(waiting.line, "league receive: 0 packets taken, 2 held in the inbound");
  ASSERT_EQ(waiting.problems.size(), 2u);
  EXPECT_EQ(waiting.problems[0],
            "held s7p1.lgs in the inbound: part 1 of 3 of sequence 7 from 1:234/6: waiting for "
            "part 2");
  EXPECT_TRUE(Store().boards.empty());

  Arrive("s7p2.lgs", part(7, 2, 3, 2));
  EXPECT_EQ(Receive().line, "league receive: 3 packets taken (1:234/6)");
  ASSERT_EQ(Store().boards.size(), 1u);
  const std::vector<ClubStanding> clubs = FirstClubs(Store());
  ASSERT_EQ(clubs.size(), 3u);
  EXPECT_EQ(clubs[0].owner, "Owner 1");
  EXPECT_EQ(clubs[2].owner, "Owner 3");
  EXPECT_EQ(Names(inbound_), std::vector<std::string>{});

  // A send that never came whole is refused once a newer one is taken.
  Arrive("s8p1.lgs", part(8, 1, 2, 1));
  Arrive("s9.lgs", FromNightOwl(9, 4));
  ExchangeResult r = Receive();
  EXPECT_EQ(Store().boards[0].sequence, 9);
  EXPECT_EQ(Names(inbound_), std::vector<std::string>{"bad"});
  EXPECT_NE(Log().find("refused s8p1.lgs: part 1 of 2 of sequence 8 from 1:234/6, whose other "
                       "parts never came before a newer send"),
            std::string::npos)
      << Log();
}

TEST_F(Exchange, ARefusedPacketThatCannotLeaveTheInboundFailsTheReceive) {
  WriteFileBytes(inbound_ / "bad", "a file where the folder should be");
  Arrive("damaged.lgs", "ballgame standings 1\n");
  ExchangeResult r = Receive();
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.line.find("; FAILED: 1 refused packet could not be moved out of the inbound"),
            std::string::npos)
      << r.line;
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_NE(r.problems[0].find("it could not be moved to bad/"), std::string::npos);
}

TEST_F(Exchange, ThePacketsOfTheNonSecureInboundAreNeverTaken) {
  fs::create_directories(game_ / "insecure");
  // In in/ this packet would be taken, with a known peer and no earlier sequence, so its place
  // alone keeps it out.
  WriteFileBytes(game_ / "insecure" / "p.lgs", EncodePacket(FromNightOwl(5)));
  Receive();
  EXPECT_TRUE(Store().boards.empty());
  EXPECT_TRUE(fs::exists(game_ / "insecure" / "p.lgs"));
}

TEST_F(Exchange, ALeagueFileCutShortIsNeverHalfRead) {
  Arrive("a.lgs", FromNightOwl(5, 10));
  Receive();
  Arrive("b.lgs", FromNightOwl(6, 11));
  Receive();
  // The disk lost the end of the newest table: the one before it is read.
  std::string whole = FileBytes(game_ / kLeagueFile);
  WriteFileBytes(game_ / kLeagueFile, whole.substr(0, whole.size() - 20));
  LeagueStoreRead read = ReadLeagueStore(game_);
  EXPECT_NE(read.note.find("LEAGUE.DAT is damaged"), std::string::npos);
  EXPECT_EQ(read.store.boards.at(0).sequence, 5);
  EXPECT_EQ(FirstClubs(std::move(read.store)).at(0).wins, 10);
  // A receive then goes on from that table and never makes the damaged
  // file the backup.
  Arrive("c.lgs", FromNightOwl(7, 12));
  EXPECT_TRUE(Receive().ok);
  EXPECT_EQ(Store().boards.at(0).sequence, 7);
  EXPECT_EQ(DecodeLeagueIndex(FileBytes(game_ / kLeagueBackupFile)).boards.at(0).sequence, 5);
  // Neither whole: the receive fails and writes nothing.
  WriteFileBytes(game_ / kLeagueFile, "ballgame league 1\nsent: 0\n");
  WriteFileBytes(game_ / kLeagueBackupFile, "");
  Arrive("d.lgs", FromNightOwl(8, 13));
  ExchangeResult r = Receive();
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.line.find("LEAGUE.DAT is damaged"), std::string::npos) << r.line;
  EXPECT_TRUE(fs::exists(inbound_ / "d.lgs"));
}

TEST_F(Exchange, SendPutsOnePacketPerPeerWithItsAttachEntry) {
  testing_support::WriteClubs(game_, {{"Joe Caller", 5, 2, 10, 3, 1, 30, 6}, {"Ann Other", 1, 4}});
  ExchangeResult first = SendStandings(game_, config_, log_, 1000);
  ASSERT_TRUE(first.ok) << first.line;
  EXPECT_EQ(first.line, "league send: sequence 1000, 2 clubs, for 1:234/6, 1:234/7");
  EXPECT_EQ(Names(outbound_), (std::vector<std::string>{
                                  "00ea0006.flo", "00ea0007.flo", Sent(1000, 6),
                                  Sent(1000, 7)}));
  EXPECT_EQ(FileBytes(outbound_ / "00ea0006.flo"),
            "^" + (outbound_ / Sent(1000, 6)).string() + "\n");
  PacketRead read = DecodePacket(FileBytes(outbound_ / Sent(1000, 6)));
  ASSERT_TRUE(read.packet) << read.refusal;
  EXPECT_EQ(read.packet->board, "Byte Street BBS");
  EXPECT_EQ(read.packet->to, (FtnAddress{1, 234, 6}));
  EXPECT_EQ(read.packet->clubs.at(0), (ClubStanding{"Joe Caller", 5, 2, 30, 14, 3, 1, 6}));

  // The number rises by one with every send, in the same second or a
  // later one: after the first it never follows the clock.
  EXPECT_EQ(SendStandings(game_, config_, log_, 1000).line.substr(0, 27),
            "league send: sequence 1001,");
  EXPECT_EQ(SendStandings(game_, config_, log_, 5000).line.substr(0, 27),
            "league send: sequence 1002,");
  const std::string flo = FileBytes(outbound_ / "00ea0006.flo");
  EXPECT_EQ(std::count(flo.begin(), flo.end(), '\n'), 3);
}

// The clock-ahead board: it sent with its clock a year fast, then had its
// clock put right and its LEAGUE.DAT deleted; and an older door's board,
// whose last number LEAGUE.DAT alone recorded.
TEST_F(Exchange, TheSendCounterGoesOnFromTheHighestNumberEverSentWhateverTheClock) {
  testing_support::WriteClubs(game_, {{"Joe Caller", 5, 2}});
  constexpr int64_t kAhead = 1830427763, kRight = 1798891763;
  EXPECT_EQ(SendStandings(game_, config_, log_, kAhead).line.substr(0, 33),
            "league send: sequence 1830427763,");
  fs::remove(game_ / kLeagueFile);
  EXPECT_EQ(SendStandings(game_, config_, log_, kRight).line.substr(0, 33),
            "league send: sequence 1830427764,");

  fs::remove(game_ / kSendCounterFile);
  LeagueStore older;
  older.sentSequence = kAhead + 10;
  WriteLeagueStore(game_, older);
  EXPECT_EQ(SendStandings(game_, config_, log_, kRight).line.substr(0, 33),
            "league send: sequence 1830427774,");
  EXPECT_EQ(LastSendNumber(game_), kAhead + 11);

  // A damaged counter: the larger of the table's and the clock's, and said.
  WriteFileBytes(game_ / kSendCounterFile, "ballgame send counter 1\nsequence: 9");
  EXPECT_EQ(SendStandings(game_, config_, log_, kRight).line.substr(0, 33),
            "league send: sequence 1830427774,")
      << "LEAGUE.DAT's own record is no longer updated by a send";
  EXPECT_NE(Log().find("LEAGUE.SEQ is damaged"), std::string::npos);
}

TEST(SendPlan, ClubsWithoutAGameStayHomeAndABigBoardGoesInPartsUpToItsLimit) {
  std::vector<ClubStanding> clubs;
  for (size_t k = 0; k < kMaxSentClubs + 7; ++k) {
    clubs.push_back({"C" + std::to_string(k), static_cast<int32_t>(k % 1000), 1});
  }
  clubs.push_back({"Looker", 0, 0});
  SendPlan plan = PlanSend(clubs);
  EXPECT_EQ(plan.withoutAGame, 1u);
  ASSERT_EQ(plan.parts.size(), static_cast<size_t>(kMaxPacketParts));
  for (const auto& part : plan.parts) EXPECT_EQ(part.size(), kMaxPacketClubs);
  ASSERT_EQ(plan.leftOut.size(), 7u);
  for (const ClubStanding& c : plan.leftOut) EXPECT_EQ(c.wins, 0) << "the least winning go";

  clubs.resize(kMaxPacketClubs + 1);
  plan = PlanSend(clubs);
  ASSERT_EQ(plan.parts.size(), 2u);
  EXPECT_EQ(plan.parts[1].size(), 1u);
  EXPECT_TRUE(plan.leftOut.empty());
  plan = PlanSend({{"Looker", 0, 0}});
  ASSERT_EQ(plan.parts.size(), 1u) << "a board without games still sends, an empty packet";
  EXPECT_TRUE(plan.parts[0].empty());
}

TEST_F(Exchange, TwoLeaguesSendingThroughOneMailerInOneSecondKeepBothPackets) {
  testing_support::WriteClubs(game_, {{"Joe Caller", 5, 2}});
  InterBbsConfig second = config_;
  second.league = "Second League";
  fs::path otherGame = dir_.path() / "other";
  fs::create_directories(otherGame);
  testing_support::WriteClubs(otherGame, {{"Zed Caller", 1, 2}});
  ASSERT_TRUE(SendStandings(game_, config_, log_, 1000).ok);
  ASSERT_TRUE(SendStandings(otherGame, second, log_, 1000).ok);
  std::vector<std::string> packets;
  for (const std::string& name : Names(outbound_)) {
    if (name.ends_with(".lgs")) packets.push_back(name);
  }
  EXPECT_EQ(packets.size(), 4u);
  const std::string flo = FileBytes(outbound_ / "00ea0006.flo");
  EXPECT_EQ(std::count(flo.begin(), flo.end(), '\n'), 2);
}

TEST_F(Exchange, ABoardOfManyClubsSendsThemAllInPartsThatAPeerTakesWhole) {
  std::vector<testing_support::ClubSpec> clubs;
  for (int k = 0; k < 12000; ++k) clubs.push_back({"Caller " + std::to_string(k), 1, 1});
  clubs.push_back({"Just Looking", 0, 0});
  testing_support::WriteClubs(game_, clubs);
  ExchangeResult sent = SendStandings(game_, config_, log_, 1000);
  ASSERT_TRUE(sent.ok) << sent.line;
  EXPECT_EQ(sent.line, "league send: sequence 1000, 12000 clubs in 2 packets each, for 1:234/6, "
                       "1:234/7");
  // The peer 1:234/6 takes them as Night Owl's board would.
  fs::path peer = dir_.path() / "peer";
  fs::create_directories(peer / "in");
  WriteFileBytes(peer / kInterBbsConfigFile,
                 "board = Night Owl BBS\naddress = 1:234/6\nleague = QZ World League\n"
                 "outbound = out\ninbound = in\npeer = 1:234/5 Byte Street BBS\n");
  InterBbsConfig peerConfig = *ReadInterBbsConfig(peer).config;
  for (const std::string& name : Names(outbound_)) {
    if (name.find("-1.234.6-") != std::string::npos) fs::copy(outbound_ / name, peer / "in" / name);
  }
  EXPECT_EQ(ReceiveStandings(peer, peerConfig, log_).line,
            "league receive: 2 packets taken (1:234/5)");
  LeagueStore store = ReadLeagueStore(peer).store;
  ASSERT_EQ(store.boards.size(), 1u);
  EXPECT_EQ(store.boards[0].clubs, 12000u);
}

// A file-size limit that cuts the attach entry short (as a full disk
// would): the peer's .flo keeps its earlier entries whole, no packet is
// left without its entry, and the send says it failed.
TEST_F(Exchange, AnAttachEntryCutShortIsTakenOutAgain) {
  testing_support::WriteClubs(game_, {{"Joe Caller", 5, 2}});
  fs::create_directories(outbound_);
  std::string earlier;
  while (earlier.size() < 8000) earlier += "^/var/spool/ftn/out/older.lgs\n";
  WriteFileBytes(outbound_ / "00ea0006.flo", earlier);
  int status = testing_support::RunInChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{earlier.size() + 10, earlier.size() + 10};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    ExchangeResult r = SendStandings(game_, config_, log_, 1000);
    const bool told = r.problems.size() == 1 &&
                      r.problems[0].find("nothing more for 1:234/6: cannot add to") == 0;
    return !r.ok && told ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  const std::string flo = FileBytes(outbound_ / "00ea0006.flo");
  EXPECT_TRUE(flo == earlier) << "the .flo now ends in: "
                              << flo.substr(flo.size() > 40 ? flo.size() - 40 : 0);
  EXPECT_FALSE(fs::exists(outbound_ / Sent(1000, 6)));
}

TEST_F(Exchange, SendLeavesOutAClubThatNoCallersNameGoesWith) {
  // Club 2's USER.LST record has no name; club 4 has no record at all.
  testing_support::WriteClubs(
      game_, {{"Joe Caller", 5, 2}, {"", 9, 9}, {"Ann Other", 1, 4}, {"Not Yet", 3, 3}}, 3);
  ASSERT_TRUE(SendStandings(game_, config_, log_, 1000).ok);
  PacketRead read = DecodePacket(FileBytes(outbound_ / Sent(1000, 6)));
  ASSERT_TRUE(read.packet) << read.refusal;
  ASSERT_EQ(read.packet->clubs.size(), 2u);
  EXPECT_EQ(read.packet->clubs[0].owner, "Joe Caller");
  EXPECT_EQ(read.packet->clubs[1].owner, "Ann Other");
}

TEST_F(Exchange, SendTrimsALocalNameAndShowsItsControlBytesAsQuestionMarks) {
  testing_support::WriteClubs(game_, {{"  Bad\x1b[2JName", 5, 2}, {"Tab\tDel\x7f", 1, 4}});
  ASSERT_TRUE(SendStandings(game_, config_, log_, 1000).ok);
  const std::string packet = FileBytes(outbound_ / Sent(1000, 6));
  EXPECT_NE(packet.find("\nclub: 5 2 0 0 0 0 0 Bad?[2JName\nclub: 1 4 0 0 0 0 0 Tab?Del?\n"),
            std::string::npos)
      << packet;
  EXPECT_TRUE(DecodePacket(packet).packet) << "a name every peer takes";
}

TEST_F(Exchange, SendFinishesTheSaveAKilledNodeLeftBeforeItReadsTheClubs) {
  testing_support::WriteClubs(game_, {{"Joe Caller", 5, 2, 10, 3, 1, 30, 6}});
  // The save of a won game: its journal whole, the killed node's first
  // batter written, its USER.LST record not yet.
  records::RecordFile<records::BatterRecord> teams(game_ / records::kTeamsFile);
  records::BatterRecord batter = teams.Read(1);
  batter.singles = 11;
  batter.atBats = 34;
  records::UserRecord user =
      records::RecordFile<records::UserRecord>(game_ / records::kUserFile).Read(1);
  user.wins = 6;
  WriteFileBytes(game_ / records::kJournalFile,
                 records::EncodeJournal({club::JournalOf(records::JournalTarget::kTeams, 1, batter),
                                         club::JournalOf(records::JournalTarget::kUsers, 1,
                                                         user)}));
  teams.Write(1, batter);
  teams.Close();

  ASSERT_TRUE(SendStandings(game_, config_, log_, 1000).ok);
  PacketRead read = DecodePacket(FileBytes(outbound_ / Sent(1000, 6)));
  ASSERT_TRUE(read.packet) << read.refusal;
  EXPECT_EQ(read.packet->clubs.at(0), (ClubStanding{"Joe Caller", 6, 2, 34, 15, 3, 1, 6}));
  EXPECT_FALSE(fs::exists(game_ / records::kJournalFile));
  EXPECT_NE(Log().find("league send: finished the club change a stopped node left"),
            std::string::npos)
      << Log();
}

TEST_F(Exchange, SendWaitsForASaveUnderWayOnANodeBeforeItReadsTheClubs) {
  testing_support::WriteClubs(game_, {{"Joe Caller", 5, 2, 10, 3, 1, 30, 6}});
  // A node half way through the save of a won game: its first batter
  // written, its won-lost record not yet.
  int toNode[2], fromNode[2];
  ASSERT_EQ(pipe(toNode), 0);
  ASSERT_EQ(pipe(fromNode), 0);
  pid_t node = testing_support::StartChild([&] {
    club::ClubFiles files(game_);
    files.LockAndRecover();
    records::BatterRecord batter = files.teams.Read(1);
    batter.singles = 11;
    batter.atBats = 34;
    files.teams.Write(1, batter);
    char go = 0;
    if (write(fromNode[1], "l", 1) != 1 || read(toNode[0], &go, 1) != 1) return 1;
    records::UserRecord user = files.users.Read(1);
    user.wins = 6;
    files.users.Write(1, user);
    files.Close();
    return 0;
  });
  char locked = 0;
  ASSERT_EQ(read(fromNode[0], &locked, 1), 1);

  std::atomic<bool> done{false};
  std::thread send([&] {
    SendStandings(game_, config_, log_, 1000);
    done = true;
  });
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done && !testing_support::SomeoneWaitsToLock(game_ / records::kUserFile) &&
         std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(write(toNode[1], "g", 1), 1);
  send.join();
  EXPECT_EQ(testing_support::WaitChild(node), 0);
  PacketRead read = DecodePacket(FileBytes(outbound_ / Sent(1000, 6)));
  ASSERT_TRUE(read.packet) << read.refusal;
  EXPECT_EQ(read.packet->clubs.at(0), (ClubStanding{"Joe Caller", 6, 2, 34, 15, 3, 1, 6}));
}

TEST_F(Exchange, ANodeTheMailerIsBusyWithGetsNothingAndTheSendFails) {
  fs::create_directories(outbound_);
  WriteFileBytes(outbound_ / "00ea0007.bsy", "");
  ExchangeResult r = SendStandings(game_, config_, log_, 1000, std::chrono::milliseconds(0));
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.line.find("for 1:234/6; FAILED: the mailer is busy with 1:234/7"), std::string::npos)
      << r.line;
  EXPECT_EQ(Names(outbound_), (std::vector<std::string>{"00ea0006.flo", "00ea0007.bsy",
                                                        Sent(1000, 6)}));
}

TEST_F(Exchange, ABusyFlagAKilledSendLeftIsTakenOverOneOfALiveCommandOrTheMailersIsNot) {
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  // Until it is reaped, an ended child still holds its process number; after this call the number
  // belongs to no process, unless the system hands it out again.
  waitpid(gone, nullptr, 0);
  // A flag is taken over only if it names a process that is gone, carries the word ballgame and
  // names this host. A number from another host tells nothing about the processes here.
  struct Case {
    std::string flag;
    bool sent;
  } cases[] = {
      {std::to_string(gone) + " ballgame " + host + "\n", true},
      {std::to_string(getpid()) + " ballgame " + host + "\n", false},  // still running
      {std::to_string(gone) + " ballgame another.host\n", false},
      {std::to_string(gone) + "\n", false},  // the mailer's
  };
  for (const Case& c : cases) {
    // A fresh outbound for each case, so an attach file can only come from this case's send.
    fs::remove_all(outbound_);
    fs::create_directories(outbound_);
    WriteFileBytes(outbound_ / "00ea0006.bsy", c.flag);
    ExchangeResult r = SendStandings(game_, config_, log_, 1000, std::chrono::milliseconds(0));
    EXPECT_EQ(fs::exists(outbound_ / "00ea0006.flo"), c.sent) << c.flag << r.line;
    EXPECT_EQ(fs::exists(outbound_ / "00ea0006.bsy"), !c.sent) << c.flag;
  }
}

TEST_F(Exchange, ABadConfigLineStopsTheCommandBeforeItDoesAnything) {
  WriteFileBytes(game_ / kInterBbsConfigFile, std::string(kConfig) + "peer = 1:234 Broken\n");
  Arrive("a.lgs", FromNightOwl(5));
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  for (LeagueCommand c : {LeagueCommand::kSend, LeagueCommand::kReceive, LeagueCommand::kSync}) {
    EXPECT_EQ(RunLeagueCommand(c, game_, out, err), 1);
  }
  std::rewind(err);
  char line[200] = {};
  // Each of the three commands reports the error; only the first report is read here.
  ASSERT_TRUE(std::fgets(line, sizeof line, err));
  EXPECT_STREQ(line,
               "ballgame: INTERBBS.CFG line 8: the peer '1:234' is no zone:net/node address\n");
  EXPECT_EQ(std::ftell(out), 0) << "nothing done, nothing to tell";
  std::fclose(out);
  std::fclose(err);
  EXPECT_NE(Log().find("league: INTERBBS.CFG line 8: the peer '1:234'"), std::string::npos);
  EXPECT_FALSE(fs::exists(game_ / kLeagueFile));
  EXPECT_FALSE(fs::exists(outbound_));
  EXPECT_TRUE(fs::exists(inbound_ / "a.lgs"));
}

// --league-sync tells both halves on one line, each in the words its own
// command uses, and fails when either half did.
TEST_F(Exchange, SyncTellsBothHalvesOnOneLine) {
  testing_support::WriteClubs(game_, {{"Joe Caller", 5, 2}});
  const std::string received = "league sync: 1 packet taken (1:234/6), 1 refused and moved to " +
                               (inbound_ / "bad").string() + " (reasons in the door log); ";
  struct Case {
    bool outboundBlocked;  // a file where the outbound folder belongs
    std::string sent;      // what the line tells of the send, after its sequence number
    int status;
  } cases[] = {
      {false, ", 1 clubs, for 1:234/6, 1:234/7\n", 0},
      {true, ", 1 clubs, sent to no board; FAILED: ", 1},
  };
  int64_t sequence = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    Arrive("a.lgs", FromNightOwl(sequence++));
    Arrive("b.lgs", "not a packet");
    fs::remove_all(outbound_);
    if (c.outboundBlocked) WriteFileBytes(outbound_, "not a folder");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(RunLeagueCommand(LeagueCommand::kSync, game_, out, err), c.status);
    std::fclose(err);
    std::rewind(out);
    char line[1000] = {};
    const bool read = std::fgets(line, sizeof line, out) != nullptr;
    std::fclose(out);
    ASSERT_TRUE(read);
    const std::string told = line;
    ASSERT_EQ(told.substr(0, received.size()), received) << told;
    EXPECT_EQ(told.substr(received.size(), 9), "sequence ") << told;
    EXPECT_NE(told.find(c.sent, received.size()), std::string::npos) << told;
  }
}

TEST_F(Exchange, WithoutAConfigTheCommandSaysTheLeagueIsOff) {
  fs::remove(game_ / kInterBbsConfigFile);
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(RunLeagueCommand(LeagueCommand::kSend, game_, stdout, err), 1);
  std::rewind(err);
  char line[200] = {};
  ASSERT_TRUE(std::fgets(line, sizeof line, err));
  std::fclose(err);
  EXPECT_STREQ(line,
               "ballgame: no INTERBBS.CFG in the game directory: the league across boards is off\n");
  EXPECT_NE(Log().find("\" league: no INTERBBS.CFG in the game directory"), std::string::npos)
      << Log();
}

}  // namespace
}  // namespace interbbs

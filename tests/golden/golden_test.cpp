// Every mail and store format, byte for byte: each case writes its files
// from one fixed input (signed with a fixed key: Ed25519 signs the same
// bytes the same way) and must give exactly the files kept under
// tests/golden/files/<case>/, and reading those files must give that input
// back. A format that changes by accident fails here; one changed on
// purpose is written anew with
//
//   BALLGAME_WRITE_GOLDEN=1 ctest --test-dir build -R Golden.
//
// which replaces the kept files with what the code writes now (then read
// the diff before committing it). A form that this door only reads (an
// older door's) is kept as it stands and never written anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "challenge/challenge_book.h"
#include "challenge/challenge_mail.h"
#include "challenge/challenge_result.h"
#include "challenge/club_roster.h"
#include "interbbs/door_notice.h"
#include "interbbs/join_request.h"
#include "interbbs/key_chain.h"
#include "interbbs/league_key.h"
#include "interbbs/league_parcel.h"
#include "interbbs/league_store.h"
#include "interbbs/league_store_text.h"
#include "interbbs/node_list.h"
#include "interbbs/node_list_mark.h"
#include "interbbs/send_counter.h"
#include "interbbs/snapshot_request.h"
#include "interbbs/standings_delta.h"
#include "interbbs/standings_packet.h"
#include "interbbs/standings_text.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace interbbs;
using testing_support::FileBytes;
using testing_support::TempDir;

// Cases() lists the formats, each as a GoldenCase with a writer and a reader that work inside a
// directory they are given. The builder functions above it make the input afresh on each call, so
// the writer and the check compare against equal values without sharing an object. One test runs
// the writer in an empty temporary directory and compares the result with the kept folder named
// after the case. The other copies the kept folder to a temporary directory and runs the reader
// there. With BALLGAME_WRITE_GOLDEN set, the kept folders in the source tree are themselves
// rewritten.
const fs::path kGoldenDir = fs::path(BALLGAME_SOURCE_DIR) / "tests/golden/files";

// The fixed input.
const int64_t kTime = 1798091000;  // 2026-12-24T05:43:20Z
// Changing any of these constants or builders changes the bytes of the cases that use them, so
// their kept files would have to be written anew. The kept files of forms marked as not written
// would stay behind and stop matching.
const FtnAddress kCoordinator{1, 234, 1};
const FtnAddress kHub{1, 234, 2};
// Zone, net and node: this one reads 1:234/5, the spelling Book() uses in its targets.
const FtnAddress kBoard{1, 234, 5};
// Not among the nodes of Nodes(), unlike the three addresses above.
const FtnAddress kOther{1, 234, 6};
const std::string kLeague = "QZ World League";
const std::string kLeagueId = "5be0c2f3a4d19e07";

// Built on first use and kept until the program ends, so the address passed to EncodeParcel as
// &BoardKey() stays valid.
const SigningKey& BoardKey() {
  static const SigningKey key = SigningKey::FromSeed({5, 1, 2, 3});
  return key;
}
const SigningKey& CoordinatorKey() {
  static const SigningKey key = SigningKey::FromSeed({1, 9, 8, 7});
  return key;
}
// Its seed differs from the coordinator's only in the last number, 8 against 7, but it is a
// separate key: a list signed with one does not verify with the other.
const SigningKey& NewCoordinatorKey() {
  static const SigningKey key = SigningKey::FromSeed({1, 9, 8, 8});
  return key;
}

// The order matters: Changes() keeps only the first club, SecondPart() drops it, and the league
// store case takes Clubs()[1], Ann Other, as the second board's only club. Zed Last is there for
// the zeros, which must survive writing and reading too.
std::vector<ClubStanding> Clubs() {
  return {{"Joe Caller", 12, 3, 310, 85, 14, 6, 40},
          {"Ann Other", 9, 6, 290, 71, 10, 2, 33},
          {"Zed Last", 0, 1, 4, 0, 0, 0, 0}};
}

// Builds the whole standings in either version. Version 1 names the receiving board and carries no
// league id or epoch; version 2 carries those two and leaves `to` as the packet's default.
// ExpectPacket compares all these fields, so one that turns up in the wrong version is noticed.
StandingsPacket Standings(int version) {
  StandingsPacket p;
  p.version = version;
  p.league = kLeague;
  p.from = kBoard;
  p.board = "Byte Street BBS";
  p.time = kTime;
  p.clubs = Clubs();
  if (version == 1) {
    p.to = kOther;
    // The same number as kTime, where version 2 uses the small count 17.
    p.sequence = 1798091000;
  } else {
    p.leagueId = kLeagueId;
    p.epoch = 2;
    p.sequence = 17;
  }
  return p;
}

// An update on top of Standings(2): sequence 18 builds on base 17, which is the sequence of the
// whole packet, and carries only the first club, Joe Caller.
StandingsPacket Changes() {
  StandingsPacket p = Standings(2);
  p.sequence = 18;
  p.changes = true;
  p.base = 17;
  p.clubs.resize(1);
  return p;
}

// Part 2 of 2, holding Ann Other and Zed Last. The sequence stays 17, as in the whole packet, so
// only the part numbers and the clubs set the two apart.
StandingsPacket SecondPart() {
  StandingsPacket p = Standings(2);
  p.part = 2;
  p.parts = 2;
  p.clubs.erase(p.clubs.begin());
  return p;
}

// The list before or after the coordinator changed keys. Both forms show the first coordinator key
// in the coordinator's own entry; the change to the new key appears only in keyChanges. The caller
// picks the key that signs the list: the old one for the plain list, the new one for the rekeyed
// list.
NodeList Nodes(bool rekeyed) {
  NodeList list;
  list.league = kLeague;
  list.leagueId = kLeagueId;
  list.coordinator = kCoordinator;
  list.version = 3;
  list.time = kTime;
  // Two nodes have no hub and one has, so both forms of that optional field are written. The 2 in
  // kBoard's entry equals the epoch that Standings(2) gives packets from that board.
  list.nodes = {{kCoordinator, std::nullopt, 1, CoordinatorKey().Public(), "League Office"},
                {kHub, std::nullopt, 1, SigningKey::FromSeed({2}).Public(), "East Hub"},
                {kBoard, kHub, 2, BoardKey().Public(), "Byte Street BBS"}};
  list.gone = {FtnAddress{1, 234, 9}};
  if (rekeyed) {
    // The old key signs the new public key, which lets a reader who knows only the old key accept
    // a list signed with the new one. The change is dated an hour before the list, 1798087400.
    list.keyChanges = {
        SignKeyChange(CoordinatorKey(), NewCoordinatorKey().Public(), kLeagueId, kTime - 3600)};
  }
  return list;
}

// Has a hub, while the second request in the join-requests-held case has none, so both forms are
// covered.
JoinRequest Join() {
  return {kLeague, FtnAddress{1, 234, 8}, "Late Night BBS", kHub, BoardKey().Public(), kTime};
}

// Nine batters whose numbers follow from their place in the order, so batters that are swapped or
// shifted no longer compare equal. Only the owner differs between two rosters made here.
challenge::ClubRoster Roster(const std::string& owner) {
  challenge::ClubRoster roster;
  roster.board = kOther;
  roster.owner = owner;
  const char* names[] = {"Ada Bytes", "Bit Barker", "Cy Cache", "Dee Debug", "Ed Endian",
                         "Flo Float", "Gus Giga",   "Hal Heap", "Ivy Int"};
  // The names array holds nine entries, so kClubSize must not be larger. At k = 8, Ivy Int gets
  // hitterType 8 % 7 + 1 = 2, speed 1, 108 at bats, 8 home runs and 23 batted in.
  for (int k = 0; k < club::kClubSize; ++k) {
    challenge::RosterBatter& b = roster.batters[k];
    b.name = names[k];
    b.hitterType = static_cast<int16_t>(k % 7 + 1);
    b.speed = static_cast<int16_t>(k % 2 + 1);
    b.atBats = static_cast<int16_t>(100 + k);
    b.singles = 20;
    b.doubles = 5;
    b.triples = 1;
    b.homeRuns = static_cast<int16_t>(k);
    b.runsBattedIn = static_cast<int16_t>(15 + k);
  }
  return roster;
}

// The two entries differ in owner and in their four numbers, and the second ends in zeros. The
// stored-rosters case expects them back in this order.
std::vector<challenge::RosterEntry> RosterEntries() {
  return {{Roster("Ann Other"), 9, 6, 2, 1}, {Roster("Bo Second"), 3, 4, 0, 0}};
}

// The payload is one heading line followed by the encoded entries, in the order RosterEntries()
// gives them. The parcel comes from kOther, so the stored-rosters case looks the rosters up under
// that address.
Parcel RostersParcel() {
  Parcel p;
  p.league = kLeague;
  p.leagueId = kLeagueId;
  p.from = kOther;
  p.epoch = 1;
  p.kind = ParcelKind::kRosters;
  p.serial = 17;
  p.time = kTime;
  p.payload = "rosters: whole\n";
  for (const challenge::RosterEntry& e : RosterEntries()) p.payload += EncodeRosterEntry(e);
  return p;
}

// A game of nine innings: the home club's first batter homers in the
// first, and the visitors never reach base.
challenge::ChallengeResult Result() {
  challenge::ChallengeResult r;
  r.id = 1798091002417;
  r.time = kTime;
  r.ending = challenge::Ending::kPlayed;
  r.challengerBoardName = "Byte Street BBS";
  r.challenger.board = kBoard;
  r.challenger.owner = "Joe Caller";
  r.defender.board = kOther;
  r.defender.owner = "Ann Other";
  // Used for the names alone; the batting numbers of this roster are not copied into the result.
  const challenge::ClubRoster names = Roster("Ann Other");
  for (int k = 0; k < club::kClubSize; ++k) {
    // Both clubs draw on the same nine names, but the challenger's start four places on: k = 0
    // gives Ed Endian, k = 5 wraps round to Ada Bytes. A reader that mixed up the two line-ups
    // would therefore fail the comparison.
    r.challenger.batters[k].name = names.batters[(k + 4) % club::kClubSize].name;
    r.defender.batters[k].name = names.batters[k].name;
  }
  // All of a club's at bats go to its first batter. The home club bats in eight innings, so 8 x 3
  // outs plus the home run make 25; the visitors make 9 x 3 = 27 outs and nothing else.
  r.challenger.batters[0].atBats = 25;
  r.challenger.batters[0].homeRuns = 1;
  r.challenger.batters[0].runsBattedIn = 1;
  r.challenger.runs = 1;
  r.defender.batters[0].atBats = 27;
  // Nine halves for the visitors and eight for the home club, which leads and so does not bat in
  // the last of the ninth: 17 in all. The visitors bat first, so index 0 is their first inning and
  // index 1 the home club's, where the run scored.
  r.halfInningRuns.assign(17, 0);
  r.halfInningRuns[1] = 1;
  return r;
}

// A parcel of a league of peer lines: unsigned, for one peer, no epoch.
Parcel PeerParcel() {
  // Starts from the signed league's parcel, so payload, serial, time and sender are the same and
  // only the addressing differs. The missing signature comes from the null key that the parcel-1
  // case passes to EncodeParcel.
  Parcel p = RostersParcel();
  p.leagueId.clear();
  p.epoch.reset();
  p.to = kBoard;
  return p;
}

// One board with three clubs, compared as a whole after decoding, so LeagueText needs a working
// ==.
LeagueText OlderLeagueTable() {
  return {1798091002, {{kOther, "Night Owl BBS", 17, kTime, Clubs(), 2}}};
}

// ResultParcel supplies what belongs to the result, the payload included; the league, sender and
// epoch are filled in here. Despite the name nothing is signed yet: that happens when EncodeParcel
// gets the key.
Parcel ResultParcelSigned() {
  Parcel p = challenge::ResultParcel(Result());
  p.league = kLeague;
  p.leagueId = kLeagueId;
  p.from = kBoard;
  p.epoch = 2;
  return p;
}

// At least one entry in each list, so every kind of line in the file is exercised.
challenge::ChallengeBook Book() {
  challenge::ChallengeBook book;
  book.clubs = {{"Ann Other", 2, 1}, {"Bo Second", 0, 3}};
  // The result was taken at kTime + 60 but played at kTime, day 1798091000 / 86400 = 20811. The
  // minute between them matters to the challenges-1 case, which must read back the time of the
  // taking instead of the game's. The id is that of Result() and is also lastId.
  book.taken = {{kBoard, 1798091002417, kTime + 60, "Ann Other", kTime, kTime / 86400}};
  book.news = {{"Ann Other", kTime, challenge::Ending::kPlayed, 0, 1, kBoard, "Byte Street BBS",
                "Joe Caller"}};
  book.callers = {{"2026-12-24", "Joe Caller", 2}};
  book.targets = {{"2026-12-24", "1:234/5 Joe Caller", 1}};
  book.lastId = 1798091002417;
  return book;
}

// Overwrites an existing file and makes the folders above it first, as names from FilesUnder may
// contain subfolders. Binary mode keeps line ends as they are on each platform, without which the
// byte comparison would fail where "\n" is translated.
void Put(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// Every file under `dir` (locks left out), by its path there.
std::map<std::string, std::string> FilesUnder(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
    // A lock is a by-product of writing and not part of the format; counted in, it would upset the
    // comparison of names.
    if (!e.is_regular_file() || e.path().extension() == ".LCK") continue;
    files[fs::relative(e.path(), dir).string()] = FileBytes(e.path());
  }
  return files;
}

// Decodes the bytes and compares field by field, so a failure names the field that differs. The
// ASSERT leaves this function if decoding was refused, before the empty packet is dereferenced,
// and prints the reason.
void ExpectPacket(const std::string& bytes, const StandingsPacket& want) {
  PacketRead read = DecodePacket(bytes);
  ASSERT_TRUE(read.packet) << read.refusal;
  const StandingsPacket& p = *read.packet;
  EXPECT_EQ(p.version, want.version);
  EXPECT_EQ(p.league, want.league);
  EXPECT_EQ(p.leagueId, want.leagueId);
  EXPECT_EQ(p.from, want.from);
  EXPECT_EQ(p.to, want.to);
  EXPECT_EQ(p.epoch, want.epoch);
  EXPECT_EQ(p.board, want.board);
  EXPECT_EQ(p.sequence, want.sequence);
  EXPECT_EQ(p.part, want.part);
  EXPECT_EQ(p.parts, want.parts);
  EXPECT_EQ(p.time, want.time);
  EXPECT_EQ(p.changes, want.changes);
  EXPECT_EQ(p.base, want.base);
  EXPECT_EQ(p.clubs, want.clubs);
  // Version 1 is encoded without a key, so there is no signature to check.
  if (want.version == 2) {
    EXPECT_TRUE(SignedBy(bytes, read, BoardKey().Public()));
  }
}

// For signed parcels only: a parcel without a signature fails here, so the parcel-1 case makes its
// own checks. The key comes from the caller and is not looked up from the sender, as
// RostersParcel() is from kOther but signed with BoardKey().
void ExpectParcel(const std::string& bytes, const Parcel& want, const SigningKey& key) {
  ParcelRead read = DecodeParcel(bytes);
  ASSERT_TRUE(read.parcel) << read.refusal;
  const Parcel& p = *read.parcel;
  EXPECT_EQ(p.league, want.league);
  EXPECT_EQ(p.leagueId, want.leagueId);
  EXPECT_EQ(p.from, want.from);
  EXPECT_EQ(p.epoch, want.epoch);
  EXPECT_EQ(p.to, want.to);
  EXPECT_EQ(p.kind, want.kind);
  EXPECT_EQ(p.serial, want.serial);
  EXPECT_EQ(p.time, want.time);
  EXPECT_EQ(p.payload, want.payload);
  ASSERT_TRUE(read.signed_);
  // The signature covers only the first signedLength bytes, so the check must cut the text there.
  EXPECT_TRUE(Verify(bytes.substr(0, read.signedLength), read.signature, key.Public()));
}

// The key is the one that signed the list, which for the rekeyed list is not the key in the
// coordinator's own entry.
void ExpectNodeList(const std::string& bytes, const NodeList& want, const SigningKey& key) {
  NodeListRead read = DecodeNodeList(bytes);
  ASSERT_TRUE(read.list) << read.refusal;
  EXPECT_EQ(read.list->league, want.league);
  EXPECT_EQ(read.list->leagueId, want.leagueId);
  EXPECT_EQ(read.list->coordinator, want.coordinator);
  EXPECT_EQ(read.list->version, want.version);
  EXPECT_EQ(read.list->time, want.time);
  EXPECT_EQ(read.list->nodes, want.nodes);
  EXPECT_EQ(read.list->gone, want.gone);
  EXPECT_EQ(read.list->keyChanges, want.keyChanges);
  EXPECT_TRUE(NodeListSignedBy(bytes, read, key.Public()));
}

// One format: the files its fixed input makes in a game directory, and
// the check that reading them gives the input back.
struct GoldenCase {
  std::string name;  // its folder under tests/golden/files
  // Gets an empty temporary directory, and every file it leaves there except locks becomes part of
  // the golden files.
  std::function<void(const fs::path& dir)> write;
  std::function<void(const fs::path& dir)> read;
  bool written = true;  // false: an older door's form, read but never written
};

// A case of one file, made by `encode` and checked by `check`.
GoldenCase OneFile(std::string name, std::string file, std::function<std::string()> encode,
                   std::function<void(const std::string&)> check, bool written = true) {
  return {name, [=](const fs::path& dir) { Put(dir / file, encode()); },
          [=](const fs::path& dir) { check(FileBytes(dir / file)); }, written};
}

// Called when the tests are registered, so it only gathers functions; the encoding, signing and
// file work wait until a test runs. Each name is both a folder name and, with dashes replaced,
// part of the test's name, so it must be unique. The ASSERTs inside the lambdas leave only the
// lambda, not the test that called it.
std::vector<GoldenCase> Cases() {
  std::vector<GoldenCase> cases;
  cases.push_back(OneFile(
      "standings-1", "standings.lgs", [] { return EncodePacket(Standings(1)); },
      [](const std::string& b) { ExpectPacket(b, Standings(1)); }));
  cases.push_back(OneFile(
      "standings-2", "standings.lgs", [] { return EncodeSignedPacket(Standings(2), BoardKey()); },
      [](const std::string& b) { ExpectPacket(b, Standings(2)); }));
  cases.push_back(OneFile(
      "standings-2-changes", "standings.lgs",
      [] { return EncodeSignedPacket(Changes(), BoardKey()); },
      [](const std::string& b) { ExpectPacket(b, Changes()); }));
  cases.push_back(OneFile(
      "standings-2-part", "standings.lgs",
      [] { return EncodeSignedPacket(SecondPart(), BoardKey()); },
      [](const std::string& b) { ExpectPacket(b, SecondPart()); }));
  cases.push_back(OneFile(
      "node-list-1", "LEAGUE.NOD", [] { return EncodeNodeList(Nodes(false), CoordinatorKey()); },
      [](const std::string& b) { ExpectNodeList(b, Nodes(false), CoordinatorKey()); }));
  cases.push_back(OneFile(
      "node-list-2", "LEAGUE.NOD",
      [] { return EncodeNodeList(Nodes(true), NewCoordinatorKey()); },
      [](const std::string& b) {
        ExpectNodeList(b, Nodes(true), NewCoordinatorKey());
        NodeListRead read = DecodeNodeList(b);
        ASSERT_TRUE(read.list);
        // Starts from the old key alone, as a reader would that has not yet heard of the change,
        // and must arrive at the new key by way of the list's keyChanges.
        ChainWalk walk = NodeListSignedFrom(b, read, CoordinatorKey().Public());
        EXPECT_EQ(walk.newest, NewCoordinatorKey().Public()) << walk.refusal;
      }));
  cases.push_back(OneFile(
      "join-request", "join.lgs", [] { return EncodeJoinRequest(Join(), BoardKey()); },
      [](const std::string& b) {
        JoinRequestRead read = DecodeJoinRequest(b);
        ASSERT_TRUE(read.request) << read.refusal;
        EXPECT_EQ(*read.request, Join());
      }));
  cases.push_back(OneFile(
      "snapshot-request", "snapshot.lgs",
      [] { return EncodeSnapshotRequest({kLeagueId, kBoard, kOther, kTime}, BoardKey()); },
      [](const std::string& b) {
        SnapshotRequestRead read = DecodeSnapshotRequest(b);
        ASSERT_TRUE(read.request) << read.refusal;
        EXPECT_EQ(read.request->leagueId, kLeagueId);
        EXPECT_EQ(read.request->from, kBoard);
        EXPECT_EQ(read.request->asked, kOther);
        EXPECT_EQ(read.request->time, kTime);
        EXPECT_TRUE(Verify(b.substr(0, read.signedLength), read.signature, BoardKey().Public()));
      }));
  cases.push_back(OneFile(
      "door-notice", "notice.lgs",
      [] { return EncodeDoorNotice({kLeagueId, kBoard, 2, kTime}, BoardKey()); },
      [](const std::string& b) {
        DoorNoticeRead read = DecodeDoorNotice(b);
        ASSERT_TRUE(read.notice) << read.refusal;
        EXPECT_EQ(read.notice->leagueId, kLeagueId);
        EXPECT_EQ(read.notice->from, kBoard);
        EXPECT_EQ(read.notice->reads, 2);
        EXPECT_EQ(read.notice->time, kTime);
        EXPECT_TRUE(Verify(b.substr(0, read.signedLength), read.signature, BoardKey().Public()));
      }));
  cases.push_back(OneFile(
      "parcel-rosters", "rosters.lgs",
      [] { return EncodeParcel(RostersParcel(), &BoardKey()); },
      [](const std::string& b) { ExpectParcel(b, RostersParcel(), BoardKey()); }));
  cases.push_back(OneFile(
      "parcel-result", "result.lgs",
      [] { return EncodeParcel(ResultParcelSigned(), &BoardKey()); },
      [](const std::string& b) {
        ExpectParcel(b, ResultParcelSigned(), BoardKey());
        // Decodes the input's own payload; ExpectParcel has just compared it with the payload read
        // from the file, so this covers the kept bytes as well.
        challenge::ResultRead read = challenge::DecodeResult(ResultParcelSigned().payload);
        ASSERT_TRUE(read.result) << read.refusal;
        EXPECT_EQ(*read.result, Result());
      }));
  cases.push_back(OneFile(
      "parcel-1", "rosters.lgs", [] { return EncodeParcel(PeerParcel(), nullptr); },
      [](const std::string& b) {
        ParcelRead read = DecodeParcel(b);
        ASSERT_TRUE(read.parcel) << read.refusal;
        EXPECT_FALSE(read.signed_);
        EXPECT_EQ(read.parcel->from, kOther);
        EXPECT_EQ(read.parcel->to, kBoard);
        EXPECT_EQ(read.parcel->epoch, std::nullopt);
        EXPECT_EQ(read.parcel->payload, PeerParcel().payload);
      }));
  // LEAGUE.DAT as older doors wrote it, in text: read once and turned into
  // the binary table.
  cases.push_back(OneFile(
      "league-text", "LEAGUE.DAT", [] { return EncodeLeagueText(OlderLeagueTable()); },
      [](const std::string& b) { EXPECT_EQ(DecodeLeagueText(b), OlderLeagueTable()); }));
  // TakeSendNumber makes its own file, so this does not go through OneFile. Given 1798091002 in an
  // empty directory, it must leave 1798091003 as the last number, one higher and also above kTime.
  cases.push_back({"send-counter",
                   [](const fs::path& dir) { TakeSendNumber(dir, 1798091002, kTime); },
                   [](const fs::path& dir) { EXPECT_EQ(LastSendNumber(dir), 1798091003); }});
  cases.push_back(OneFile(
      "challenges-2", "CHALLENG.DAT", [] { return challenge::EncodeBook(Book()); },
      [](const std::string& b) {
        challenge::BookRead read = challenge::DecodeBook(b);
        ASSERT_TRUE(read.book) << read.refusal;
        EXPECT_EQ(*read.book, Book());
      }));
  // An older door's CHALLENG.DAT: its results without the game's time and
  // day, which read as those of the taking.
  cases.push_back(OneFile(
      "challenges-1", "CHALLENG.DAT",
      [] {
        // Makes the older form out of today's: the heading's number goes back to 1, and "
        // 1798091000 20811" is cut out before the owner's name in the taken result. If either text
        // is not found, replace() gets npos and throws, so a change to the current format cannot
        // quietly yield a wrong older file.
        std::string text = challenge::EncodeBook(Book());
        text.replace(text.find("challenges 2"), 12, "challenges 1");
        const std::string longer = " " + std::to_string(kTime) + " " +
                                   std::to_string(kTime / 86400) + " Ann Other";
        text.replace(text.find(longer), longer.size(), " Ann Other");
        // Must come last: the edits above change the bytes the checksum covers, so the old crc32
        // line is dropped and a new one made.
        return WithCrc(text.substr(0, text.rfind("crc32: ")));
      },
      [](const std::string& b) {
        challenge::BookRead read = challenge::DecodeBook(b);
        ASSERT_TRUE(read.book) << read.refusal;
        challenge::ChallengeBook want = Book();
        // With the game's time absent the reader falls back on takenAt, so 1798091060 is expected
        // where Book() has 1798091000. The day stays 20811, as the extra minute does not cross
        // midnight.
        want.taken[0].time = want.taken[0].takenAt;
        want.taken[0].day = want.taken[0].takenAt / 86400;
        EXPECT_EQ(*read.book, want);
      },
      false));
  cases.push_back(
      {"league-store",
       [](const fs::path& dir) {
         // The two boards differ in every value, the second having a single club and a time one
         // day earlier, so entries mixed up in the file would show.
         LeagueStore store;
         store.sentSequence = 41;
         store.Replace({kBoard, "Byte Street BBS", 17, kTime, Clubs(), 2});
         store.Replace({kOther, "Second Base BBS", 9, kTime - 86400, {Clubs()[1]}, 1});
         WriteLeagueStore(dir, store);
       },
       [](const fs::path& dir) {
         LeagueStoreRead read = ReadLeagueStore(dir, false);
         EXPECT_EQ(read.note, "");
         EXPECT_EQ(read.store.sentSequence, 41);
         ASSERT_EQ(read.store.boards.size(), 2u);
         const BoardStandings* board = read.store.Find(kBoard);
         ASSERT_TRUE(board);
         EXPECT_EQ(*board, (BoardStandings{kBoard, "Byte Street BBS", 17, kTime, Clubs(), 2}));
         board = read.store.Find(kOther);
         ASSERT_TRUE(board);
         EXPECT_EQ(*board,
                   (BoardStandings{kOther, "Second Base BBS", 9, kTime - 86400, {Clubs()[1]}, 1}));
         // Also checks that the store is usable after reading: Joe Caller's 12 is the highest of
         // 12, 9 and 0, so he must lead the ranking by wins.
         const std::vector<ClubStanding> best =
             read.store.BestClubs(*read.store.Entry(kBoard), ClubRanking::kWins);
         ASSERT_FALSE(best.empty());
         EXPECT_EQ(best.front().owner, "Joe Caller");
       }});
  cases.push_back({"join-requests-held",
                   [](const fs::path& dir) {
                     // Differs from Join() in sender, board name and the missing hub; the league,
                     // key and time are the same. The reader is expected to keep the order in
                     // which the two were written.
                     JoinRequest second = Join();
                     second.from = FtnAddress{1, 234, 11};
                     second.hub.reset();
                     second.board = "Early Bird BBS";
                     WriteJoinRequests(dir, {Join(), second});
                   },
                   [](const fs::path& dir) {
                     const std::vector<JoinRequest> held = ReadJoinRequests(dir);
                     ASSERT_EQ(held.size(), 2u);
                     EXPECT_EQ(held[0], Join());
                     EXPECT_EQ(held[1].from, (FtnAddress{1, 234, 11}));
                     EXPECT_EQ(held[1].board, "Early Bird BBS");
                     EXPECT_EQ(held[1].hub, std::nullopt);
                   }});
  cases.push_back(
      {"node-list-mark",
       [](const fs::path& dir) {
         // Two different keys, so a reader that exchanged the coordinator's key and the current
         // one would fail.
         WriteNodeListMark(dir, {kLeagueId, 12, CoordinatorKey().Public(),
                                 NewCoordinatorKey().Public()});
       },
       [](const fs::path& dir) {
         std::optional<NodeListMark> mark = ReadNodeListMark(dir);
         ASSERT_TRUE(mark);
         EXPECT_EQ(mark->leagueId, kLeagueId);
         EXPECT_EQ(mark->version, 12);
         EXPECT_EQ(mark->coordinatorKey, CoordinatorKey().Public());
         EXPECT_EQ(mark->currentKey, NewCoordinatorKey().Public());
       }});
  cases.push_back({"sent-standings",
                   [](const fs::path& dir) { WriteSentSnapshot(dir, {17, 2, 3, Clubs()}); },
                   [](const fs::path& dir) {
                     std::optional<SentSnapshot> sent = ReadSentSnapshot(dir);
                     ASSERT_TRUE(sent);
                     EXPECT_EQ(sent->base, 17);
                     EXPECT_EQ(sent->epoch, 2);
                     EXPECT_EQ(sent->sends, 3);
                     EXPECT_EQ(sent->clubs, Clubs());
                   }});
  cases.push_back({"door-notices-held",
                   [](const fs::path& dir) {
                     // Both senders are in Nodes(false), the node list handed over with the
                     // notices.
                     RecordDoorNotices(dir, {{kLeagueId, kBoard, 2, kTime},
                                             {kLeagueId, kHub, 1, kTime - 60}},
                                       Nodes(false));
                   },
                   [](const fs::path& dir) {
                     const std::vector<DoorNotice> held = ReadDoorNotices(dir);
                     ASSERT_EQ(held.size(), 2u);
                     // Looks at the sender instead of the position, so the order in which the
                     // notices are kept is left open: kBoard must have 2 and kTime, the other 1
                     // and kTime - 60.
                     for (const DoorNotice& n : held) {
                       EXPECT_EQ(n.reads, n.from == kBoard ? 2 : 1);
                       EXPECT_EQ(n.time, n.from == kBoard ? kTime : kTime - 60);
                     }
                   }});
  // ROSTERS/<board>.RST, as a board keeps another's rosters.
  cases.push_back(
      {"stored-rosters",
       [](const fs::path& dir) {
         challenge::ChallengeMail mail(dir);
         // Goes through the same Take() that handles a parcel, since that is what stores the
         // rosters. Should it refuse, the ASSERT ends only this lambda, and the
         // ASSERT_NO_FATAL_FAILURE round the call then stops the test.
         ParcelTaking taking = mail.Take(InterBbsConfig{}, RostersParcel());
         ASSERT_EQ(taking.kind, ParcelTaking::kTaken) << taking.note;
       },
       [](const fs::path& dir) {
         std::optional<challenge::StoredRosters> stored = challenge::ReadStoredRosters(dir, kOther);
         ASSERT_TRUE(stored);
         EXPECT_EQ(stored->serial, 17);
         EXPECT_EQ(stored->entries, RosterEntries());
       }});
  return cases;
}

// googletest finds this through the argument's type, so it must stay in GoldenCase's namespace.
// Without it a failing case would be shown as raw bytes instead of by name.
void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

class Golden : public testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, TheCodeWritesTheKeptFilesByteForByte) {
  const GoldenCase& c = GetParam();
  // Comes before the rewriting below, so setting BALLGAME_WRITE_GOLDEN does not replace an older
  // form here.
  if (!c.written) GTEST_SKIP() << "a form this door only reads";
  TempDir dir;
  // If the writer fails, the test stops before the kept files are removed or compared.
  ASSERT_NO_FATAL_FAILURE(c.write(dir.path()));
  const std::map<std::string, std::string> made = FilesUnder(dir.path());
  const fs::path kept = kGoldenDir / c.name;
  if (std::getenv("BALLGAME_WRITE_GOLDEN") != nullptr) {
    // The whole folder goes first, so a file the code no longer makes does not linger among the
    // kept ones.
    fs::remove_all(kept);
    for (const auto& [name, bytes] : made) Put(kept / name, bytes);
  }
  ASSERT_TRUE(fs::is_directory(kept)) << kept << " is missing: write it with BALLGAME_WRITE_GOLDEN=1";
  const std::map<std::string, std::string> want = FilesUnder(kept);
  std::vector<std::string> names, wantNames;
  for (const auto& f : made) names.push_back(f.first);
  for (const auto& f : want) wantNames.push_back(f.first);
  // Catches files that are missing as well as extra ones. It must pass before the loop below,
  // where made.at() would throw on a name that was not made.
  ASSERT_EQ(names, wantNames);
  for (const auto& [name, bytes] : want) {
    EXPECT_EQ(made.at(name), bytes) << name << " is not what " << kept << " keeps";
  }
}

TEST_P(Golden, TheKeptFilesReadBackAsTheInput) {
  const GoldenCase& c = GetParam();
  const fs::path kept = kGoldenDir / c.name;
  // The one place where an older form is put in the kept folder: only when that folder does not
  // exist yet and the variable is set. Once there it is left alone, and later runs test the reader
  // against it.
  if (!c.written && !fs::exists(kept) && std::getenv("BALLGAME_WRITE_GOLDEN") != nullptr) {
    TempDir made;
    c.write(made.path());
    for (const auto& [name, bytes] : FilesUnder(made.path())) Put(kept / name, bytes);
  }
  ASSERT_TRUE(fs::is_directory(kept)) << kept << " is missing";
  // A copy: a reader may take a lock or mend what it reads.
  TempDir dir;
  for (const auto& [name, bytes] : FilesUnder(kept)) Put(dir / name, bytes);
  c.read(dir.path());
}

INSTANTIATE_TEST_SUITE_P(Formats, Golden, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                           std::string name;
                           // googletest allows only letters, digits and underscores in these
                           // names, so "standings-2-part" becomes "standings_2_part". The folder
                           // keeps the dashes, which matters when picking a case with ctest -R.
                           for (char ch : info.param.name) name += ch == '-' ? '_' : ch;
                           return name;
                         });

}  // namespace

// Rosters and results as the league mail carries them: what a send puts in
// its parcels (the changed rosters only, none from a board closed to
// challenges), what a receive keeps of another board's rosters, what the
// challenge screen is offered, and which results are refused.
#include "challenge/challenge_mail.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "challenge/challenge_answer.h"
#include "challenge/challenge_book.h"
#include "challenge/roster_pack.h"
#include "interbbs/league_store.h"
#include "interbbs/league_store_text.h"
#include "interbbs/interbbs_config.h"
#include "tests/challenge/challenge_fixture.h"
#include "tests/league/league_files.h"
#include "tests/support/temp_dir.h"

namespace challenge {
namespace {

namespace fs = std::filesystem;
using challenge_test::AwayRoster;
using challenge_test::kAwayBoard;
using challenge_test::kHomeBoard;

interbbs::InterBbsConfig Config(const fs::path& dir, const std::string& extra = "") {
  interbbs::ConfigRead read = interbbs::ParseInterBbsConfig(
      "board = Byte Street BBS\naddress = 1:234/5\nleague = QZ\noutbound = out\ninbound = in\n"
      "peer = 1:234/6 Night Owl BBS\n" + extra,
      dir);
  EXPECT_TRUE(read.config) << (read.errors.empty() ? "" : read.errors[0]);
  return *read.config;
}

// The rosters of one parcel's payload.
std::vector<std::string> OwnersIn(const interbbs::Parcel& parcel) {
  const UnpackedRosters unpacked = UnpackRosters(parcel.payload);
  EXPECT_EQ(unpacked.refusal, "");
  std::vector<std::string> owners;
  for (const RosterEntry& e : DecodeRosterEntries(unpacked.entries, parcel.from).entries) {
    owners.push_back(e.roster.owner);
  }
  return owners;
}

// The parcels of rosters among a send's.
std::vector<interbbs::Parcel> RostersOf(std::vector<interbbs::Parcel> parcels) {
  std::erase_if(parcels, [](const interbbs::Parcel& p) {
    return p.kind != interbbs::ParcelKind::kRosters;
  });
  return parcels;
}

class Mail : public ::testing::Test {
 protected:
  testing_support::TempDir dir_;
  ChallengeMail mail_{dir_.path()};
};

TEST_F(Mail, ASendCarriesTheRostersOfClubsThatPlayedAndLaterOnlyThoseThatChanged) {
  testing_support::WriteClubs(dir_.path(), {{"Amy Alpha", 7, 2}, {"New Club", 0, 0}, {"Al", 1, 0}});
  interbbs::InterBbsConfig config = Config(dir_.path());
  std::vector<interbbs::Parcel> first = RostersOf(mail_.Outgoing(config, true, 1, 1000));
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(UnpackRosters(first[0].payload).whole);
  first[0].from = config.address;
  EXPECT_EQ(OwnersIn(first[0]), (std::vector<std::string>{"Amy Alpha", "Al"}));
  mail_.Sent(first[0]);

  // Nothing changed: no parcel; then Al wins again: his roster alone.
  EXPECT_TRUE(RostersOf(mail_.Outgoing(config, false, 2, 1001)).empty());
  testing_support::WriteClubs(dir_.path(), {{"Amy Alpha", 7, 2}, {"New Club", 0, 0}, {"Al", 2, 0}});
  std::vector<interbbs::Parcel> changed = RostersOf(mail_.Outgoing(config, false, 3, 1002));
  ASSERT_EQ(changed.size(), 1u);
  changed[0].from = config.address;
  EXPECT_FALSE(UnpackRosters(changed[0].payload).whole);
  EXPECT_EQ(OwnersIn(changed[0]), std::vector<std::string>{"Al"});
  mail_.Sent(changed[0]);

  // Closed to challenges: an empty whole set, once.
  interbbs::InterBbsConfig closed = Config(dir_.path(), "challenges = no\n");
  std::vector<interbbs::Parcel> none = RostersOf(mail_.Outgoing(closed, false, 4, 1003));
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].payload, PackRosters(true, ""));
  mail_.Sent(none[0]);
  EXPECT_TRUE(RostersOf(mail_.Outgoing(closed, false, 5, 1004)).empty());
}

// A board sends the rosters of its clubs that the World league's lists
// show: those among the league's hundred most winning and hundred best
// batting, as its own clubs and the other boards' standings rank them.
TEST_F(Mail, ABoardSendsTheRostersOfItsClubsTheWorldListsShow) {
  // Owner k has k + 1 wins; owners 0 to 99 bat best.
  std::vector<testing_support::ClubSpec> clubs;
  for (int k = 0; k < 400; ++k) {
    clubs.push_back({"Owner " + std::to_string(k), static_cast<int16_t>(k + 1), 0,
                     static_cast<int16_t>(k < 100 ? 90 : 10), 0, 0, 100, 5});
  }
  testing_support::WriteClubs(dir_.path(), clubs);
  interbbs::InterBbsConfig config = Config(dir_.path());
  auto sent = [&] {
    std::vector<std::string> owners;
    for (interbbs::Parcel& parcel : RostersOf(mail_.Outgoing(config, true, 1, 1000))) {
      parcel.from = config.address;
      for (std::string& owner : OwnersIn(parcel)) owners.push_back(owner);
    }
    std::sort(owners.begin(), owners.end());
    return owners;
  };
  auto owners = [](int first, int last) {
    std::vector<std::string> names;
    for (int k = first; k <= last; ++k) names.push_back("Owner " + std::to_string(k));
    return names;
  };
  std::vector<std::string> expected = owners(0, 99);
  for (std::string& name : owners(300, 399)) expected.push_back(name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sent(), expected);

  // Night Owl's 60 clubs win more than all but this board's best 40.
  std::vector<interbbs::ClubStanding> theirs;
  for (int k = 0; k < 60; ++k) theirs.push_back({"Their " + std::to_string(k), 365, 0, 100, 1});
  interbbs::LeagueStore store;
  store.Replace({kAwayBoard, "Night Owl BBS", 10, 900, theirs});
  interbbs::WriteLeagueStore(dir_.path(), store);
  expected = owners(0, 99);
  for (std::string& name : owners(360, 399)) expected.push_back(name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sent(), expected);
}

TEST_F(Mail, AnotherBoardsRostersAreKeptForTheScreenWhileItIsInTheLeague) {
  interbbs::InterBbsConfig config = Config(dir_.path());
  testing_support::WriteFileBytes(dir_.path() / "INTERBBS.CFG",
                                  "board = Byte Street BBS\naddress = 1:234/5\nleague = QZ\n"
                                  "outbound = out\ninbound = in\npeer = 1:234/6 Night Owl BBS\n");
  RosterEntry ann{AwayRoster(), 3, 1, 2, 0};
  interbbs::Parcel parcel;
  parcel.from = kAwayBoard;
  parcel.serial = 5;
  parcel.payload = "rosters: whole\n" + EncodeRosterEntry(ann);
  ASSERT_EQ(mail_.Take(config, parcel).kind, interbbs::ParcelTaking::kTaken);

  LeagueRosters rosters(dir_.path());
  std::vector<RosterBoard> boards = rosters.Boards();
  ASSERT_EQ(boards.size(), 1u);
  EXPECT_EQ(boards[0].name, "Night Owl BBS");
  EXPECT_EQ(boards[0].wins, 3);
  std::vector<RosterClub> clubs = rosters.Clubs(kAwayBoard);
  ASSERT_EQ(clubs.size(), 1u);
  EXPECT_EQ(clubs[0].roster, ann.roster);
  EXPECT_EQ(clubs[0].challengesWon, 2);

  // An older parcel is a duplicate; a roster of another board is refused.
  parcel.serial = 4;
  EXPECT_EQ(mail_.Take(config, parcel).kind, interbbs::ParcelTaking::kDuplicate);
  parcel.serial = 6;
  parcel.from = kHomeBoard;
  EXPECT_EQ(mail_.Take(config, parcel).kind, interbbs::ParcelTaking::kRefused);

  // A board that left the league is offered no more.
  testing_support::WriteFileBytes(dir_.path() / "INTERBBS.CFG",
                                  "board = Byte Street BBS\naddress = 1:234/5\nleague = QZ\n"
                                  "outbound = out\ninbound = in\npeer = 1:234/7 Other BBS\n");
  EXPECT_TRUE(rosters.Boards().empty());
}

// The screens read a board's rosters a piece of the file at a time: the
// same entries as the whole file gives, and none of a file cut short.
TEST_F(Mail, StoredRostersReadPieceByPieceAreTheWholeFilesEntries) {
  interbbs::InterBbsConfig config = Config(dir_.path());
  interbbs::Parcel parcel;
  parcel.from = kAwayBoard;
  parcel.serial = 5;
  parcel.payload = "rosters: whole\n";
  for (int k = 0; k < 400; ++k) {
    RosterEntry e{AwayRoster(), k, 1, k % 3, 1};
    e.roster.owner = "Owner " + std::to_string(k);
    parcel.payload += EncodeRosterEntry(e);
  }
  ASSERT_EQ(mail_.Take(config, parcel).kind, interbbs::ParcelTaking::kTaken);

  std::optional<StoredRosters> whole = ReadStoredRosters(dir_.path(), kAwayBoard);
  ASSERT_TRUE(whole);
  ASSERT_EQ(whole->entries.size(), 400u);
  std::vector<RosterEntry> pieces;
  EXPECT_TRUE(ForEachStoredRoster(dir_.path(), kAwayBoard,
                                  [&](RosterEntry& e) { pieces.push_back(e); }));
  ASSERT_EQ(pieces.size(), whole->entries.size());
  for (size_t k = 0; k < pieces.size(); ++k) {
    EXPECT_EQ(pieces[k].roster, whole->entries[k].roster) << k;
    EXPECT_EQ(pieces[k].wins, whole->entries[k].wins) << k;
    EXPECT_EQ(pieces[k].challengesWon, whole->entries[k].challengesWon) << k;
  }

  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir_.path() / kRosterFolder)) {
    files.push_back(entry.path());
  }
  ASSERT_EQ(files.size(), 1u);
  const fs::path file = files[0];
  const std::string stored = testing_support::FileBytes(file);
  fs::resize_file(file, fs::file_size(file) - 20);
  EXPECT_FALSE(ReadStoredRosters(dir_.path(), kAwayBoard));
  EXPECT_FALSE(ForEachStoredRoster(dir_.path(), kAwayBoard, [](RosterEntry&) {}));
  // A serial written some other way, and a file of another board, are no store.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"\nserial: ", "\nserial: 0"},
                                 {"\nboard: 1:234/6\n", "\nboard: 1:234/7\n"}}) {
    std::string damaged = stored;
    ASSERT_NE(damaged.find(from), std::string::npos) << from;
    damaged.replace(damaged.find(from), from.size(), to);
    testing_support::WriteFileBytes(file, damaged);
    bool any = false;
    EXPECT_FALSE(ReadStoredRosters(dir_.path(), kAwayBoard)) << to;
    EXPECT_FALSE(ForEachStoredRoster(dir_.path(), kAwayBoard, [&](RosterEntry&) { any = true; }))
        << to;
    EXPECT_FALSE(any) << to;
  }
  testing_support::WriteFileBytes(file, stored);
  EXPECT_TRUE(ReadStoredRosters(dir_.path(), kAwayBoard));
  // A FIFO in the file's place is no store, and no reader waits for a writer.
  fs::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  EXPECT_FALSE(ReadStoredRosters(dir_.path(), kAwayBoard));
  EXPECT_FALSE(ForEachStoredRoster(dir_.path(), kAwayBoard, [](RosterEntry&) {}));
}

// A send holds LEAGUE.LCK: a text LEAGUE.DAT of an older door, which a
// reader upgrades under that lock, is left for the receive, and the
// rosters go by this board's own lists.
TEST_F(Mail, ASendWithAnOlderDoorsTableGoesByItsOwnLists) {
  testing_support::WriteClubs(dir_.path(), {{"Amy Alpha", 7, 2}});
  interbbs::LeagueText text;
  text.boards = {{kAwayBoard, "Night Owl BBS", 3, 900, {{"Owl One", 80, 1, 40, 20, 2, 1, 9}}}};
  testing_support::WriteFileBytes(dir_.path() / interbbs::kLeagueFile,
                                  interbbs::EncodeLeagueText(text));
  interbbs::InterBbsConfig config = Config(dir_.path());
  interbbs::LeagueLock lock(dir_.path());
  std::vector<interbbs::Parcel> sent = RostersOf(mail_.Outgoing(config, true, 1, 1000));
  ASSERT_EQ(sent.size(), 1u);
  sent[0].from = config.address;
  EXPECT_EQ(OwnersIn(sent[0]), std::vector<std::string>{"Amy Alpha"});
}

// The W screen's challenge column: each board's records as its rosters on
// file say, right however many boards' records the call has had to let go.
TEST_F(Mail, ChallengeRecordsOfManyBoardsStayRight) {
  Config(dir_.path());
  testing_support::WriteFileBytes(
      dir_.path() / "INTERBBS.CFG",
      "board = Byte Street BBS\naddress = 1:234/5\nleague = QZ\noutbound = out\ninbound = in\n");
  fs::create_directories(dir_.path() / kRosterFolder);
  constexpr int kBoards = 12;
  for (int b = 0; b < kBoards; ++b) {
    const interbbs::FtnAddress board{1, 300, b + 1};
    std::string text = "ballgame rosters 1\nboard: " + board.Text() + "\nserial: 1\n";
    for (int k = 0; k < static_cast<int>(kMostRosters); ++k) {
      RosterEntry e;
      e.roster = AwayRoster();
      e.roster.board = board;
      e.roster.owner = "Owner " + std::to_string(k);
      e.challengesWon = (k + b) % 5;
      e.challengesLost = k % 2;
      text += EncodeRosterEntry(e);
    }
    testing_support::WriteFileBytes(
        dir_.path() / kRosterFolder / ("1.300." + std::to_string(b + 1) + ".RST"), text);
  }
  auto records = ChallengeRecords(dir_.path());
  for (int round = 0; round < 2; ++round) {
    for (int b = 0; b < kBoards; ++b) {
      for (int k : {0, 1, 7, 998}) {
        const int won = (k + b) % 5, lost = k % 2;
        EXPECT_EQ(records({1, 300, b + 1}, "Owner " + std::to_string(k)),
                  std::to_string(won) + "-" + std::to_string(lost))
            << b << " " << k;
      }
      EXPECT_EQ(records({1, 300, b + 1}, "Nobody"), "0-0");
    }
  }
  EXPECT_EQ(records({1, 300, 99}, "Owner 1"), "") << "a board that sent no rosters";
}

TEST_F(Mail, AResultIsRefusedUnlessItsChallengersBoardSentItAndItsClubIsOfThisBoard) {
  interbbs::InterBbsConfig config = Config(dir_.path());
  ChallengeResult r;
  r.id = 9;
  r.time = 1000;
  r.ending = Ending::kForfeit;
  r.challenger = {kAwayBoard, "Ann Other", 0, {}};
  r.challengerBoardName = "Night Owl BBS";
  r.defender = {kHomeBoard, "Nobody Here", 0, {}};
  for (auto* side : {&r.challenger, &r.defender}) {
    for (BatterGame& b : side->batters) b.name = "Batter";
  }
  ASSERT_EQ(ResultFault(r), "");
  struct Case {
    interbbs::FtnAddress from;
    int64_t serial;
    const char* reason;
  } cases[] = {
      {kHomeBoard, 9, "a result of a challenge from 1:234/6, sent by 1:234/5"},
      {kAwayBoard, 8, "a result of the id 9 in a parcel of 8"},
      {kAwayBoard, 9, "Nobody Here"},  // no such club here
  };
  for (const Case& c : cases) {
    interbbs::Parcel parcel = ResultParcel(r);
    parcel.from = c.from;
    parcel.serial = c.serial;
    interbbs::ParcelTaking taking = mail_.Take(config, parcel);
    EXPECT_EQ(taking.kind, interbbs::ParcelTaking::kRefused);
    EXPECT_NE(taking.note.find(c.reason), std::string::npos) << taking.note;
  }
  // The last was the challenger's own, and is answered: the next send
  // carries the answer to its board alone, once.
  std::vector<interbbs::Parcel> answers;
  for (interbbs::Parcel& p : mail_.Outgoing(config, false, 1, 2000)) {
    if (p.kind == interbbs::ParcelKind::kAnswer) answers.push_back(std::move(p));
  }
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].to, kAwayBoard);
  EXPECT_EQ(answers[0].serial, 9);
  AnswerRead answer = DecodeAnswer(answers[0].payload);
  ASSERT_TRUE(answer.answer) << answer.refusal;
  EXPECT_EQ(answer.answer->kind, ChallengeAnswer::kRefused);
  EXPECT_EQ(answer.answer->challenger, "Ann Other");
  EXPECT_EQ(answer.answer->reason, "a game older than 60 days");
  mail_.Sent(answers[0]);
  for (const interbbs::Parcel& p : mail_.Outgoing(config, false, 2, 2001)) {
    EXPECT_NE(p.kind, interbbs::ParcelKind::kAnswer);
  }
}

}  // namespace
}  // namespace challenge

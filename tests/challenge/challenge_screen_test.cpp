// The challenge from the caller's side: picking a board and a club from
// ranked pages, the whole game to a saved club and a result for the mail,
// the day's limit, a forfeit's result, and the news the defending owner
// reads at his next call.
#include "challenge/challenge_screen.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "challenge/challenge_answer.h"
#include "challenge/challenge_book.h"
#include "challenge/challenge_mail.h"
#include "challenge/challenge_news.h"
#include "challenge/challenge_visit.h"
#include "records/record_file.h"
#include "tests/support/screen_picture.h"
#include "tests/challenge/challenge_fixture.h"
#include "tests/game_screens/screen_fixture.h"

namespace testing_support {
namespace {

using challenge_test::AwayRoster;

// Boards and clubs as a test lays them out.
class TestRosters final : public challenge::RosterSource {
 public:
  std::vector<challenge::RosterBoard> boards;
  std::map<interbbs::FtnAddress, std::vector<challenge::RosterClub>> clubs;
  std::vector<challenge::RosterBoard> Boards() override { return boards; }
  std::vector<challenge::RosterClub> Clubs(const interbbs::FtnAddress& board) override {
    return clubs[board];
  }
};

class KeptResults final : public challenge::ResultMail {
 public:
  std::vector<challenge::ChallengeResult> results;
  void Send(const challenge::ChallengeResult& result) override { results.push_back(result); }
};

// Thirteen boards with wins 0 to 12; the board of 1:234/6 holds three
// clubs of Ann Other's roster under other owners.
TestRosters ThirteenBoards() {
  TestRosters rosters;
  for (int k = 0; k < 13; ++k) {
    interbbs::FtnAddress address{1, 234, 100 + k};
    std::string name = "Board " + std::string(1, static_cast<char>('a' + k));
    if (k == 12) {
      address = challenge_test::kAwayBoard;
      name = "Night\x1b[2JOwl";
    }
    rosters.boards.push_back({address, name, k, 20 - k});
  }
  for (auto [owner, wins] : {std::pair{"Cy Third", 1}, {"Ann Other", 9}, {"Bo Second", 4}}) {
    challenge::RosterClub club{AwayRoster(), wins, 2, 0, 0, 0, ""};
    club.roster.owner = owner;
    club.challengesWon = wins / 2;
    club.challengesLost = 1;
    rosters.clubs[challenge_test::kAwayBoard].push_back(club);
  }
  return rosters;
}

class ChallengeScreen : public ScreenTest {};

TEST_F(ChallengeScreen, PicksABoardThenAClubFromRankedPages) {
  TestRosters rosters = ThirteenBoards();
  // N to the second page and back with P; A is the board with most wins;
  // Q from its clubs goes back to the boards; B of the clubs of A.
  Keys("NPAQAB");
  std::optional<challenge::PickedClub> picked;
  ASSERT_EQ(call().Run([&](door::Door& d) { picked = challenge::PickOpponent(d, rosters, "QZ"); }),
            -1);
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->board.address, challenge_test::kAwayBoard);
  EXPECT_EQ(picked->club.roster.owner, "Bo Second");  // second by wins

  auto firstPage = ScreenAt("page 1 of 2");
  ASSERT_TRUE(firstPage);
  // Rank, the letter that picks, the board; the letters lit as keys.
  EXPECT_EQ(firstPage->Text(10, 3, 20), "   1  A  Night?[2JOw");
  EXPECT_EQ(firstPage->Text(11, 3, 17), "   2  B  Board l ");
  EXPECT_EQ(firstPage->Text(20, 3, 17), "  11  K  Board c ");
  EXPECT_EQ(ColourName(firstPage->At(11, 9)), "bright yellow on blue");
  EXPECT_EQ(firstPage->Text(22, 4, 58),
            "[A]-[K] picks a board  [N] next page  [Q] goes back       ");
  auto secondPage = ScreenAt("page 2 of 2");
  ASSERT_TRUE(secondPage);
  EXPECT_EQ(secondPage->Text(10, 3, 17), "  12  A  Board b ");
  EXPECT_EQ(secondPage->Text(11, 3, 17), "  13  B  Board a ");
  EXPECT_EQ(secondPage->Text(12, 2, 78), std::string(78, ' '));
  EXPECT_EQ(secondPage->Text(22, 4, 60),
            "[A]-[B] picks a board  [P] page before  [Q] goes back       ");
  EXPECT_TRUE(screen().Contains("Pick a Club of Night?[2JOwl"));
  EXPECT_EQ(screen().Text(10, 3, 19), "   1  A  Ann Other ");
  // Each club's record against other boards' callers, won-lost.
  EXPECT_EQ(screen().Text(7, 61, 10), "Challenges");
  EXPECT_EQ(screen().Text(10, 61, 10), "       4-1");
  EXPECT_EQ(screen().Text(11, 3, 19), "   2  B  Bo Second ");
  EXPECT_EQ(screen().Text(12, 3, 18), "   3  C  Cy Third ");
  EXPECT_EQ(screen().Text(22, 4, 40), "[A]-[C] picks a club  [Q] goes back     ");
  // When a club the World lists show has no roster here yet.
  EXPECT_EQ(screen().Text(3, 9, 63),
            "A club new to the World lists comes with its board's next send.");
  // These clubs' board sent no seed with them.
  EXPECT_TRUE(screen().Contains(
      "This board runs an older door: its clubs can be challenged once it updates."));
  // The README's picture of the challenge screen.
  KeepScreenPicture(*firstPage, std::filesystem::path(BALLGAME_BINARY_DIR) / "artefacts" / "screens",
                    "challenge-boards");
}

TEST_F(ChallengeScreen, OneBoardOrOneClubIsPickedByItsLetterAlone) {
  TestRosters rosters = ThirteenBoards();
  rosters.boards.erase(rosters.boards.begin(), rosters.boards.end() - 1);
  rosters.clubs[challenge_test::kAwayBoard].resize(1);
  Keys("AA");
  std::optional<challenge::PickedClub> picked;
  call().Run([&](door::Door& d) { picked = challenge::PickOpponent(d, rosters, "QZ"); });
  ASSERT_TRUE(picked);
  auto boards = ScreenAt("goes back");
  ASSERT_TRUE(boards);
  EXPECT_EQ(boards->Text(22, 4, 38), "[A] picks this board  [Q] goes back   ");
  EXPECT_EQ(screen().Text(22, 4, 37), "[A] picks this club  [Q] goes back   ");
  // One page: no page count.
  EXPECT_FALSE(screen().Contains("page 1 of 1"));
}

// The list holds the clubs' figures only; the picked roster is read again,
// and one a receive took away in between is not played.
TEST_F(ChallengeScreen, APickedClubIsReadAgainAndOneGoneMeanwhileIsNotPicked) {
  class Changing final : public challenge::RosterSource {
   public:
    TestRosters rosters = ThirteenBoards();
    std::vector<challenge::RosterBoard> Boards() override { return rosters.boards; }
    std::vector<challenge::RosterClub> Clubs(const interbbs::FtnAddress& board) override {
      std::vector<challenge::RosterClub> clubs = rosters.clubs[board];
      if (reads++ > 0) {
        std::erase_if(clubs, [](const auto& c) { return c.roster.owner == "Bo Second"; });
        for (auto& c : clubs) c.wins += 10;
      }
      return clubs;
    }
    int reads = 0;
  } source;
  Keys("ABxAA");
  std::optional<challenge::PickedClub> picked;
  call().Run([&](door::Door& d) { picked = challenge::PickOpponent(d, source, "QZ"); });
  ASSERT_TRUE(ScreenAt("That club's roster is no longer on file."));
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->club.roster.owner, "Ann Other");
  EXPECT_EQ(picked->club.wins, 19) << "the roster on file at the pick";
}

TEST_F(ChallengeScreen, NothingToPickIsSaid) {
  challenge::NoRosters none;
  Keys("x");
  std::optional<challenge::PickedClub> picked;
  call().Run([&](door::Door& d) { picked = challenge::PickOpponent(d, none, "QZ"); });
  EXPECT_FALSE(picked);
  EXPECT_TRUE(
      screen().Contains("No board has sent its clubs yet: they come with each board's next send."));
}

// A game directory of board 1:234/5 in the league, with INTERBBS.CFG.
class ChallengeVisitTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    WriteConfig("");
  }
  void WriteConfig(const std::string& more) {
    WriteFileBytes(dir_ / "INTERBBS.CFG",
                   "board = Byte Street BBS\naddress = 1:234/5\nleague = QZ\noutbound = out\n"
                   "inbound = in\npeer = 1:234/6 Night Owl BBS\n" + more);
  }

  // Runs a visit that picks Ann Other; `keys` follow the picks.
  void Visit(const std::string& keys,
             std::function<void(challenge::ChallengeVisit&)> onForfeit = nullptr) {
    Keys("AA" + keys);
    challenge::VisitSetup setup;
    setup.gameDir = dir_.path();
    setup.callerName = "Joe Caller";
    setup.rosters = &rosters_;
    setup.mail = &mail_;
    setup.save = [this] {
      ++saves_;
      return saveWorks_;
    };
    setup.now = [] { return int64_t{1798091002}; };
    challenge::ChallengeVisit visit(setup, clubs_);
    if (onForfeit) hook().onForfeit = [&] { onForfeit(visit); };
    call().Run([&](door::Door& d) { visit.Run(d, hook()); });
  }

  TestRosters rosters_ = [] {
    TestRosters r;
    r.boards.push_back({challenge_test::kAwayBoard, "Night Owl BBS", 9, 2});
    r.clubs[challenge_test::kAwayBoard].push_back(
        {AwayRoster(), 9, 2, 0, 0, 1798091000, "5be0c2f3a4d19e075be0c2f3a4d19e07"});
    return r;
  }();
  KeptResults mail_;
  int saves_ = 0;
  bool saveWorks_ = true;
  club::ClubData clubs_ = [] {
    club::ClubData c;
    c.userClub = challenge_test::CallerClub();
    c.currentUser.userName.Set("Joe Caller");
    return c;
  }();
};

TEST_F(ChallengeVisitTest, AWholeGameIsSavedAndItsResultKeptForTheMail) {
  // The keys that play the whole game: every menu's default choice, and a
  // key for the game-over line.
  Visit(std::string(3000, '\r'));
  ASSERT_EQ(mail_.results.size(), 1u);
  const challenge::ChallengeResult& r = mail_.results[0];
  EXPECT_EQ(challenge::ResultFault(r), "");
  EXPECT_EQ(r.defender.owner, "Ann Other");
  EXPECT_EQ(r.challenger.board, challenge_test::kHomeBoard);
  EXPECT_EQ(r.challengerBoardName, "Byte Street BBS");
  EXPECT_GE(r.id, int64_t{1798091002} * 1000);
  EXPECT_EQ(saves_, 1);
  EXPECT_EQ(clubs_.currentUser.wins + clubs_.currentUser.losses, 1);
  EXPECT_EQ(clubs_.currentUser.wins == 1, !challenge::DefenderWon(r));
  int atBats = 0;
  for (const records::BatterRecord& b : clubs_.userClub) atBats += b.atBats;
  EXPECT_GE(atBats, 24);
  // The day's count: the default limit of 3 lets two more start, then no.
  Visit(std::string(3000, '\r'));
  Visit(std::string(3000, '\r'));
  ASSERT_EQ(mail_.results.size(), 3u);
  Visit("");
  EXPECT_EQ(mail_.results.size(), 3u);
  EXPECT_TRUE(screen().Contains("You have played your 3 challenges of the day."));
}

TEST_F(ChallengeVisitTest, AClubOfAnOlderDoorIsShownButCannotBePlayed) {
  // Its board's rosters came without the seed of its games.
  Visit(std::string(3000, '\r'));
  ASSERT_TRUE(ScreenAt("checked by replay"));
  EXPECT_EQ(mail_.results.size(), 1u);
  rosters_.clubs[challenge_test::kAwayBoard][0].seed.clear();
  Visit(std::string(3000, '\r'));
  EXPECT_TRUE(ScreenAt("That club cannot be challenged until its board updates."));
  EXPECT_EQ(mail_.results.size(), 1u);
  EXPECT_EQ(saves_, 1);
}

TEST_F(ChallengeVisitTest, AGameWhoseSaveFailsSendsNothingAndCountsForNothing) {
  saveWorks_ = false;
  const club::ClubData before = clubs_;
  Visit(std::string(3000, '\r'));
  EXPECT_EQ(saves_, 1);
  EXPECT_TRUE(mail_.results.empty());
  EXPECT_EQ(clubs_.userClub, before.userClub);
  EXPECT_EQ(clubs_.currentUser.wins + clubs_.currentUser.losses, 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path() / challenge::kResultOutbox));
}

TEST_F(ChallengeVisitTest, AForfeitSendsTheDefendersWin) {
  // q in the first menu, confirmed: the call's forfeit saves, sends the
  // result and ends the call.
  Visit("q", [this](challenge::ChallengeVisit& visit) {
    visit.SendForfeit(call().door);
    throw door::CallEnded(0);
  });
  ASSERT_EQ(mail_.results.size(), 1u);
  EXPECT_EQ(mail_.results[0].ending, challenge::Ending::kForfeit);
  EXPECT_EQ(challenge::ResultFault(mail_.results[0]), "");
  EXPECT_TRUE(challenge::DefenderWon(mail_.results[0]));
}

TEST_F(ChallengeVisitTest, TheOwnerReadsHisNewsOnceBeforeTheMenu) {
  records::UserRecord ann;
  ann.userName.Set("Ann Other");
  records::RecordFile<records::UserRecord> users(dir_ / records::kUserFile);
  users.Write(1, ann);
  users.Close();
  interbbs::InterBbsConfig config;
  config.address = challenge_test::kAwayBoard;
  challenge::ChallengeResult r = challenge_test::HeadlessChallenge(3);
  ASSERT_EQ(challenge::TakeResult(dir_.path(), config, r, 1798091002).kind,
            challenge::Taking::kTaken);
  Keys("x");
  call().Run([&](door::Door& d) { challenge::ShowChallengeNews(d, dir_.path(), "Ann Other"); });
  EXPECT_TRUE(screen().Contains("While You Were Away"));
  const std::string score = std::to_string(r.defender.runs) + "-" + std::to_string(r.challenger.runs);
  EXPECT_TRUE(screen().Contains("Joe Caller of Byte Street BBS (1:234/5): you " +
                                std::string(challenge::DefenderWon(r) ? "won " : "lost ") + score))
      << screen().Row(6);
  // In a framed window, titled in its top edge, each game in the colour of
  // its outcome for the owner.
  EXPECT_EQ(screen().Text(2, 2, 1) + screen().Text(9, 79, 1), "╔╝");
  EXPECT_EQ(screen().Describe(2, 30, 21), "row 2 col 30: ' While You Were Away ' bright yellow on blue");
  EXPECT_EQ(ColourName(screen().At(6, 4)),
            challenge::DefenderWon(r) ? "bright green on blue" : "bright red on blue");
  EXPECT_TRUE(challenge::NewsFor(dir_.path(), "Ann Other").empty());
  // Nothing more the next time.
  StartCall(RemoteCaller());
  call().Run([&](door::Door& d) { challenge::ShowChallengeNews(d, dir_.path(), "Ann Other"); });
  EXPECT_FALSE(screen().Contains("While You Were Away"));
}

// The defender's limits, as its last send brought them, stop a game it
// would not take before it starts: its two a club a day from this board,
// whatever this board's own limits allow.
TEST_F(ChallengeVisitTest, AGameTheDefenderWouldRefuseIsNotStarted) {
  interbbs::ConfigRead read = interbbs::ReadInterBbsConfig(dir_.path());
  ASSERT_TRUE(read.config);
  challenge::DefenderLimits theirs;
  theirs.date = "2026-12-24";
  theirs.perClub = 2;
  theirs.perBoard = 5;
  interbbs::Parcel limits;
  limits.kind = interbbs::ParcelKind::kLimits;
  limits.from = challenge_test::kAwayBoard;
  limits.serial = 7;
  limits.payload = challenge::EncodeLimits(theirs);
  challenge::ChallengeMail mail(dir_.path());
  ASSERT_EQ(mail.Take(*read.config, limits).kind, interbbs::ParcelTaking::kTaken);

  Visit(std::string(3000, '\r'));
  Visit(std::string(3000, '\r'));
  ASSERT_EQ(mail_.results.size(), 2u);
  Visit("");
  EXPECT_EQ(mail_.results.size(), 2u) << "the third is not played";
  EXPECT_TRUE(screen().Contains("That club has had the 2 challenges a day Night Owl BBS takes."))
      << screen().Row(23);

  // Closed, or its club's day full of other boards' games: none starts.
  struct Case {
    const char* what;
    std::function<void(challenge::DefenderLimits&)> edit;
    const char* told;
  };
  const Case cases[] = {
      {"closed", [](challenge::DefenderLimits& l) { l.open = false; },
       "Night Owl BBS takes no challenges now."},
      {"full today",
       [](challenge::DefenderLimits& l) { l.today = {{"Ann Other", 9}}; },
       "That club has had the 9 challenges a day Night Owl BBS takes."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartCall(RemoteCaller());
    std::filesystem::remove(dir_ / challenge::kChallengeFile);
    challenge::DefenderLimits l = theirs;
    l.perClub = 9;
    c.edit(l);
    limits.serial += 1;
    limits.payload = challenge::EncodeLimits(l);
    ASSERT_EQ(mail.Take(*read.config, limits).kind, interbbs::ParcelTaking::kTaken);
    Visit("");
    EXPECT_EQ(mail_.results.size(), 2u);
    EXPECT_TRUE(screen().Contains(c.told)) << screen().Row(23);
  }
  // Yesterday's counts do not hold today.
  StartCall(RemoteCaller());
  challenge::DefenderLimits old = theirs;
  old.date = "2026-12-23";
  old.perClub = 9;
  old.today = {{"Ann Other", 9}};
  limits.serial += 1;
  limits.payload = challenge::EncodeLimits(old);
  ASSERT_EQ(mail.Take(*read.config, limits).kind, interbbs::ParcelTaking::kTaken);
  Visit(std::string(3000, '\r'));
  EXPECT_EQ(mail_.results.size(), 3u);
}

// The challenger reads the defender's answer once, before the menu.
TEST_F(ChallengeVisitTest, TheChallengerReadsTheAnswersToHisGamesOnce) {
  interbbs::ConfigRead read = interbbs::ReadInterBbsConfig(dir_.path());
  ASSERT_TRUE(read.config);
  challenge::ChallengeMail mail(dir_.path());
  challenge::ChallengeAnswer refused{challenge::ChallengeAnswer::kRefused, 41, "Joe Caller",
                                     "Ann Other", "no club of this board has the owner Ann Other", {}, ""};
  challenge::ChallengeAnswer taken{challenge::ChallengeAnswer::kTaken, 42, "Joe Caller",
                                   "Ann Other", "", {}, ""};
  challenge::ChallengeAnswer other{challenge::ChallengeAnswer::kTaken, 43, "Sue Caller",
                                   "Ann Other", "", {}, ""};
  for (const challenge::ChallengeAnswer& a : {refused, taken, other}) {
    interbbs::Parcel p;
    p.kind = interbbs::ParcelKind::kAnswer;
    p.from = challenge_test::kAwayBoard;
    p.to = challenge_test::kHomeBoard;
    p.serial = a.id;
    p.payload = challenge::EncodeAnswer(a);
    ASSERT_EQ(mail.Take(*read.config, p).kind, interbbs::ParcelTaking::kTaken);
  }
  Keys("x");
  call().Run([&](door::Door& d) { challenge::ShowChallengeAnswers(d, dir_.path(), "Joe Caller"); });
  EXPECT_TRUE(screen().Contains(
      "Night Owl BBS refused your game against Ann Other: no club of this board has"));
  EXPECT_TRUE(screen().Row(7).starts_with("    the owner Ann Other")) << screen().Row(7);
  EXPECT_TRUE(screen().Contains("Night Owl BBS took your game against Ann Other."));
  EXPECT_FALSE(screen().Contains("Sue"));
  EXPECT_TRUE(challenge::AnswersFor(dir_.path(), "Joe Caller").empty());
  EXPECT_EQ(challenge::AnswersFor(dir_.path(), "Sue Caller").size(), 1u);
}

}  // namespace
}  // namespace testing_support

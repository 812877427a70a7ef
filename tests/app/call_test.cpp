// A call from DoorInit on, on the fakes: the ANSI refusal and a short
// visit from greeting to farewell.
#include "app/call.h"

#include <gtest/gtest.h>

#include "challenge/challenge_book.h"
#include "challenge/result_mail.h"
#include "interbbs/league_parcel.h"
#include "challenge/roster_source.h"
#include "door/door_log.h"
#include "door/terminal_probe.h"
#include "game/rules/random.h"
#include "records/record_file.h"
#include "tests/support/computer_club.h"
#include "tests/support/log_events.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_call.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// Runs the call in a game directory of its own, the working directory.
class Call : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(dir_.path());
    WriteFileBytes(dir_ / "BASEBALL.ANS", "\x1b[0m\x1b[2JMAIN MENU");
    WriteComputerClub(dir_.path());
  }
  void TearDown() override { fs::current_path(old_); }
  int Run(const app::CallTexts& texts, challenge::RosterSource* rosters = nullptr) {
    return RunOn(call_, texts, rosters);
  }
  int RunOn(TestCall& call, const app::CallTexts& texts,
            challenge::RosterSource* rosters = nullptr) {
    app::PreparedCall prepared;
    prepared.texts = texts;
    prepared.colours = texts.ansiFlag > "0" ? app::AnsiColours() : app::Colours{};
    return call.Run([&](door::Door& door) {
      app::RunCall(door, prepared, app::CommSettings{}, random_, ".", rosters);
    });
  }
  TempDir dir_;
  fs::path old_;
  TestCall call_;
  game::Random random_ = game::Random::Seeded(5);
};

TEST_F(Call, CallerWithoutAnsiIsSentBack) {
  app::CallTexts texts = RemoteCaller();
  texts.ansiFlag = "";
  EXPECT_EQ(Run(texts), 0);
  EXPECT_TRUE(call_.screen().Contains("Sorry, but you need ANSI to play this game."));
  // Searches the received bytes themselves, where a single colour code would show up.
  EXPECT_EQ(call_.caller.received().find("\x1b["), std::string::npos)
      << "a plain caller gets no escape sequences";
  EXPECT_FALSE(fs::exists(dir_ / "USER.LST")) << "no club for a refused caller";
  // A lower bound, so a longer wait also passes.
  EXPECT_GE(call_.door.TickCount(), 36);
}

TEST_F(Call, GreetingMenuAndFarewell) {
  // Both keys are queued before Run, which returns once the call is over.
  call_.caller.Type(" ", Seconds(1)).Type("Q", Seconds(1));
  EXPECT_EQ(Run(RemoteCaller("Joe Caller")), 0);
  EXPECT_TRUE(call_.screen().Contains("Thank you for playing"));
  EXPECT_NE(call_.caller.received().find("Wait... Creating new team!"),
            std::string::npos);
  EXPECT_NE(call_.caller.received().find("MAIN MENU"), std::string::npos);
  // userName is the record's first field, and the ten characters compared stop before its blank
  // padding.
  EXPECT_EQ(FileBytes(dir_ / "USER.LST").substr(0, 10), "Joe Caller");
}

// One board of the league, 1:234/5, its other board 1:234/6.
void WriteLeagueConfig(const fs::path& dir) {
  WriteFileBytes(dir / "INTERBBS.CFG",
                 "board = Byte Street BBS\naddress = 1:234/5\nleague = QZ\noutbound = out\n"
                 "inbound = in\npeer = 1:234/6 Night Owl BBS\n");
}

class OneClub final : public challenge::RosterSource {
 public:
  std::vector<challenge::RosterBoard> Boards() override {
    return {{{1, 234, 6}, "Night Owl BBS", 3, 1}};
  }
  std::vector<challenge::RosterClub> Clubs(const interbbs::FtnAddress&) override {
    challenge::ClubRoster roster;
    roster.board = {1, 234, 6};
    roster.owner = "Ann Other";
    int k = 0;
    for (challenge::RosterBatter& b : roster.batters) {
      b.name = "Night Owl " + std::to_string(++k);
      b.hitterType = static_cast<int16_t>(k % 7 + 1);
    }
    return {{roster, 3, 1, 0, 0, 1798091000, "5be0c2f3a4d19e075be0c2f3a4d19e07"}};
  }
};

// C, a club of the other board, the whole game on ENTER: the caller's
// won-lost record holds the game, the result goes to the other board's
// outbound at once, and the Byte Bombers are as they were.
TEST_F(Call, AChallengeCountsForTheCallerAndLeavesItsResultForTheMail) {
  call_.caller.Type(" ", Seconds(1)).Type("Q", Seconds(1));
  ASSERT_EQ(Run(RemoteCaller("Joe Caller")), 0);
  WriteLeagueConfig(dir_.path());
  const std::string bombers = FileBytes(dir_ / "BOTNINE.DAT");

  call_.caller.Type(" ", Seconds(1)).Type("C", Seconds(1)).Type("A").Type("A");
  for (int k = 0; k < 3000; ++k) call_.caller.Type("\r");
  call_.caller.Type("Q", Seconds(1));
  OneClub rosters;
  EXPECT_EQ(Run(RemoteCaller("Joe Caller"), &rosters), 0);
  records::RecordFile<records::UserRecord> users(dir_ / "USER.LST");
  const records::UserRecord joe = users.Read(1);
  EXPECT_EQ(joe.wins + joe.losses, 1);
  EXPECT_EQ(FileBytes(dir_ / "BOTNINE.DAT"), bombers);
  EXPECT_TRUE(fs::is_empty(dir_ / challenge::kResultOutbox)) << "nothing waits: it was sent";
  std::vector<fs::path> results;
  for (const auto& entry : fs::directory_iterator(dir_ / "out")) {
    if (entry.path().filename().string().starts_with("lx")) results.push_back(entry.path());
  }
  ASSERT_EQ(results.size(), 1u);
  interbbs::ParcelRead parcel = interbbs::DecodeParcel(FileBytes(results[0]));
  ASSERT_TRUE(parcel.parcel) << parcel.refusal;
  EXPECT_FALSE(parcel.signed_) << "a league of peer lines: trusted by the link";
  EXPECT_EQ(parcel.parcel->to, interbbs::FtnAddress({1, 234, 6}));
  challenge::ResultRead read = challenge::DecodeResult(parcel.parcel->payload);
  ASSERT_TRUE(read.result) << read.refusal;
  EXPECT_EQ(read.result->defender.owner, "Ann Other");
  EXPECT_EQ(challenge::DefenderWon(*read.result), joe.losses == 1);
}

// A game the call ends in the middle of is told in the log with how it
// counted; the files keep the club as it was before the game.
// A Bombers game cut short by the call counts for nothing; a challenge
// game counts as the challenger's forfeit, saved and sent.
TEST_F(Call, AGameCutShortByTheCallIsLoggedAsDropped) {
  call_.caller.Type(" ", Seconds(1)).Type("Q", Seconds(1));
  ASSERT_EQ(Run(RemoteCaller("Joe Caller")), 0);
  WriteLeagueConfig(dir_.path());
  door::DoorLog log(dir_ / "BALLGAME.LOG");
  struct Case {
    const char* what;
    std::string keys;
    std::string logged;
    bool counts;
  } cases[] = {
      {"a hang-up in a game", " P\r\r",
       "call end: carrier lost\ngame against the Byte Bombers dropped with the call: nothing of "
       "it counts (no figure, win or loss saved)\n", false},
      {"a hang-up in a challenge", " CAA\r\r",
       "call end: carrier lost\nchallenge game against Ann Other of 1:234/6 ended with the "
       "call: counted as the caller's forfeit\nclub saved: 0 won, 1 lost\nchallenge result "
       "against Ann Other of 1:234/6 kept for the mail: id ", true},
  };
  for (const Case& c : cases) {
    fs::remove(dir_ / "BALLGAME.LOG");
    const std::string users = FileBytes(dir_ / "USER.LST");
    const std::string teams = FileBytes(dir_ / "TEAMS.DAT");
    TestCall call;
    call.door.SetLog(&log);
    for (char key : c.keys) call.caller.Type(std::string(1, key), Seconds(1));
    call.caller.HangUp(Seconds(1));
    OneClub rosters;
    EXPECT_EQ(RunOn(call, RemoteCaller("Joe Caller"), &rosters), 0) << c.what;
    const std::string events = LogEvents(dir_ / "BALLGAME.LOG");
    const size_t end = events.find("call end: ");
    EXPECT_EQ((end == std::string::npos ? events : events.substr(end)).substr(0, c.logged.size()),
              c.logged) << c.what;
    EXPECT_EQ(FileBytes(dir_ / "USER.LST") != users, c.counts) << c.what;
    if (!c.counts) {
      EXPECT_EQ(FileBytes(dir_ / "TEAMS.DAT"), teams) << c.what;
    }
  }
  // A forfeit is no dropped game: it counts, as its own line says.
  fs::remove(dir_ / "BALLGAME.LOG");
  TestCall call;
  call.door.SetLog(&log);
  call.caller.Type(" ", Seconds(1)).Type("P", Seconds(1)).Type("\r", Seconds(1));
  call.caller.Type("q", Seconds(1)).Type("Y", Seconds(1));
  EXPECT_EQ(RunOn(call, RemoteCaller("Joe Caller")), 0);
  const std::string events = LogEvents(dir_ / "BALLGAME.LOG");
  EXPECT_NE(events.find("club saved"), std::string::npos) << events;
  EXPECT_EQ(events.find("dropped"), std::string::npos) << events;
}

// Callers of other boards played Joe's club while he was away: he reads it
// before the main menu, once; his own won-lost record is his own play.
TEST_F(Call, AnOwnerReadsWhoPlayedHisClubBeforeTheMenu) {
  call_.caller.Type(" ", Seconds(1)).Type("Q", Seconds(1));
  ASSERT_EQ(Run(RemoteCaller("Joe Caller")), 0);
  WriteLeagueConfig(dir_.path());
  challenge::ChallengeResult r;
  r.id = 7;
  r.time = 1798091002;
  r.ending = challenge::Ending::kForfeit;
  r.challenger = {{1, 234, 6}, "Ann Other", 0, {}};
  r.challengerBoardName = "Night Owl BBS";
  r.defender = {{1, 234, 5}, "Joe Caller", 0, {}};
  for (auto* side : {&r.challenger, &r.defender}) {
    for (challenge::BatterGame& b : side->batters) b.name = "Batter";
  }
  interbbs::InterBbsConfig config;
  config.address = {1, 234, 5};
  ASSERT_EQ(challenge::TakeResult(dir_.path(), config, r, r.time).kind,
            challenge::Taking::kTaken);
  const std::string users = FileBytes(dir_ / "USER.LST");

  for (int call = 0; call < 2; ++call) {
    call_.caller.Type(" ", Seconds(1)).Type("x", Seconds(1)).Type("Q", Seconds(1));
    EXPECT_EQ(Run(RemoteCaller("Joe Caller")), 0);
  }
  const std::string& sent = call_.caller.received();
  const size_t news = sent.find("While You Were Away");
  ASSERT_NE(news, std::string::npos);
  EXPECT_EQ(sent.find("While You Were Away", news + 1), std::string::npos) << "shown once";
  EXPECT_NE(sent.find("Ann Other of Night Owl BBS (1:234/6): forfeited at 0-0, you won"),
            std::string::npos);
  EXPECT_NE(sent.find("MAIN MENU", news), std::string::npos);
  EXPECT_EQ(FileBytes(dir_ / "USER.LST"), users);
  EXPECT_EQ(challenge::ReadChallengeBook(dir_.path()).RecordOf("Joe Caller").won, 1);
}

// The probe asks each kind of terminal at the start of the call: for one
// that answers the menu comes no later than it does without a probe, for a
// silent one the probe's half second later at the most, and the log says
// what the probe found.
TEST(CallProbe, EveryTerminalThatAnswersGetsItsMenuNoLaterThanWithoutAProbe) {
  struct Case {
    const char* what;
    std::optional<TerminalKind> answers;  // none: the terminal is silent
    door::TerminalChoice choice;
    const char* logged;
  } cases[] = {
      {"without a probe", std::nullopt, door::TerminalChoice::kUnprobed, ""},
      {"code page 437, glyphs", TerminalKind::kCp437Glyphs, door::TerminalChoice::kProbe,
       "terminal: code page 437 that draws byte 2 (the probe's answer)\n"},
      {"code page 437, none", TerminalKind::kCp437Plain, door::TerminalChoice::kProbe,
       "terminal: code page 437 that does not draw byte 2: fielders and runners as 254 (the "
       "probe's answer)\n"},
      {"UTF-8", TerminalKind::kUtf8, door::TerminalChoice::kProbe,
       "terminal: UTF-8 (the probe's answer)\n"},
      {"silent", std::nullopt, door::TerminalChoice::kProbe,
       "terminal: no answer to the probe: code page 437, fielders as byte 2\n"},
      {"UTF-8 told --cp437", TerminalKind::kUtf8, door::TerminalChoice::kCp437,
       "terminal: UTF-8 (the probe's answer); code page 437 all the same, as --cp437 says\n"},
  };
  std::optional<int64_t> today;
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path old = fs::current_path();
    fs::current_path(dir.path());
    WriteFileBytes(dir / "BASEBALL.ANS", "\x1b[0m\x1b[2J\xC9\xCD\xBB MAIN MENU");
    WriteComputerClub(dir.path());
    TestCall call;
    door::DoorLog log(dir / "BALLGAME.LOG");
    call.door.SetLog(&log);
    call.door.SetTerminalChoice(c.choice);
    if (c.answers) call.caller.AnswerAs(*c.answers);
    call.caller.screen().SetKind(c.answers.value_or(TerminalKind::kCp437Glyphs));
    call.caller.Type(" ", Seconds(1)).Type("Q", Seconds(1));
    app::PreparedCall prepared;
    prepared.texts = RemoteCaller();
    prepared.colours = app::AnsiColours();
    game::Random random = game::Random::Seeded(5);
    call.Run([&](door::Door& door) { app::RunCall(door, prepared, {}, random, "."); });
    std::optional<int64_t> menu = call.caller.SentAtNs("MAIN MENU");
    ASSERT_TRUE(menu) << c.what;
    if (!today) today = menu;
    // A silent terminal is waited for once, the probe's half second, before
    // the first screen that depends on it.
    const bool silent = !c.answers && c.choice != door::TerminalChoice::kUnprobed;
    EXPECT_LE(*menu, *today + (silent ? door::kProbeWaitNs : 0)) << c.what;
    std::string events = LogEvents(dir / "BALLGAME.LOG");
    const size_t at = events.find("terminal: ");
    EXPECT_EQ(at == std::string::npos ? "" : events.substr(at, events.find('\n', at) + 1 - at),
              c.logged)
        << c.what;
    const bool asked = call.caller.received().find("\x1b[10;1H\x1b[6n") != std::string::npos;
    EXPECT_EQ(asked, c.choice != door::TerminalChoice::kUnprobed)
        << c.what << ": asked away from row 1";
    fs::current_path(old);
  }
}

// The shipped title and menu over terminals whose answers come at once, in
// time, late or too late: the title's art stands by 0.6 s on every one;
// answers that come while the caller reads the title, or soon after at the
// menu, draw the screen again in what the terminal wants, and answers after
// that are dropped, never taken for keys.
TEST(CallProbe, LateAnswersStillChooseTheTerminalUntilTheTitleIsLongPast) {
  struct Case {
    const char* what;
    std::optional<TerminalKind> answers;  // none: the terminal is silent
    int64_t lagNs;
    bool utf8Menu;
    const char* logged;  // the last "terminal: " line of the log
    bool titleDrawnAgain = false;
    int64_t readsTitleNs = Seconds(1);  // until the caller's key
  } cases[] = {
      {"UTF-8 at once", TerminalKind::kUtf8, 0, true, "terminal: UTF-8 (the probe's answer)"},
      {"UTF-8 in 0.3 s", TerminalKind::kUtf8, Seconds(0.3), true,
       "terminal: UTF-8 (the probe's answer)"},
      {"UTF-8 0.7 s late, at the title", TerminalKind::kUtf8, Seconds(0.7), true,
       "terminal: UTF-8 (the probe's answer), which came late: the screen is drawn again", true},
      {"UTF-8 6 s late, the caller still at the title", TerminalKind::kUtf8, Seconds(6), true,
       "terminal: UTF-8 (the probe's answer), which came late: the screen is drawn again", true,
       Seconds(8)},
      {"UTF-8 3 s late, at the menu", TerminalKind::kUtf8, Seconds(3), true,
       "terminal: UTF-8 (the probe's answer), which came late: the screen is drawn again"},
      {"UTF-8 6 s late", TerminalKind::kUtf8, Seconds(6), false,
       "terminal: no answer to the probe: code page 437, fielders as byte 2"},
      {"no control glyphs, 0.7 s late", TerminalKind::kCp437Plain, Seconds(0.7), false,
       "terminal: code page 437 that does not draw byte 2: fielders and runners as 254 (the "
       "probe's answer), which came late: the screen is drawn again", true},
      {"silent", std::nullopt, 0, false,
       "terminal: no answer to the probe: code page 437, fielders as byte 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path old = fs::current_path();
    fs::current_path(dir.path());
    for (const char* art : {"TITLE.ANS", "BASEBALL.ANS"}) {
      fs::copy_file(fs::path(BALLGAME_SOURCE_DIR) / "art" / art, dir / art);
    }
    WriteComputerClub(dir.path());
    TestCall call;
    door::DoorLog log(dir / "BALLGAME.LOG");
    call.door.SetLog(&log);
    if (c.answers) call.caller.AnswerAs(*c.answers, c.lagNs);
    call.caller.screen().SetKind(c.answers.value_or(TerminalKind::kUtf8));
    // The title's key, then the caller stays at the menu until he hangs up.
    call.caller.Type("x", c.readsTitleNs).HangUp(Seconds(8));
    app::PreparedCall prepared;
    prepared.texts = RemoteCaller();
    prepared.colours = app::AnsiColours();
    game::Random random = game::Random::Seeded(5);
    const int64_t start = call.clock.NowNs();
    call.Run([&](door::Door& door) { app::RunCall(door, prepared, {}, random, "."); });

    const std::optional<int64_t> title = call.caller.SentAtNs("press any key");
    ASSERT_TRUE(title);
    EXPECT_LE(*title - start, Seconds(0.6)) << "the title's art stands by then";
    const Screen& menu = call.caller.screen();
    ASSERT_TRUE(menu.Contains("MAIN MENU")) << "no answer was taken for a key: " << menu.Dump();
    if (c.answers == TerminalKind::kUtf8) {
      EXPECT_EQ(menu.Contains("\u2554\u2550\u2561 MAIN MENU \u255e"), c.utf8Menu) << menu.Dump();
      EXPECT_EQ(menu.Contains("\uFFFD"), !c.utf8Menu) << menu.Dump();
    }
    int titles = 0;
    for (size_t at = 0; (at = call.caller.received().find("BOMBERS", at)) !=
                        std::string::npos;
         ++at) {
      ++titles;
    }
    EXPECT_EQ(titles, c.titleDrawnAgain ? 2 : 1) << "the title drawn again at the answer";
    std::string events = LogEvents(dir / "BALLGAME.LOG");
    const size_t at = events.rfind("terminal: ");
    ASSERT_NE(at, std::string::npos) << events;
    EXPECT_EQ(events.substr(at, events.find('\n', at) - at), c.logged);
    fs::current_path(old);
  }
}

}  // namespace
}  // namespace testing_support

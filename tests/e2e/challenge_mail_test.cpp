// A challenge between two boards end to end, each board with its own binkd
// on a loopback port: board B's rosters travel to A with its standings, a
// caller of A plays B's club through the whole game, the result goes back
// by mail and counts once in the club's challenge record on B after B has
// played it again from its record, whose owner reads of it at his next
// call; forged results, sent as A's board itself sends its results, are
// refused to bad/ with the reason in B's log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

#include "challenge/challenge_book.h"
#include "challenge/challenge_mail.h"
#include "interbbs/league_parcel.h"
#include "interbbs/standings_text.h"
#include "records/record_file.h"
#include "records/record_types.h"
#include "tests/e2e/binkd_board.h"
#include "tests/e2e/driven_call.h"
#include "tests/e2e/game_dir.h"
#include "tests/e2e/run_program.h"
#include "tests/league/league_files.h"
#include "tests/support/temp_dir.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// The first file of `folder` whose name starts with `prefix`, or "".
fs::path FileStarting(const fs::path& folder, const std::string& prefix) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().filename().string().starts_with(prefix)) return entry.path();
  }
  return {};
}

// The result's text changed by `edit` and given its CRC again.
std::string Edited(const std::string& resultText,
                   const std::function<void(std::string&)>& edit) {
  std::string body = resultText.substr(0, resultText.rfind("crc32: "));
  edit(body);
  return interbbs::WithCrc(body);
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << text;
  text.replace(at, from.size(), to);
}

// The line of the screen that names both, or "".
std::string LineWith(const std::string& dump, const std::string& a, const std::string& b) {
  for (size_t at = 0; at < dump.size();) {
    size_t end = dump.find('\n', at);
    if (end == std::string::npos) end = dump.size();
    const std::string line = dump.substr(at, end - at);
    if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return line;
    at = end + 1;
  }
  return "";
}

// The World league's list of the most winning clubs, as the sysop of the
// call sees it, from the main menu and back.
std::string WorldClubs(DrivenCall& call) {
  std::string clubs;
  if (call.ReachAll({{"w", "Press a key for the clubs"},
                     {"x", "Press a key for the batting averages"}}) == "") {
    clubs = call.Seen().Dump();
  }
  EXPECT_EQ(call.ReachAll({{"x", "Press a key for the menu"}, {"x", "Your call, skipper"}}), "");
  return clubs;
}

// The row's end, trailing blanks left off.
std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class ChallengeMail : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access(kBinkd, X_OK) != 0) {
      GTEST_SKIP() << "binkd is not installed (apt-get install binkd)";
    }
    LayPeerPair(root_.path(), a_, b_);
    // B's sysop (a local call is "Unknown") has a club that has played.
    WriteClubs(b_.game.path(), {{"Unknown", 9, 1, 30, 5, 3, 80, 20}});
    StartMailers({&a_, &b_});
  }
  void TearDown() override {
    a_.StopMailer();
    b_.StopMailer();
  }
  records::UserRecord UserOf(const Board& board) {
    return records::RecordFile<records::UserRecord>(board.game.path() / records::kUserFile)
        .Read(1);
  }
  // A file put into B's inbound, as though the mailer had brought it.
  Ran Deliver(const std::string& name, const std::string& bytes) {
    std::ofstream(b_.Inbound() / name, std::ios::binary) << bytes;
    return b_.League("--league-receive");
  }

  TempDir root_;
  Board a_, b_;
};

TEST_F(ChallengeMail, ACallerOfOneBoardPlaysAClubOfTheOtherAndTheResultCountsThereOnce) {
  ASSERT_TRUE(Listening(a_.port) && Listening(b_.port)) << "the two binkd daemons did not start";

  // B's standings bring its club's roster to A.
  ASSERT_EQ(b_.League("--league-send").status, 0);
  ASSERT_EQ(b_.Poll(a_).status, 0) << FileBytes(b_.spool / "binkd.log");
  Ran rosters = a_.League("--league-receive");
  ASSERT_EQ(rosters.out, "league receive: 1 packet taken (1:234/6), 2 parcels taken\n")
      << rosters.err;
  ASSERT_TRUE(fs::exists(a_.game.path() / "ROSTERS" / "1.234.6.RST"));

  // A's sysop picks Bravo Board, its club, and plays the whole game.
  {
    LocalCall call(a_.game, {"BALLGAME_CLOCK_RATE=100"});
    ASSERT_EQ(call.ReachAll({{"", "press any key"},
                             {"x", "Your call, skipper"},
                             {"C", "Pick a Board"},
                             {"A", "Pick a Club of Bravo Board"},
                             {"A", "Change up"},
                             {"\r", "Your call, skipper", kPlayOn},
                             {"q", ""}}),
              "");
    call.door().WaitExit();
  }
  const records::UserRecord challenger = UserOf(a_);
  EXPECT_EQ(challenger.wins + challenger.losses, 1) << "a game like any other for him";
  const fs::path sent = FileStarting(a_.Outbound(), "lx");
  ASSERT_FALSE(sent.empty()) << "the result went to the outbound as the game ended";
  const std::string parcelBytes = FileBytes(sent);
  interbbs::ParcelRead parcel = interbbs::DecodeParcel(parcelBytes);
  ASSERT_TRUE(parcel.parcel) << parcel.refusal;
  const std::string resultText = parcel.parcel->payload;

  // The mail session, then B takes it: the club's challenge record holds
  // the game, its own record is as it was.
  ASSERT_EQ(a_.Poll(b_).status, 0) << FileBytes(a_.spool / "binkd.log");
  Ran taken = b_.League("--league-receive");
  EXPECT_EQ(taken.out, "league receive: 0 packets taken, 1 parcel taken\n") << taken.err;
  EXPECT_NE(FileBytes(b_.game.path() / "BALLGAME.LOG").find("checked by replay"),
            std::string::npos);
  challenge::ChallengeBook book = challenge::ReadChallengeBook(b_.game.path());
  const challenge::ClubChallenges record = book.RecordOf("Unknown");
  EXPECT_EQ(record.won + record.lost, 1);
  EXPECT_EQ(record.lost, challenger.wins) << "the defender lost what the challenger won";
  EXPECT_EQ(UserOf(b_).wins, 9);
  EXPECT_EQ(UserOf(b_).losses, 1);

  // The same result again, as a mailer may bring it: it counts once.
  Ran again = Deliver(sent.filename().string(), parcelBytes);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("1 duplicate removed"), std::string::npos) << again.out;
  EXPECT_EQ(challenge::ReadChallengeBook(b_.game.path()).RecordOf("Unknown"), record);

  // Forgeries, each sent as A's board sends its own results (in this league
  // of peer lines trusted by the link as a coordinator's league trusts A's
  // signature), as a member board that changed its door could: a result that no game could give, one of a
  // challenge from another board than the one that sent it, the same game
  // with one figure changed, a game never played (other choices, the same
  // score), a seed value B never published, the count used again: all
  // refused to bad/ with the reason on standard error and in B's log.
  struct Forgery {
    const char* name;
    std::function<void(std::string&)> edit;
    const char* reason;
  };
  const int64_t id = parcel.parcel->serial;
  // One hit of the first home batter with one a single, made a double:
  // the score, the outs and the innings stay as they were.
  auto oneFigure = [](std::string& t) {
    const size_t line = t.find("\nhome batter: ");
    ASSERT_NE(line, std::string::npos);
    const size_t end = t.find('\n', line + 1);
    std::istringstream fields(t.substr(line + 14, end - line - 14));
    int atBats = 0, singles = 0, doubles = 0, triples = 0, homeRuns = 0, rbi = 0;
    fields >> atBats >> singles >> doubles >> triples >> homeRuns >> rbi;
    std::string name;
    std::getline(fields, name);
    if (singles > 0) {
      --singles, ++doubles;
    } else {
      ++singles, ++atBats;  // a hit more than the game gave
    }
    t.replace(line + 14, end - line - 14,
              std::to_string(atBats) + " " + std::to_string(singles) + " " +
                  std::to_string(doubles) + " " + std::to_string(triples) + " " +
                  std::to_string(homeRuns) + " " + std::to_string(rbi) + name);
  };
  // Every fastball down the middle thrown high and away instead: choices
  // of a game that was never played, its score one the rules allow.
  auto otherChoices = [](std::string& t) {
    for (size_t at = t.find("\nplay: "); at != std::string::npos; at = t.find("\nplay: ", at + 1)) {
      for (size_t k = at + 7; k < t.size() && t[k] != '\n'; ++k) {
        if (t[k] == '4') t[k] = '2';
      }
    }
  };
  auto seedLine = [](std::string& t) {
    const size_t at = t.find("\nseed: ");
    ASSERT_NE(at, std::string::npos);
    t.replace(at + 7, 32, std::string(32, 'a'));
  };
  const Forgery forgeries[] = {
      {"impossible", [&](std::string& t) { Replace(t, "\nruns: ", "\nruns: 9"); },
       "an impossible result"},
      {"another board's", [&](std::string& t) { Replace(t, "\nhome: 1:234/5 ", "\nhome: 1:234/7 "); },
       "a result of a challenge from 1:234/7, sent by 1:234/5"},
      {"one figure changed", oneFigure, "the replay gives other figures for home batter 1"},
      {"never played", otherChoices, "the replay"},
      {"a seed never published", seedLine, "a seed value this board never published"},
      {"the count again", [](std::string&) {}, "the count 1 of 1:234/5 against this club was used before"},
  };
  for (size_t k = 0; k < std::size(forgeries); ++k) {
    SCOPED_TRACE(forgeries[k].name);
    interbbs::Parcel forged = *parcel.parcel;
    forged.serial = id + 1 + static_cast<int64_t>(k);
    forged.payload = Edited(resultText, [&](std::string& t) {
      Replace(t, "\nid: " + std::to_string(id) + "\n",
              "\nid: " + std::to_string(forged.serial) + "\n");
      forgeries[k].edit(t);
    });
    Ran refused = Deliver("forged" + std::to_string(k) + ".lgs", interbbs::EncodeParcel(forged, nullptr));
    EXPECT_EQ(refused.status, 0) << refused.err;
    EXPECT_NE(refused.err.find(forgeries[k].reason), std::string::npos) << refused.err;
    EXPECT_NE(FileBytes(b_.game.path() / "BALLGAME.LOG").find(forgeries[k].reason),
              std::string::npos);
    EXPECT_TRUE(fs::exists(b_.Inbound() / "bad" / ("forged" + std::to_string(k) + ".lgs")));
  }
  EXPECT_EQ(challenge::ReadChallengeBook(b_.game.path()).RecordOf("Unknown"), record);

  // B's sysop is told at his next call, before the main menu, once.
  {
    LocalCall call(b_.game);
    EXPECT_EQ(call.ReachAll({{"", "press any key"},
                             {"x", "Callers of other boards played your club:"}}),
              "");
    EXPECT_NE(call.Seen().Dump().find("Unknown of Alpha Board (1:234/5): "), std::string::npos)
        << call.Seen().Dump();
    EXPECT_EQ(call.ReachAll({{"x", "Your call, skipper"}}), "");
    // His W screen counts the game in his club's record against other boards.
    const std::string row = Trimmed(LineWith(WorldClubs(call), "Unknown", "Bravo Board"));
    EXPECT_TRUE(row.ends_with("  " + std::to_string(record.won) + "-" +
                              std::to_string(record.lost) + "║"))
        << row;
    EXPECT_EQ(call.ReachAll({{"q", ""}}), "");
    call.door().WaitExit();
  }
  EXPECT_TRUE(challenge::NewsFor(b_.game.path(), "Unknown").empty());
  EXPECT_EQ(UserOf(b_).wins, 9);

  // B's next standings carry the club's challenge record to A's list, and
  // B's answer to the result: A's sysop reads it in the log.
  ASSERT_EQ(b_.League("--league-send").status, 0);
  ASSERT_EQ(b_.Poll(a_).status, 0);
  Ran answered = a_.League("--league-receive");
  ASSERT_EQ(answered.status, 0) << answered.err;
  // Rosters, limits and an answer to each result: the game's and the four
  // forgeries', which B refused.
  EXPECT_EQ(answered.out, "league receive: 1 packet taken (1:234/6), 7 parcels taken\n")
      << answered.err;
  EXPECT_NE(FileBytes(a_.game.path() / "BALLGAME.LOG").find("Bravo Board refused your game"),
            std::string::npos);
  EXPECT_NE(FileBytes(a_.game.path() / "BALLGAME.LOG")
                .find("for Unknown: Bravo Board took your game against Unknown."),
            std::string::npos);
  std::vector<challenge::RosterClub> clubs =
      challenge::LeagueRosters(a_.game.path()).Clubs({1, 234, 6});
  ASSERT_EQ(clubs.size(), 1u);
  EXPECT_EQ(clubs[0].challengesWon, record.won);
  EXPECT_EQ(clubs[0].challengesLost, record.lost);
  {
    // A's caller reads the answer at his next call.
    LocalCall call(a_.game);
    ASSERT_EQ(call.ReachAll({{"", "press any key"},
                             {"x", "Bravo Board took your game against Unknown."},
                             {"x", "Your call, skipper"}}),
              "");
    const std::string seen = WorldClubs(call);
    const std::string theirs = Trimmed(LineWith(seen, "Unknown", "Bravo Board"));
    EXPECT_TRUE(theirs.ends_with("  " + std::to_string(record.won) + "-" +
                                 std::to_string(record.lost) + "║"))
        << seen;
    EXPECT_TRUE(Trimmed(LineWith(seen, "Unknown", "Alpha Board")).ends_with("  0-0║")) << seen;
    EXPECT_EQ(call.ReachAll({{"q", ""}}), "");
    call.door().WaitExit();
  }
}

}  // namespace
}  // namespace testing_support

// Results held for a daily limit, through the league receive: out of the
// inbound and never into bad/, so that a board sending more than its share
// against a club does not shut other boards' callers out of it.
#include <gtest/gtest.h>
#include <time.h>

#include <string>
#include <vector>

#include "challenge/challenge_book.h"
#include "challenge/challenge_mail.h"
#include "door/door_log.h"
#include "interbbs/league_exchange.h"
#include "interbbs/league_parcel.h"
#include "records/record_file.h"
#include "tests/challenge/challenge_fixture.h"
#include "tests/league/league_files.h"
#include "tests/support/temp_dir.h"

namespace challenge {
namespace {

namespace fs = std::filesystem;

// Runs a whole league receive on a temporary game folder and checks where each inbound file ends
// up. The user record, the config and eleven result parcels are written first, because
// ReceiveStandings works from the folder and hands challenge parcels to the ChallengeMail passed
// to it. FilesIn then counts the regular files directly in a folder; one that does not exist
// counts as 0, since the error ends the loop before its first step.
size_t FilesIn(const fs::path& dir) {
  size_t n = 0;
  std::error_code error;
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    n += it->is_regular_file();
  }
  return n;
}

TEST(HeldResults, TenResultsOfOneBoardLeaveAnotherBoardsResultTakenTheSameDay) {
  testing_support::TempDir dir;
  const fs::path game = dir.path();
  fs::create_directories(game / "in");
  // Night Owl (1:234/6), the defending board, with the club of Ann Other.
  records::UserRecord user;
  user.userName.Set("Ann Other");
  user.clubBaseRecord = 1;
  records::RecordFile<records::UserRecord> users(game / records::kUserFile);
  users.Write(1, user);
  users.Close();
  testing_support::WriteFileBytes(
      game / interbbs::kInterBbsConfigFile,
      "board = Night Owl BBS\naddress = 1:234/6\nleague = QZ\noutbound = out\ninbound = in\n"
      "peer = 1:234/5 Byte Street BBS\npeer = 1:234/7 Third Base\n");
  const interbbs::InterBbsConfig config = *interbbs::ReadInterBbsConfig(game).config;

  // The receive is passed no time, so the results are dated by the real clock.
  const int64_t now = ::time(nullptr);
  // Every parcel carries the same played game; only the id and the sending board tell them apart.
  auto arrive = [&](const interbbs::FtnAddress& from, int64_t id) {
    ChallengeResult r = challenge_test::HeadlessChallenge(3);
    r.id = id;
    r.time = now - 60;
    r.challenger.board = from;
    interbbs::Parcel p = ResultParcel(r);
    p.league = "QZ";
    p.from = from;
    testing_support::WriteFileBytes(game / "in" / interbbs::ParcelFileName(p, config.address),
                                    interbbs::EncodeParcel(p, nullptr));
  };
  for (int64_t id = 1; id <= 10; ++id) arrive({1, 234, 5}, id);
  // This id was already used by the first board, yet the result is taken, so an id is a duplicate
  // only within its own board.
  arrive({1, 234, 7}, 1);

  ChallengeMail mail(game);
  door::DoorLog log(game / "BALLGAME.LOG");
  interbbs::ExchangeResult r = interbbs::ReceiveStandings(game, config, log, &mail);
  EXPECT_TRUE(r.ok) << r.line;
  // A held result is not counted as refused.
  EXPECT_EQ(r.received.refused, 0u) << r.line;
  EXPECT_EQ(FilesIn(game / "in"), 0u) << "nothing left in the inbound";
  EXPECT_EQ(FilesIn(game / "in" / "bad"), 0u);
  // The config sets no limit, so the default of 3 applies: of the first board's ten, 3 are taken
  // and 7 held.
  EXPECT_EQ(FilesIn(game / kHeldFolder), 7u);
  const ChallengeBook book = ReadChallengeBook(game);
  // Three from the first board and one from the second.
  ASSERT_EQ(book.taken.size(), 4u);
  EXPECT_TRUE(std::any_of(book.taken.begin(), book.taken.end(), [](const TakenResult& t) {
    return t.board == interbbs::FtnAddress{1, 234, 7};
  })) << "the other board's result is taken";
  const std::string logText = testing_support::FileBytes(game / "BALLGAME.LOG");
  // The day named is that of the game, a minute before now, which just after midnight is still the
  // day before.
  EXPECT_NE(logText.find("has had its 3 challenges of " + interbbs::IsoDate(now - 60) +
                         " from 1:234/5: held until a day has room"),
            std::string::npos)
      << logText;
}

}  // namespace
}  // namespace challenge

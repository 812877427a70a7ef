// A simulated league run by a coordinator: BOARDS boards (the coordinator,
// hubs of ten boards each, the rest under them), each with CLUBS clubs, on
// a mailer that moves files (tests/support/file_mailer.h) in place of
// binkd. The first night every board sends its whole standings; then mail
// sessions (each followed by a receive on every board with mail) until
// every board holds every other board's standings. Each later night
// CHANGED clubs of every board play a game, a caller of every board plays
// a challenge against a club of the next board, and every board sends
// again. Each send and receive is the door's own, with the challenges'
// parcels (rosters, limits, results and their answers) beside the
// standings. Prints "name value" lines for each night: the sessions it
// took, and the bytes a board under a hub sent and received (the median
// of those boards, and what the board sent as the other boards receive it:
// times the others for what goes to every board, once for what goes to
// one), and the same for a hub.
//
// Usage: league_net [BOARDS [CLUBS [CHANGED [NIGHTS]]]]   (100 1000 20 3)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <memory>

#include "challenge/challenge_mail.h"
#include "challenge/result_mail.h"
#include "door/door_log.h"
#include "interbbs/interbbs_config.h"
#include "interbbs/league_admin.h"
#include "interbbs/league_exchange.h"
#include "interbbs/league_key.h"
#include "interbbs/league_store.h"
#include "records/record_file.h"
#include "records/record_types.h"
#include "tests/challenge/challenge_fixture.h"
#include "tests/league/league_files.h"
#include "tests/support/file_mailer.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string Address(size_t k) { return "1:1/" + std::to_string(k + 1); }

uint64_t Median(std::vector<uint64_t> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const size_t boards = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
  const size_t clubs = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1000;
  const size_t changed = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 20;
  const int nights = argc > 4 ? std::atoi(argv[4]) : 3;
  testing_support::TempDir dir;
  door::DoorLog log(dir.path() / "BALLGAME.LOG");
  // Boards 2 to hubs+1 are hubs; board k beyond them is under hub k % hubs.
  const size_t hubs = std::max<size_t>(1, (boards - 1) / 11);
  std::vector<fs::path> games;
  testing_support::FileMailer mailer;
  std::vector<bool> isHub(boards, false);
  for (size_t k = 0; k < boards; ++k) {
    fs::path game = dir.path() / ("b" + std::to_string(k + 1));
    fs::create_directories(game / "in");
    fs::create_directories(game / "out");
    std::vector<testing_support::ClubSpec> callers;
    for (size_t c = 0; c < clubs; ++c) {
      callers.push_back({"Caller " + std::to_string(c + 1), static_cast<int16_t>(c % 20 + 1),
                       static_cast<int16_t>(c % 7), static_cast<int16_t>(c % 40),
                       static_cast<int16_t>(c % 9), static_cast<int16_t>(c % 5),
                       static_cast<int16_t>(100 + c % 50), static_cast<int16_t>(c % 30)});
    }
    testing_support::WriteClubs(game, callers);
    games.push_back(game);
    mailer.Add({Address(k), game / "out", game / "in"});
    isHub[k] = k >= 1 && k <= hubs;
  }
  const std::string coordinatorKey = interbbs::SigningKey::LoadOrMake(games[0]).Public().Text();
  for (size_t k = 0; k < boards; ++k) {
    testing_support::WriteFileBytes(
        games[k] / interbbs::kInterBbsConfigFile,
        "board = Board " + std::to_string(k + 1) + "\naddress = " + Address(k) +
            "\nleague = Bench League\noutbound = out\ninbound = in\ncoordinator = 1:1/1 " +
            coordinatorKey + "\n");
  }
  auto config = [&](size_t k) { return *interbbs::ReadInterBbsConfig(games[k]).config; };
  std::vector<std::unique_ptr<challenge::ChallengeMail>> mail;
  for (const fs::path& game : games) mail.push_back(std::make_unique<challenge::ChallengeMail>(game));
  // One game's result, as a challenge of a caller of board k against a
  // club of the next board sends it.
  const challenge::ChallengeResult played = challenge_test::HeadlessChallenge(7);
  int64_t now = 1798891763;
  for (size_t k = 1; k < boards; ++k) {
    std::vector<std::string> words = {"add", Address(k), "Board", std::to_string(k + 1), "key",
                                      interbbs::SigningKey::LoadOrMake(games[k]).Public().Text()};
    if (!isHub[k]) {
      words.insert(words.begin() + 4, {"via", Address(1 + (k % hubs))});
    }
    interbbs::ExchangeResult added = interbbs::AdministerLeague(games[0], config(0), words, log, now);
    if (!added.ok) {
      std::fprintf(stderr, "%s\n", added.line.c_str());
      return 1;
    }
  }
  auto settle = [&]() {
    int sessions = 0;
    while (mailer.Session() > 0) {
      ++sessions;
      for (size_t k = 0; k < boards; ++k) {
        std::error_code error;
        if (fs::is_empty(games[k] / "in", error)) continue;
        interbbs::ExchangeResult r =
            interbbs::ReceiveStandings(games[k], config(k), log, mail[k].get(), now);
        if (!r.ok) std::fprintf(stderr, "%s: %s\n", Address(k).c_str(), r.line.c_str());
      }
    }
    return sessions;
  };
  settle();  // the node list goes out

  for (int night = 1; night <= nights; ++night) {
    now += 86400;
    for (size_t k = 0; k < boards; ++k) {
      mailer.Board(k).bytesSent = mailer.Board(k).bytesReceived = 0;
      if (night > 1) {
        // CHANGED callers of this board played a game today.
        records::RecordFile<records::UserRecord> users(games[k] / records::kUserFile);
        for (size_t c = 0; c < changed && c < clubs; ++c) {
          const auto place = static_cast<int32_t>(1 + (night * 37 + c * 13 + k) % clubs);
          records::UserRecord user = users.Read(place);
          ++user.wins;
          users.Write(place, user);
        }
        users.Close();
        challenge::ChallengeResult r = played;
        r.id = now * 1000 + static_cast<int64_t>(k);
        r.time = ::time(nullptr) - 3600;  // the defender checks it against its own clock
        r.challenger.board = *interbbs::ParseFtnAddress(Address(k));
        r.challengerBoardName = "Board " + std::to_string(k + 1);
        r.defender.board = *interbbs::ParseFtnAddress(Address((k + 1) % boards));
        r.defender.owner = "Caller " + std::to_string(1 + (night * 7 + k) % clubs);
        challenge::OutboxResultMail(games[k]).Send(r);
      }
      interbbs::ExchangeResult sent = interbbs::SendStandings(
          games[k], config(k), log, now, std::chrono::seconds(30), mail[k].get());
      if (!sent.ok) std::fprintf(stderr, "%s: %s\n", Address(k).c_str(), sent.line.c_str());
    }
    // What each board sent for one board alone (a result, an answer) and
    // not for every board, as its outbound holds it before the sessions.
    std::vector<uint64_t> addressed(boards, 0);
    for (size_t k = 0; k < boards; ++k) {
      std::error_code error;
      for (fs::recursive_directory_iterator it(games[k] / "out", error), end; !error && it != end;
           it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.ends_with(".lgs") && (name.starts_with("lx") || name.starts_with("lw"))) {
          addressed[k] += fs::file_size(it->path(), error);
        }
      }
    }
    const int sessions = settle();
    size_t complete = 0;
    for (size_t k = 0; k < boards; ++k) {
      complete += interbbs::ReadLeagueStore(games[k]).store.boards.size() == boards - 1;
    }
    std::vector<uint64_t> leafSent, leafReceived, hubSent, hubReceived, leafForAll;
    for (size_t k = 1; k < boards; ++k) {
      // A board's sends as every other board receives them: what goes to
      // every board once for each, what goes to one board once.
      if (!isHub[k]) {
        const uint64_t sent = mailer.Board(k).bytesSent;
        const uint64_t one = std::min(sent, addressed[k]);
        leafForAll.push_back((sent - one) * (boards - 1) + one);
      }
      (isHub[k] ? hubSent : leafSent).push_back(mailer.Board(k).bytesSent);
      (isHub[k] ? hubReceived : leafReceived).push_back(mailer.Board(k).bytesReceived);
    }
    const std::string n = std::to_string(night);
    std::printf("night%s_sessions %d\n", n.c_str(), sessions);
    std::printf("night%s_boards_with_all %zu\n", n.c_str(), complete);
    std::printf("night%s_board_sent_bytes %llu\n", n.c_str(),
                static_cast<unsigned long long>(Median(leafSent)));
    std::printf("night%s_board_sent_times_others %llu\n", n.c_str(),
                static_cast<unsigned long long>(Median(leafForAll)));
    std::printf("night%s_board_received_bytes %llu\n", n.c_str(),
                static_cast<unsigned long long>(Median(leafReceived)));
    std::printf("night%s_hub_sent_bytes %llu\n", n.c_str(),
                static_cast<unsigned long long>(Median(hubSent)));
    std::printf("night%s_hub_received_bytes %llu\n", n.c_str(),
                static_cast<unsigned long long>(Median(hubReceived)));
    std::fflush(stdout);
  }
  return 0;
}

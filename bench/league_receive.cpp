// The peak memory and the time of one `ballgame --league-receive` that
// takes BOARDS boards' whole standings of CLUBS clubs each, on the
// installed door in GAME_DIR (a league of peer lines, one packet of at most
// 10,000 clubs a part). The first run lays the packets out in GAME_DIR's
// "in.all", then each run links them into the inbound, starts the league
// table afresh and runs the door. Prints "name value" lines: the receive's
// peak resident memory (its maxrss, in KB), its time and its CPU time (user
// and system) in milliseconds.
//
// Usage: league_receive GAME_DIR [BOARDS [CLUBS]]   (100 10000)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "interbbs/interbbs_config.h"
#include "interbbs/league_exchange.h"
#include "interbbs/standings_packet.h"
#include "tests/league/league_files.h"

namespace fs = std::filesystem;

namespace {

interbbs::FtnAddress Peer(size_t k) { return {1, static_cast<int32_t>(2 + k / 1000), static_cast<int32_t>(k % 1000 + 1)}; }

void LayOut(const fs::path& game, size_t boards, size_t clubs) {
  const fs::path all = game / "in.all";
  std::string config =
      "board = Receiving BBS\naddress = 1:1/1\nleague = Bench League\noutbound = out\n"
      "inbound = in\n";
  for (size_t k = 0; k < boards; ++k) {
    config += "peer = " + Peer(k).Text() + " Board " + std::to_string(k + 1) + "\n";
  }
  testing_support::WriteFileBytes(game / interbbs::kInterBbsConfigFile, config);
  if (fs::exists(all)) return;
  fs::create_directories(game / "in.new");
  for (size_t k = 0; k < boards; ++k) {
    interbbs::StandingsPacket p;
    p.league = "Bench League";
    p.from = Peer(k);
    p.to = {1, 1, 1};
    p.board = "Board " + std::to_string(k + 1);
    p.sequence = 1798891763;
    p.time = 1798891763;
    p.parts = static_cast<int>((clubs + interbbs::kMaxPacketClubs - 1) / interbbs::kMaxPacketClubs);
    for (int part = 1; part <= p.parts; ++part) {
      p.part = part;
      p.clubs.clear();
      for (size_t c = (part - 1) * interbbs::kMaxPacketClubs;
           c < clubs && c < part * interbbs::kMaxPacketClubs; ++c) {
        const int32_t atBats = static_cast<int32_t>(100 + c % 50);
        const int32_t hits = static_cast<int32_t>(20 + c % 30);
        p.clubs.push_back({"Caller " + std::to_string(c + 1), static_cast<int32_t>(c % 20 + 1),
                           static_cast<int32_t>(c % 7), atBats, hits,
                           static_cast<int32_t>(c % 9), static_cast<int32_t>(c % 5),
                           static_cast<int32_t>(5 + c % 30)});
      }
      testing_support::WriteFileBytes(game / "in.new" / interbbs::PacketFileName(p),
                                      interbbs::EncodePacket(p));
    }
  }
  fs::rename(game / "in.new", all);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: league_receive GAME_DIR [BOARDS [CLUBS]]\n");
    return 2;
  }
  const fs::path game = fs::absolute(argv[1]);
  const size_t boards = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100;
  const size_t clubs = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 10000;
  LayOut(game, boards, clubs);
  fs::remove_all(game / "in");
  fs::remove_all(game / "LEAGUE");
  for (const char* file : {"LEAGUE.DAT", "LEAGUE.BAK"}) fs::remove(game / file);
  fs::create_directories(game / "in");
  uintmax_t bytes = 0;
  for (const auto& e : fs::directory_iterator(game / "in.all")) {
    fs::create_hard_link(e.path(), game / "in" / e.path().filename());
    bytes += e.file_size();
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (::chdir(game.c_str()) != 0) _exit(127);
    std::freopen("/dev/null", "w", stdout);
    ::execl("./ballgame", "ballgame", "--league-receive", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  struct rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the receive failed (status %d)\n", status);
    return 1;
  }
  std::printf("receive_packet_bytes %ju\n", bytes);
  std::printf("receive_peak_kb %ld\n", usage.ru_maxrss);
  std::printf("receive_ms %.1f\n", ms);
  std::printf("receive_cpu_ms %.1f\n",
              (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                  (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
  return 0;
}

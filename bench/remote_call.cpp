// Figures of remote calls of the real ballgame over loopback telnet, in a
// game directory laid out by cmake --install. Each mode prints its figures
// as "name value" lines (bench/run gathers them into its table):
//
//   remote_call league GAME_DIR CLUBS   writes a league of CLUBS clubs whose
//                                       last caller is "Bench Caller"
//   remote_call keys GAME_DIR [ROUNDS]  key to the door's first byte (I at
//                                       the menu, N at the bulletin's prompt)
//                                       and to the bulletin's whole first
//                                       page, beside a bare echo process;
//                                       the door's CPU time per key
//   remote_call wait GAME_DIR SECONDS [DOORS]
//                                       CPU and wake-ups of doors waiting at
//                                       the menu, one line per door
//   remote_call startup GAME_DIR        start to the title's first byte, and
//                                       to the greeting with the title's
//                                       pauses run 100,000 times faster
//   remote_call memory GAME_DIR         peak resident memory of a whole
//                                       call: a game, both tables, league
//                                       leaders, the bulletin
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "records/record_types.h"
#include "tests/support/door_caller.h"

namespace {

using testing_support::DoorCaller;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* kCallerFirst = "Bench";
constexpr const char* kCallerLast = "Caller";
constexpr const char* kDropFile = "DORINFO1.DEF";

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void WriteDropFile(const std::string& dir, const std::string& name, const std::string& last) {
  std::ofstream(dir + "/" + name, std::ios::binary)
      << testing_support::RemoteDorinfo(kCallerFirst, last, 900);
}

// A door past its title and greeting, waiting at the menu.
std::unique_ptr<DoorCaller> CallerAtMenu(const std::string& dir, const std::string& drop,
                                         const std::vector<std::string>& environment) {
  auto caller = std::make_unique<DoorCaller>(dir, drop, environment);
  if (!caller->started() || !caller->WaitFor("press any key", std::chrono::seconds(60)) ||
      !caller->AwaitKeyWait()) {
    return nullptr;
  }
  caller->Type("x");
  if (!caller->AwaitKeyWait() || !caller->screen().Contains("MAIN MENU")) return nullptr;
  return caller;
}

int Fail(const char* what) {
  std::fprintf(stderr, "remote_call: %s\n", what);
  return 1;
}

// --- league ------------------------------------------------------------

template <class Record>
void Append(std::string& bytes, const Record& record) {
  auto raw = record.Encode();
  bytes.append(raw.begin(), raw.end());
}

int League(const std::string& dir, int clubs) {
  std::mt19937 random(1915);
  std::uniform_int_distribution<int> small(0, 40);
  std::string teams, pitchers, users;
  for (int k = 0; k < clubs; ++k) {
    for (int slot = 0; slot < 9; ++slot) {
      records::BatterRecord b;
      b.name.Set("Batter " + std::to_string(slot + 1));
      b.hitterType = static_cast<int16_t>(slot % 7 + 1);
      b.speed = static_cast<int16_t>(slot % 2 + 1);
      b.singles = static_cast<int16_t>(small(random));
      b.doubles = static_cast<int16_t>(small(random) / 4);
      b.homeRuns = static_cast<int16_t>(small(random) / 8);
      b.atBats = static_cast<int16_t>(200 + small(random));
      b.runsBattedIn = static_cast<int16_t>(small(random));
      Append(teams, b);
      records::PitcherRecord p;
      p.name.Set("Pitcher " + std::to_string(slot + 1));
      p.endurance = static_cast<int16_t>(slot % 4 + 1);
      Append(pitchers, p);
    }
    records::UserRecord u;
    u.userName.Set(k + 1 == clubs ? std::string(kCallerFirst) + " " + kCallerLast
                                  : "League Caller " + std::to_string(k + 1));
    u.clubBaseRecord = 9 * k + 1;
    u.wins = static_cast<int16_t>(small(random));
    u.losses = static_cast<int16_t>(small(random));
    Append(users, u);
  }
  std::ofstream(dir + "/" + records::kTeamsFile, std::ios::binary) << teams;
  std::ofstream(dir + "/" + records::kPitchersFile, std::ios::binary) << pitchers;
  std::ofstream(dir + "/" + records::kUserFile, std::ios::binary) << users;
  std::printf("league_clubs %d\n", clubs);
  return 0;
}

// --- keys --------------------------------------------------------------

// The machine's own floor for the same round trip: a process that sleeps
// in poll and answers each byte at once, over the same kind of connection.
class EchoFloor {
 public:
  EchoFloor() {
    testing_support::LoopbackPair(caller_, server_);
    int one = 1;
    setsockopt(server_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    pid_ = fork();
    if (pid_ == 0) {
      close(caller_);
      char buf[64];
      for (;;) {
        pollfd p{server_, POLLIN, 0};
        poll(&p, 1, 1000);
        ssize_t n = recv(server_, buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0) _exit(0);
        if (n > 0) send(server_, "ok", 2, MSG_NOSIGNAL);
      }
    }
    close(server_);
  }
  ~EchoFloor() {
    close(caller_);
    waitpid(pid_, nullptr, 0);
  }
  double RoundTripMicros() {
    auto start = Clock::now();
    char key = 'k';
    if (write(caller_, &key, 1) != 1) return -1;
    pollfd p{caller_, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) return -1;
    double micros = Micros(Clock::now() - start);
    char buf[64];
    [[maybe_unused]] ssize_t n = read(caller_, buf, sizeof buf);
    return micros;
  }

 private:
  int caller_ = -1;
  int server_ = -1;
  pid_t pid_ = -1;
};

int Keys(const std::string& dir, int rounds) {
  WriteDropFile(dir, kDropFile, kCallerLast);
  // The clock rate only shortens the title; the keys are timed in real time.
  auto caller = CallerAtMenu(dir, kDropFile, {"BALLGAME_CLOCK_RATE=20"});
  if (!caller) return Fail("the door did not reach its menu");
  EchoFloor echo;
  std::vector<double> firstByte, wholePage, floor;
  // The door's keys and the echo's bytes take turns, so that both see the
  // machine in the same state. Each key is typed with the door idle in its
  // wait and its screen done.
  auto pause = [] { std::this_thread::sleep_for(milliseconds(2)); };
  const int64_t cpuBefore = caller->CpuNs();
  for (int i = 0; i < rounds; ++i) {
    pause();
    floor.push_back(echo.RoundTripMicros());
    pause();
    auto start = Clock::now();
    firstByte.push_back(caller->KeyToFirstByte('i'));
    if (!caller->WaitFor(" ? ")) return Fail("no bulletin prompt");
    wholePage.push_back(Micros(Clock::now() - start));
    if (!caller->AwaitKeyWait()) return Fail("the bulletin prompt waits for no key");
    pause();
    floor.push_back(echo.RoundTripMicros());
    pause();
    firstByte.push_back(caller->KeyToFirstByte('n'));
    if (!caller->AwaitKeyWait() || !caller->screen().Contains("MAIN MENU")) {
      return Fail("no menu after the bulletin");
    }
  }
  const double cpuPerKey = static_cast<double>(caller->CpuNs() - cpuBefore) / 1e3 /
                           static_cast<double>(firstByte.size());
  std::printf("key_to_first_byte_us %.1f\n", Median(firstByte));
  std::printf("key_to_bulletin_page_us %.1f\n", Median(wholePage));
  std::printf("echo_floor_us %.1f\n", Median(floor));
  std::printf("door_cpu_per_key_us %.1f\n", cpuPerKey);
  return 0;
}

// --- wait --------------------------------------------------------------

int Wait(const std::string& dir, int seconds, int doors) {
  std::vector<std::unique_ptr<DoorCaller>> callers(static_cast<size_t>(doors));
  std::vector<std::thread> starting;
  for (int d = 0; d < doors; ++d) {
    // The drop file's kind comes from its name: one directory per door.
    std::string node = "wait" + std::to_string(d + 1);
    mkdir((dir + "/" + node).c_str(), 0755);
    std::string drop = node + "/" + kDropFile;
    WriteDropFile(dir, drop, kCallerLast);
    starting.emplace_back([&, d, drop] { callers[d] = CallerAtMenu(dir, drop, {}); });
  }
  for (std::thread& t : starting) t.join();
  for (const auto& caller : callers) {
    if (!caller) return Fail("a door did not reach its menu");
  }
  std::this_thread::sleep_for(milliseconds(300));
  std::vector<int64_t> cpu0, wake0;
  for (const auto& caller : callers) {
    cpu0.push_back(caller->CpuNs());
    wake0.push_back(caller->Wakeups());
  }
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  for (size_t d = 0; d < callers.size(); ++d) {
    double cpuMs = static_cast<double>(callers[d]->CpuNs() - cpu0[d]) / 1e6;
    double wakes = static_cast<double>(callers[d]->Wakeups() - wake0[d]) / seconds;
    std::printf("wait_cpu_ms %.3f\nwait_wakeups_per_s %.2f\n", cpuMs, wakes);
  }
  return 0;
}

// --- startup -----------------------------------------------------------

// Milliseconds from starting the door to `text` among what it sent.
double MillisUntil(const std::string& dir, const std::vector<std::string>& environment,
                   const std::string& text) {
  auto start = Clock::now();
  DoorCaller caller(dir, kDropFile, environment);
  auto end = start + std::chrono::seconds(30);
  while (caller.received().find(text) == std::string::npos && Clock::now() < end) {
    if (caller.ReadSome(1) < 0) return -1;
  }
  double ms = Micros(Clock::now() - start) / 1000;
  return caller.received().find(text) == std::string::npos ? -1 : ms;
}

int Startup(const std::string& dir) {
  WriteDropFile(dir, kDropFile, kCallerLast);
  // The title begins by putting the cursor on row 2.
  std::printf("start_to_title_ms %.2f\n", MillisUntil(dir, {}, "\x1b[2;1H"));
  std::printf("start_to_greeting_ms %.2f\n",
              MillisUntil(dir, {"BALLGAME_CLOCK_RATE=100000"}, "press any key"));
  return 0;
}

// --- memory ------------------------------------------------------------

bool Reorder(DoorCaller& caller, const char* menuKey) {
  caller.Type(menuKey);
  for (const char* key : {"\r", "2", "\r", "\x1b"}) {
    if (!caller.AwaitKeyWait()) return false;
    caller.Type(key);
  }
  return caller.AwaitKeyWait();
}

// League leaders: Most Wins, its first page left with N and a key, then
// back to the menu from the LL menu's last line.
bool Leaders(DoorCaller& caller) {
  caller.Type("L");
  if (!caller.AwaitKeyWait()) return false;
  caller.Type("\r");
  if (!caller.AwaitKeyWait()) return false;
  if (caller.screen().Row(22).find("More") != std::string::npos) {
    caller.Type("n");
    if (!caller.AwaitKeyWait()) return false;
  }
  for (const char* key : {"k", "8", "\r"}) {
    caller.Type(key);
    if (!caller.AwaitKeyWait()) return false;
  }
  return true;
}

bool Bulletin(DoorCaller& caller) {
  caller.Type("I");
  if (!caller.AwaitKeyWait()) return false;
  if (caller.screen().Contains("More ")) {
    caller.Type("n");
    if (!caller.AwaitKeyWait()) return false;
  } else if (caller.screen().Contains("Press any key")) {
    caller.Type("x");  // a bulletin of one page waits under its last line
    if (!caller.AwaitKeyWait()) return false;
  }
  return caller.screen().Contains("MAIN MENU");
}

// Where the door's resident memory lies, largest first, on standard error:
// what to look at when the peak is too high.
void ReportMappings(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  std::vector<std::pair<long, std::string>> sizes;
  std::string line, name;
  while (std::getline(in, line)) {
    if (line.find('-') < line.find(' ') && line.find(':') > line.find(' ')) {
      size_t path = line.find_first_of("/[");
      name = path == std::string::npos ? "[anonymous]" : line.substr(path);
    } else if (line.rfind("Rss:", 0) == 0) {
      long kb = std::atol(line.c_str() + 4);
      auto found = std::find_if(sizes.begin(), sizes.end(),
                                [&](const auto& s) { return s.second == name; });
      if (found == sizes.end()) sizes.emplace_back(kb, name); else found->first += kb;
    }
  }
  std::sort(sizes.rbegin(), sizes.rend());
  for (const auto& [kb, mapping] : sizes) {
    if (kb > 0) std::fprintf(stderr, "  resident %6ld KB  %s\n", kb, mapping.c_str());
  }
}

int Memory(const std::string& dir) {
  WriteDropFile(dir, kDropFile, kCallerLast);
  auto caller = CallerAtMenu(dir, kDropFile, {"BALLGAME_CLOCK_RATE=100"});
  if (!caller) return Fail("the door did not reach its menu");
  auto peakAfter = [&](const char* what) {
    std::fprintf(stderr, "  peak %6lld KB after %s\n",
                 static_cast<long long>(caller->PeakResidentKb()), what);
  };
  peakAfter("the greeting");
  caller->Type("P");
  if (!testing_support::PlayGameToTheEnd(*caller, 4) || !caller->AwaitKeyWait()) {
    return Fail("the game did not end");
  }
  peakAfter("a game");
  if (!Reorder(*caller, "B") || !Reorder(*caller, "R")) return Fail("a table did not end");
  peakAfter("the batting order and the staff");
  if (!Leaders(*caller)) return Fail("league leaders did not end");
  peakAfter("league leaders");
  if (!Bulletin(*caller)) return Fail("the bulletin did not end");
  peakAfter("the bulletin");
  std::printf("call_peak_kb %lld\n", static_cast<long long>(caller->PeakResidentKb()));
  ReportMappings(caller->pid());
  caller->Type("Q");
  return caller->Finish() == 0 ? 0 : Fail("the door did not end cleanly");
}

int Usage() {
  std::fprintf(stderr,
               "usage: remote_call league GAME_DIR CLUBS\n"
               "       remote_call keys GAME_DIR [ROUNDS]\n"
               "       remote_call wait GAME_DIR SECONDS [DOORS]\n"
               "       remote_call startup GAME_DIR\n"
               "       remote_call memory GAME_DIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string mode = argv[1];
  const std::string dir = argv[2];
  auto number = [&](int index, int otherwise) {
    return argc > index ? std::atoi(argv[index]) : otherwise;
  };
  if (mode == "league" && argc > 3) return League(dir, number(3, 0));
  if (mode == "keys") return Keys(dir, number(3, 200));
  if (mode == "wait" && argc > 3) return Wait(dir, number(3, 10), number(4, 1));
  if (mode == "startup") return Startup(dir);
  if (mode == "memory") return Memory(dir);
  return Usage();
}

// Figures of remote calls of the real ballgame over loopback telnet, in a
// game directory laid out by cmake --install. Each mode prints its figures
// as "name value" lines (bench/run gathers them into its table):
//
//   remote_call league GAME_DIR CLUBS   writes a league of CLUBS clubs whose
//                                       last caller is "Bench Caller"
//   remote_call world GAME_DIR BOARDS CLUBS
//                                       writes INTERBBS.CFG and a LEAGUE.DAT
//                                       of BOARDS - 1 peers of CLUBS clubs
//   remote_call rosters GAME_DIR BOARDS ROSTERS
//                                       writes ROSTERS clubs' rosters of
//                                       each of those peers in ROSTERS/
//   remote_call keys GAME_DIR [ROUNDS]  key to the door's first byte (I at
//                                       the menu, N at the bulletin's prompt)
//                                       and to the bulletin's whole first
//                                       page, beside a bare echo process;
//                                       the door's CPU time per key
//   remote_call wait GAME_DIR SECONDS [DOORS] [RATE] [stdio]
//                                       CPU and wake-ups of doors waiting at
//                                       the menu, one line per door; with a
//                                       clock RATE the wake-ups of each door
//                                       minute, on telnet or standard I/O
//   remote_call mirror GAME_DIR [ROUNDS]
//                                       key to the whole menu (N at the
//                                       bulletin's prompt) of a headless
//                                       door and of one whose sysop watches
//                                       on a terminal, taking turns
//   remote_call game GAME_DIR           bytes one whole game sends the
//                                       caller, and their time on a line of
//                                       2,400 and 9,600 bits a second
//   remote_call startup GAME_DIR        start to the title's first byte, and
//                                       to the greeting with the title's
//                                       pauses run 100,000 times faster
//   remote_call probe GAME_DIR          start to the menu for a caller who
//                                       skips the title: without a probe
//                                       (--utf8), with a terminal that
//                                       answers it and with one that does not
//   remote_call memory GAME_DIR         peak resident memory of a whole
//                                       call: a game, both tables, league
//                                       leaders (wins and the average),
//                                       the World league (every page of
//                                       it) when the league is on, and
//                                       with rosters on file the challenge
//                                       screen (every page of the boards
//                                       and of one board's clubs), the
//                                       bulletin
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
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/world_league_files.h"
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
                                         const std::vector<std::string>& environment,
                                         testing_support::DoorLine line =
                                             testing_support::DoorLine::kSocket) {
  auto caller = std::make_unique<DoorCaller>(dir, drop, environment, line);
  if (!caller->started() || !caller->WaitFor("press any key", std::chrono::seconds(60))) {
    return nullptr;
  }
  if (line == testing_support::DoorLine::kStdio) {
    // No telnet to ask whether the door waits: the menu's text, then a
    // moment for the rest of it.
    caller->TypeRaw("x");
    if (!caller->WaitFor("MAIN MENU", std::chrono::seconds(60))) return nullptr;
    std::this_thread::sleep_for(milliseconds(500));
    return caller;
  }
  if (!caller->AwaitKeyWait()) return nullptr;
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
    if (!caller->WaitFor("More [Y/n]")) return Fail("no bulletin prompt");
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

// With a clock rate, `seconds` of real time are seconds x rate x 18.2 / 18
// door seconds (a door second is 18 ticks of 18.2 a second); the wake-ups
// are then given per minute of door seconds, the minute of the status row,
// as well. A door at the menu is warned about inactivity after 91 door
// seconds, so the measure ends well before that.
int Wait(const std::string& dir, double seconds, int doors, int rate, bool stdio) {
  std::vector<std::unique_ptr<DoorCaller>> callers(static_cast<size_t>(doors));
  std::vector<std::thread> starting;
  std::vector<std::string> environment;
  if (rate > 1) environment.push_back("BALLGAME_CLOCK_RATE=" + std::to_string(rate));
  const auto line = stdio ? testing_support::DoorLine::kStdio : testing_support::DoorLine::kSocket;
  for (int d = 0; d < doors; ++d) {
    // The drop file's kind comes from its name: one directory per door.
    std::string node = "wait" + std::to_string(d + 1);
    mkdir((dir + "/" + node).c_str(), 0755);
    std::string drop = node + "/" + kDropFile;
    WriteDropFile(dir, drop, kCallerLast);
    starting.emplace_back(
        [&, d, drop] { callers[d] = CallerAtMenu(dir, drop, environment, line); });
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
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  for (size_t d = 0; d < callers.size(); ++d) {
    double cpuMs = static_cast<double>(callers[d]->CpuNs() - cpu0[d]) / 1e6;
    const auto wakes = static_cast<double>(callers[d]->Wakeups() - wake0[d]);
    std::printf("wait_cpu_ms %.3f\nwait_wakeups_per_s %.2f\n", cpuMs, wakes / seconds);
    if (rate > 1) {
      const double doorSeconds = seconds * rate * 18.2 / 18;
      std::printf("wait_wakeups_per_min %.2f\n", wakes * 60 / doorSeconds);
    }
  }
  return 0;
}

// --- mirror ------------------------------------------------------------

// From N at the bulletin's prompt to the last byte of the main menu, for a
// door at the bulletin's prompt.
double KeyToWholeMenu(DoorCaller& caller) {
  caller.Type("I");
  if (!caller.WaitFor("More [Y/n]") || !caller.AwaitKeyWait()) return -1;
  std::this_thread::sleep_for(milliseconds(2));
  auto start = Clock::now();
  caller.Type("n");
  if (!caller.AwaitKeyWait() || !caller.screen().Contains("MAIN MENU")) return -1;
  return Micros(caller.lastTextAt() - start);
}

int Mirror(const std::string& dir, int rounds) {
  WriteDropFile(dir, kDropFile, kCallerLast);
  auto headless = CallerAtMenu(dir, kDropFile, {"BALLGAME_CLOCK_RATE=20"});
  auto watched = CallerAtMenu(dir, kDropFile, {"BALLGAME_CLOCK_RATE=20"},
                              testing_support::DoorLine::kSocketAndSysopTerminal);
  if (!headless || !watched) return Fail("the doors did not reach their menus");
  std::vector<double> alone, mirrored;
  const int64_t cpuAlone = headless->CpuNs();
  const int64_t cpuWatched = watched->CpuNs();
  for (int i = 0; i < rounds; ++i) {
    // Each goes first in every other round.
    if (i % 2 == 0) alone.push_back(KeyToWholeMenu(*headless));
    mirrored.push_back(KeyToWholeMenu(*watched));
    if (i % 2 != 0) alone.push_back(KeyToWholeMenu(*headless));
    if (alone.back() < 0 || mirrored.back() < 0) return Fail("no menu after the bulletin");
  }
  // Two keys a round: I and N.
  std::printf("door_cpu_per_key_headless_us %.1f\ndoor_cpu_per_key_mirrored_us %.1f\n",
              static_cast<double>(headless->CpuNs() - cpuAlone) / 2e3 / rounds,
              static_cast<double>(watched->CpuNs() - cpuWatched) / 2e3 / rounds);
  if (watched->terminalBytes() == 0) return Fail("the sysop's terminal was sent nothing");
  const double a = Median(alone);
  const double m = Median(mirrored);
  std::printf("menu_headless_us %.1f\nmenu_mirrored_us %.1f\nmirror_ratio %.2f\n", a, m, m / a);
  return 0;
}

// --- game --------------------------------------------------------------

int Game(const std::string& dir) {
  WriteDropFile(dir, kDropFile, kCallerLast);
  // A seeded game, so that every run sends the same bytes.
  auto caller = CallerAtMenu(dir, kDropFile, {"BALLGAME_CLOCK_RATE=100", "BALLGAME_SEED=1915"});
  if (!caller) return Fail("the door did not reach its menu");
  const size_t before = caller->received().size();
  caller->Type("P");
  if (!testing_support::PlayGameToTheEnd(*caller, 4) || !caller->AwaitKeyWait()) {
    return Fail("the game did not end");
  }
  const auto bytes = static_cast<double>(caller->received().size() - before);
  // Ten bits a byte on the line: start bit, eight data bits, stop bit.
  std::printf("game_bytes %.0f\ngame_line_s_2400 %.1f\ngame_line_s_9600 %.1f\n", bytes,
              bytes * 10 / 2400, bytes * 10 / 9600);
  caller->Type("Q");
  return caller->Finish() == 0 ? 0 : Fail("the door did not end cleanly");
}

// --- startup -----------------------------------------------------------

// Milliseconds from starting the door to `text` among what it sent, its
// terminal answering the probe as `answers` (or not at all).
double MillisUntil(const std::string& dir, const std::string& text,
                   std::optional<testing_support::TerminalKind> answers) {
  auto start = Clock::now();
  DoorCaller caller(dir, kDropFile, {});
  if (answers) caller.AnswerAs(*answers);
  auto end = start + std::chrono::seconds(30);
  while (caller.received().find(text) == std::string::npos && Clock::now() < end) {
    if (caller.ReadSome(1) < 0) return -1;
  }
  double ms = Micros(Clock::now() - start) / 1000;
  return caller.received().find(text) == std::string::npos ? -1 : ms;
}

int Startup(const std::string& dir) {
  WriteDropFile(dir, kDropFile, kCallerLast);
  // The title's art goes out whole, "press any key" near its end; the
  // greeting follows it.
  const auto answers = testing_support::TerminalKind::kCp437Glyphs;
  std::printf("start_to_title_ms %.2f\n", MillisUntil(dir, "press any key", answers));
  std::printf("start_to_title_silent_ms %.2f\n",
              MillisUntil(dir, "press any key", std::nullopt));
  std::printf("start_to_greeting_ms %.2f\n", MillisUntil(dir, "Welcome back, ", answers));
  return 0;
}

// --- probe -------------------------------------------------------------

// Milliseconds from starting the door to the menu's first text for a
// caller who answers the title at once: the probe's wait, if any, falls
// before the title's art.
double MillisToMenu(const std::string& dir, const std::vector<std::string>& options,
                    std::optional<testing_support::TerminalKind> answers) {
  auto start = Clock::now();
  DoorCaller caller(dir, kDropFile, {}, testing_support::DoorLine::kSocket, options);
  if (!caller.started()) return -1;
  if (answers) caller.AnswerAs(*answers);
  if (!caller.WaitFor("press any key", std::chrono::seconds(30))) return -1;
  caller.TypeRaw("x");
  if (!caller.WaitFor("MAIN MENU", std::chrono::seconds(30))) return -1;
  double ms = Micros(Clock::now() - start) / 1000;
  caller.TypeRaw("q");
  caller.Finish();
  return ms;
}

int Probe(const std::string& dir) {
  WriteDropFile(dir, kDropFile, kCallerLast);
  std::printf("menu_unprobed_ms %.2f\n", MillisToMenu(dir, {"--utf8"}, std::nullopt));
  std::printf("menu_answered_ms %.2f\n",
              MillisToMenu(dir, {}, testing_support::TerminalKind::kCp437Glyphs));
  std::printf("menu_silent_ms %.2f\n", MillisToMenu(dir, {}, std::nullopt));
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

// League leaders: two categories, each first page left with N and a key,
// then back to the menu from the LL menu's last line.
bool Leaders(DoorCaller& caller) {
  caller.Type("L");
  if (!caller.AwaitKeyWait()) return false;
  // Most Wins, then Highest Batting Average (two lines down), whose keys
  // take the most to sort.
  for (const char* pick : {"\r", "22\r"}) {
    for (const char* key = pick; *key != '\0'; ++key) {
      caller.Type(std::string(1, *key));
      if (!caller.AwaitKeyWait()) return false;
    }
    if (caller.screen().Row(22).find("More") != std::string::npos) {
      caller.Type("n");
      if (!caller.AwaitKeyWait()) return false;
    }
    caller.Type("k");
    if (!caller.AwaitKeyWait()) return false;
  }
  for (const char* key : {"8", "\r"}) {
    caller.Type(key);
    if (!caller.AwaitKeyWait()) return false;
  }
  return true;
}

// The World league: every page of the boards and of both club lists, then
// the main menu again.
bool World(DoorCaller& caller) {
  caller.Type("W");
  bool averages = false;
  for (int pages = 0; pages < 200; ++pages) {
    if (!caller.AwaitKeyWait()) return false;
    // Shown, not a fault's "sorry": the last list comes before the menu.
    averages = averages || caller.screen().Contains("Highest Batting Average, All Boards");
    if (caller.screen().Contains("MAIN MENU")) return averages;
    caller.Type(caller.screen().Row(22).find("More") != std::string::npos ? "\r" : "k");
  }
  return false;
}

// The challenge screen: every page of the boards, the first board's clubs
// page by page, then back to the boards and the menu.
bool Challenge(DoorCaller& caller) {
  caller.Type("C");
  if (!caller.AwaitKeyWait()) return false;
  for (int pages = 0; pages < 20 && caller.screen().Contains("N next page"); ++pages) {
    caller.Type("N");
    if (!caller.AwaitKeyWait()) return false;
  }
  caller.Type("A");
  if (!caller.AwaitKeyWait() || !caller.screen().Contains("Pick a Club of")) return false;
  for (int pages = 0; pages < 200 && caller.screen().Contains("N next page"); ++pages) {
    caller.Type("N");
    if (!caller.AwaitKeyWait()) return false;
  }
  for (const char* key : {"Q", "Q"}) {
    caller.Type(key);
    if (!caller.AwaitKeyWait()) return false;
  }
  return caller.screen().Contains("MAIN MENU");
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
      // The mapping's name and its rights: code, read-only data and
      // written data of one file are told apart.
      size_t path = line.find_first_of("/[");
      const size_t rights = line.find(' ') + 1;
      name = (path == std::string::npos ? "[anonymous]" : line.substr(path)) + " (" +
             line.substr(rights, 4) + ")";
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
  if (access((dir + "/INTERBBS.CFG").c_str(), F_OK) == 0) {
    if (!World(*caller)) return Fail("the world league did not end");
    peakAfter("the world league");
    std::printf("world_peak_kb %lld\n", static_cast<long long>(caller->PeakResidentKb()));
    if (std::filesystem::is_directory(dir + "/ROSTERS")) {
      if (!Challenge(*caller)) return Fail("the challenge screen did not end");
      peakAfter("the challenge screen");
    }
  }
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
               "       remote_call world GAME_DIR BOARDS CLUBS\n"
               "       remote_call rosters GAME_DIR BOARDS ROSTERS\n"
               "       remote_call keys GAME_DIR [ROUNDS]\n"
               "       remote_call wait GAME_DIR SECONDS [DOORS] [RATE] [stdio]\n"
               "       remote_call mirror GAME_DIR [ROUNDS]\n"
               "       remote_call game GAME_DIR\n"
               "       remote_call startup GAME_DIR\n"
               "       remote_call probe GAME_DIR\n"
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
  if (mode == "world" && argc > 4) {
    bench_support::WriteWorldLeague(dir, number(3, 100), number(4, 10000));
    std::printf("world_boards %d\nworld_clubs %d\n", number(3, 100), number(3, 100) * number(4, 10000));
    return 0;
  }
  if (mode == "rosters" && argc > 4) {
    bench_support::WriteWorldRosters(dir, number(3, 100), number(4, 1000));
    std::printf("roster_boards %d\nrosters_each %d\n", number(3, 100) - 1, number(4, 1000));
    return 0;
  }
  if (mode == "keys") return Keys(dir, number(3, 200));
  if (mode == "wait" && argc > 3) {
    return Wait(dir, std::atof(argv[3]), number(4, 1), number(5, 1),
                argc > 6 && std::string(argv[6]) == "stdio");
  }
  if (mode == "mirror") return Mirror(dir, number(3, 200));
  if (mode == "game") return Game(dir);
  if (mode == "startup") return Startup(dir);
  if (mode == "probe") return Probe(dir);
  if (mode == "memory") return Memory(dir);
  return Usage();
}

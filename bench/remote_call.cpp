// Figures of a remote call over loopback telnet, measured on the real
// ballgame: the time from a caller's key to the door's first byte of
// response, and the CPU time and wake-ups while the door waits for a key.
// Usage: remote_call GAME_DIR [ROUNDS]   (GAME_DIR laid out by cmake --install)
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Line {
  int fd;
  std::string seen;

  // Reads until `text` has arrived (after what was seen so far) or 30 s pass.
  bool WaitFor(const std::string& text) {
    auto end = Clock::now() + std::chrono::seconds(30);
    size_t from = seen.size();
    while (Clock::now() < end) {
      if (seen.find(text, from > text.size() ? from - text.size() : 0) !=
          std::string::npos) {
        return true;
      }
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[8192];
      ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) return false;
      seen.append(buf, static_cast<size_t>(n));
    }
    return false;
  }
  // Sends a key; the microseconds until the first byte of the answer.
  double KeyToFirstByte(char key) {
    auto start = Clock::now();
    if (write(fd, &key, 1) != 1) return -1;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) return -1;
    auto first = Clock::now();
    char buf[8192];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) seen.append(buf, static_cast<size_t>(n));
    return std::chrono::duration<double, std::micro>(first - start).count();
  }
};

long long ReadNumber(const std::string& path, const std::string& key, int field) {
  std::ifstream in(path);
  std::string word;
  if (key.empty()) {
    long long value = 0;
    for (int i = 0; i <= field; ++i) in >> value;
    return value;
  }
  while (in >> word) {
    if (word == key) {
      long long value = 0;
      in >> value;
      return value;
    }
  }
  return 0;
}

long long CpuNs(pid_t pid) {
  return ReadNumber("/proc/" + std::to_string(pid) + "/schedstat", "", 0);
}
long long Wakes(pid_t pid) {
  std::string status = "/proc/" + std::to_string(pid) + "/status";
  return ReadNumber(status, "voluntary_ctxt_switches:", 0) +
         ReadNumber(status, "nonvoluntary_ctxt_switches:", 0);
}

// The machine's own floor for the same round trip: a process that sleeps
// in poll and answers each byte at once, over the same kind of connection.
double EchoBaselineMicros(int rounds) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  listen(listener, 1);
  socklen_t len = sizeof addr;
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  int caller = socket(AF_INET, SOCK_STREAM, 0);
  connect(caller, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  int server = accept(listener, nullptr, nullptr);
  close(listener);
  int one = 1;
  setsockopt(caller, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  pid_t pid = fork();
  if (pid == 0) {
    close(caller);
    char buf[64];
    for (;;) {
      pollfd p{server, POLLIN, 0};
      poll(&p, 1, 1000);
      ssize_t n = recv(server, buf, sizeof buf, MSG_DONTWAIT);
      if (n == 0) _exit(0);
      if (n > 0) send(server, "ok", 2, MSG_NOSIGNAL);
    }
  }
  close(server);
  Line line{caller, {}};
  std::vector<double> micros;
  for (int i = 0; i < rounds; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    micros.push_back(line.KeyToFirstByte('k'));
  }
  close(caller);
  waitpid(pid, nullptr, 0);
  std::sort(micros.begin(), micros.end());
  return micros[micros.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: remote_call GAME_DIR [ROUNDS]\n");
    return 2;
  }
  std::string dir = argv[1];
  int rounds = argc > 2 ? std::atoi(argv[2]) : 200;
  std::ofstream(dir + "/DORINFO1.DEF")
      << "BOARD\r\nSYSOP\r\nNAME\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nBench\r\n"
         "Caller\r\nTOWN\r\n1\r\n100\r\n120\r\n";

  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  listen(listener, 1);
  socklen_t len = sizeof addr;
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  int caller = socket(AF_INET, SOCK_STREAM, 0);
  connect(caller, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  int door = accept(listener, nullptr, nullptr);
  int one = 1;
  setsockopt(caller, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

  pid_t pid = fork();
  if (pid == 0) {
    dup2(door, 3);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    if (chdir(dir.c_str()) != 0) _exit(126);
    execl("./ballgame", "./ballgame", "--socket", "3", "DORINFO1.DEF", nullptr);
    _exit(127);
  }
  close(door);
  Line line{caller, {}};
  if (!line.WaitFor("press any key")) {
    std::fprintf(stderr, "remote_call: no greeting from the door\n");
    return 1;
  }
  line.KeyToFirstByte('x');
  if (!line.WaitFor("MAIN MENU")) return 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  // Waiting at the menu.
  long long cpu0 = CpuNs(pid), wake0 = Wakes(pid);
  std::this_thread::sleep_for(std::chrono::seconds(10));
  long long cpu1 = CpuNs(pid), wake1 = Wakes(pid);

  // Key to first byte: I opens the bulletin, N at its prompt leaves it.
  std::vector<double> micros;
  for (int i = 0; i < rounds; ++i) {
    micros.push_back(line.KeyToFirstByte('i'));
    if (!line.WaitFor(" ? ")) break;
    micros.push_back(line.KeyToFirstByte('n'));
    if (!line.WaitFor("MAIN MENU")) break;
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  std::sort(micros.begin(), micros.end());
  double median = micros.empty() ? -1 : micros[micros.size() / 2];
  std::printf("key to first byte, telnet: median %.1f us over %zu keys\n", median,
              micros.size());
  std::printf("the same round trip to a bare echo process: median %.1f us\n",
              EchoBaselineMicros(400));
  std::printf("menu wait, telnet: %.6f s CPU in 10 s, %.2f wake-ups/s\n",
              static_cast<double>(cpu1 - cpu0) / 1e9,
              static_cast<double>(wake1 - wake0) / 10.0);
  return 0;
}

// Running binkd and the league commands for the league tests.
#include "tests/e2e/binkd_board.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/e2e/driven_call.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

namespace fs = std::filesystem;

// Binding with sin_port left at 0 makes the kernel pick a free port, which getsockname then reads
// back. The socket is closed before returning, so nothing holds the number until binkd listens on
// it.
int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// A completed connect is the proof; the connection is closed at once with nothing sent.
bool Listening(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return up;
}

void Board::LayMailer(const fs::path& root, const std::vector<const Board*>& links) {
  // The first word of the name is the folder: "Alpha Board" gets root/Alpha. Boards under one root
  // therefore need different first words.
  spool = root / name.substr(0, name.find(' '));
  for (const char* d : {"outb", "in", "insecure"}) fs::create_directories(spool / d);
  std::string nodes;
  for (const Board* link : links) {
    // The link's address and port are copied into the text here, so both must be set before this
    // call.
    nodes += "node " + link->address + "@fidonet 127.0.0.1:" + std::to_string(link->port) +
             " LeaguePassword\n";
  }
  WriteFileBytes(Config(),
                 "log " + (spool / "binkd.log").string() + "\nloglevel 4\nconlog 0\n"
                 "domain fidonet " + Outbound().string() + " 1\n"
                 "address " + address + "@fidonet\n"
                 "sysname \"" + name + "\"\nsysop \"Sysop\"\nlocation \"Loopback\"\n"
                 "nodeinfo 115200,TCP,BINKP\n"
                 "iport " + std::to_string(port) + "\nlisten 127.0.0.1\n"
                 "pid-file " + (spool / "binkd.pid").string() + "\n"
                 "inbound " + Inbound().string() + "\n"
                 "inbound-nonsecure " + (spool / "insecure").string() + "\n"
                 "kill-old-bsy 12h\ntry 1\ncall-delay 1\nrescan-delay 1\n" + nodes);
}

void Board::StartMailer() {
  binkd = ::fork();
  // The child drops the test's standard streams and becomes binkd. _exit is reached only when
  // execl fails, and skips the exit handlers and stdio buffers copied from the test.
  if (binkd == 0) {
    int devNull = ::open("/dev/null", O_RDWR);
    ::dup2(devNull, 0);
    ::dup2(devNull, 1);
    ::dup2(devNull, 2);
    ::execl(kBinkd, kBinkd, "-s", Config().c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
}

void Board::StopMailer() {
  // A pid of -1 means not started or already stopped. It must not reach kill, where -1 addresses
  // every process the user may signal.
  if (binkd <= 0) return;
  ::kill(binkd, SIGTERM);
  ::waitpid(binkd, nullptr, 0);
  // Makes a second call do nothing, after waitpid has reaped the child.
  binkd = -1;
}

Ran Board::League(const std::string& option, const std::vector<std::string>& words) {
  std::vector<std::string> argv = {game.ballgame(), option};
  argv.insert(argv.end(), words.begin(), words.end());
  return Run(game.path(), argv, spool);
}

// Uses the same configuration file as the board's daemon, and so the same spool.
Ran Board::Poll(const Board& link) {
  return Run(spool, {kBinkd, "-p", "-P", link.address, Config().string()}, spool);
}

bool StartMailers(const std::vector<Board*>& boards) {
  for (Board* b : boards) b->StartMailer();
  // 200 rounds with 50 ms sleeps give the daemons about ten seconds. On false, those that did
  // start keep running until StopMailer.
  for (int wait = 0; wait < 200; ++wait) {
    bool all = true;
    for (Board* b : boards) all = all && Listening(b->port);
    if (all) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void LayPeerPair(const std::filesystem::path& root, Board& a, Board& b) {
  a.name = "Alpha Board";
  a.address = "1:234/5";
  b.name = "Bravo Board";
  b.address = "1:234/6";
  a.port = FreePort();
  b.port = FreePort();
  // Names, addresses and ports of both boards are set before this loop, because each pass writes
  // the peer's values into the board's files.
  for (auto [board, peer] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
    board->LayMailer(root, {peer});
    // The game gets the mailer's own outbound and inbound folders, so what one puts there the
    // other finds.
    board->game.Write("INTERBBS.CFG",
                      "board = " + board->name + "\naddress = " + board->address +
                          "\nleague = Loopback League\n"
                          "outbound = " + board->Outbound().string() + "\n"
                          "inbound = " + board->Inbound().string() + "\n"
                          "peer = " + peer->address + " " + peer->name + "\n");
  }
}

std::pair<std::string, std::string> WorldScreens(const GameDir& dir) {
  PtySession door(dir.ballgame(), {}, dir.path().string(), kFastClock);
  std::string boards, clubs;
  // Each key goes out only once the prompt before it has shown. A prompt that never comes leaves
  // its screen's text empty.
  if (door.WaitFor("press any key")) {
    door.Type("x");
    if (door.WaitFor("World league")) {
      door.Type("w");
      if (door.WaitFor("Press a key for the clubs")) boards = door.screen().Dump();
      door.Type("x");
      if (door.WaitFor("Press a key for the batting averages")) clubs = door.screen().Dump();
      door.Type("x");
      door.WaitFor("Press a key for the menu");
      door.Type("x");
      door.WaitFor("World league");
    }
  }
  // Sent on every path, so that the door can end before WaitExit.
  door.Type("q");
  door.WaitExit();
  return {boards, clubs};
}

}  // namespace testing_support

// The real ballgame as boards host it: every start it must refuse (its exit
// status, its line on standard error, its line in the door log, the data
// files as they were), the sysop's shell on a pty that carries the caller,
// a board that waits for the door to connect back, the caller's screen
// cleared the way an xterm-family terminal understands, and the door log
// of a whole call.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/data_files.h"
#include "tests/e2e/driven_call.h"
#include "tests/e2e/game_dir.h"
#include "tests/e2e/remote_caller.h"
#include "tests/support/child.h"
#include "tests/support/pty_session.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr uid_t kNobody = 65534;

struct Finished {
  int status = -1;     // -1: still running after the time limit
  std::string stderrText;
};

// Runs ballgame in the game directory with nothing on standard input and
// output and standard error caught; as user `kNobody` when `asNobody`;
// `setUp` runs in the child first.
Finished RunToEnd(const GameDir& dir, const std::vector<std::string>& args, bool asNobody,
                  const std::function<bool()>& setUp = {}) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(pipeFds[1], 2);
    if (setUp && !setUp()) _exit(124);
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    if (asNobody && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(125);
    std::string program = dir.ballgame();
    std::vector<char*> argv{program.data()};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  Finished result;
  auto giveUp = steady_clock::now() + std::chrono::seconds(10);
  char buffer[4096];
  for (;;) {
    pollfd p{pipeFds[0], POLLIN, 0};
    int left = static_cast<int>(
        std::chrono::duration_cast<milliseconds>(giveUp - steady_clock::now()).count());
    if (left <= 0 || poll(&p, 1, left) <= 0) break;
    ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    result.stderrText.append(buffer, static_cast<size_t>(n));
  }
  close(pipeFds[0]);
  result.status = WaitDoor(pid, milliseconds(2000));
  return result;
}

// A board's listening socket on the loopback interface and its port.
std::pair<int, int> Listener() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(fd, 1);
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  return {fd, ntohs(address.sin_port)};
}

// A port on the loopback interface where nothing listens.
int FreePort() {
  auto [fd, port] = Listener();
  close(fd);
  return port;
}

// The socket of the first caller to connect within five seconds, or -1.
int AcceptWithin(int listener) {
  pollfd p{listener, POLLIN, 0};
  if (poll(&p, 1, 5000) != 1) return -1;
  return accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

std::string Door32Sys(const std::string& handle) {
  return "2\r\n" + handle + "\r\n38400\r\nA Board\r\n1\r\nPeter Parker\r\nSpidey\r\n"
         "30\r\n60\r\n1\r\n4\r\n";
}

// How one refused start is set up, and what the sysop must be told.
struct RefusedStart {
  const char* name;
  std::function<void(const GameDir&)> setUp;
  std::function<std::vector<std::string>()> args;
  int status;
  std::string stderrText;
  bool logged = true;  // false where the game directory itself refuses it
  bool byFileModes = false;
};

void PrintTo(const RefusedStart& start, std::ostream* os) { *os << start.name; }

const std::string kDorinfo = RemoteDorinfo("COM1");

// A fresh game directory a user who is not root may use; when the test runs
// as root the door runs as `kNobody`, whom the modes then refuse.
void OpenToNobody(const GameDir& dir) {
  chmod(dir.path().c_str(), 0755);
  if (geteuid() == 0) chown(dir.path().c_str(), kNobody, kNobody);
}

const RefusedStart kRefusedStarts[] = {
    {"MissingDropFile", [](const GameDir&) {},
     [] { return std::vector<std::string>{"--stdio", "nowhere/DOOR.SYS"}; }, 3,
     "ballgame: the drop file nowhere/DOOR.SYS cannot be read (No such file or directory): "
     "check the path the board starts the door with\n"},
    {"UnknownKind", [](const GameDir& dir) { dir.Write("README.TXT", "hello\r\n"); },
     [] { return std::vector<std::string>{"README.TXT"}; }, 3,
     "ballgame: README.TXT is no drop file the door knows: give it a DORINFO*.DEF, DOOR.SYS, "
     "INFO.BBS, CALLINFO.BBS, SF*.DAT, CHAIN.TXT, PCBOARD.SYS or DOOR32.SYS\n"},
    {"DropFileIsAFifo", [](const GameDir& dir) { mkfifo((dir.path() / "DOOR.SYS").c_str(), 0600); },
     [] { return std::vector<std::string>{"DOOR.SYS"}; }, 3,
     "ballgame: the drop file DOOR.SYS is a FIFO: have the board write the drop file as a "
     "plain file\n"},
    {"DropFileIsADirectory",
     [](const GameDir& dir) { fs::create_directory(dir.path() / "DORINFO1.DEF"); },
     [] { return std::vector<std::string>{"DORINFO1.DEF"}; }, 3,
     "ballgame: the drop file DORINFO1.DEF is a directory: have the board write the drop file "
     "as a plain file\n"},
    {"BadSocketDescriptor", [](const GameDir& dir) { dir.Write("DORINFO1.DEF", kDorinfo); },
     [] { return std::vector<std::string>{"--socket", "77", "DORINFO1.DEF"}; }, 4,
     "ballgame: the caller's line cannot be opened (socket 77: Bad file descriptor): give "
     "--socket the descriptor the board hands the caller's socket on, or start the door with "
     "--stdio\n"},
    {"SocketDescriptorIsNoSocket", [](const GameDir& dir) { dir.Write("DORINFO1.DEF", kDorinfo); },
     [] { return std::vector<std::string>{"--socket", "0", "DORINFO1.DEF"}; }, 4,
     "ballgame: the caller's line cannot be opened (socket 0: Socket operation on non-socket): "
     "give --socket the descriptor the board hands the caller's socket on, or start the door "
     "with --stdio\n"},
    {"Door32HandleMinusOne", [](const GameDir& dir) { dir.Write("DOOR32.SYS", Door32Sys("-1")); },
     [] { return std::vector<std::string>{"DOOR32.SYS"}; }, 4,
     "ballgame: DOOR32.SYS names socket handle -1, so the board keeps the caller on standard "
     "I/O: start the door with --stdio\n"},
    {"SerialDeviceMissing", [](const GameDir& dir) { dir.Write("DORINFO1.DEF", kDorinfo); },
     [] { return std::vector<std::string>{"--device", "/nonexistent/ttyS9", "DORINFO1.DEF"}; }, 4,
     "ballgame: the caller's line cannot be opened (/nonexistent/ttyS9: No such file or "
     "directory): name the caller's tty with --device, or start the door with --stdio when the "
     "board runs doors on standard I/O or a pty\n"},
    {"SerialDeviceIsNoTty", [](const GameDir& dir) { dir.Write("DORINFO1.DEF", kDorinfo); },
     [] { return std::vector<std::string>{"--device", "/dev/null", "DORINFO1.DEF"}; }, 4,
     "ballgame: the caller's line cannot be opened (/dev/null: not a serial line ("},
    {"NobodyListensOnTheConnectPort",
     [](const GameDir& dir) { dir.Write("DORINFO1.DEF", kDorinfo); },
     [] {
       return std::vector<std::string>{"--connect", std::to_string(FreePort()), "DORINFO1.DEF"};
     },
     4, "ballgame: cannot connect to the board at 127.0.0.1:"},
    {"ConnectToAHostName", [](const GameDir& dir) { dir.Write("DORINFO1.DEF", kDorinfo); },
     [] { return std::vector<std::string>{"--connect", "bbs.example.org:23", "DORINFO1.DEF"}; },
     4,
     "ballgame: cannot connect to the board at bbs.example.org:23: not an IP address (give the "
     "board's address, such as 127.0.0.1): check the port the board listens on\n"},
    {"MissingCommSettings",
     [](const GameDir& dir) {
       dir.Write("DORINFO1.DEF", kDorinfo);
       fs::remove(dir.path() / "COMPARM.DAT");
     },
     [] { return std::vector<std::string>{"--stdio", "DORINFO1.DEF"}; }, 5,
     "COMPARM.DAT: cannot read: No such file or directory: install the door's files again, or "
     "write COMPARM.DAT's two lines (flow control, IRQ) yourself\n"},
    {"ClubFileReadOnly",
     [](const GameDir& dir) {
       dir.Write("DORINFO1.DEF", kDorinfo);
       dir.Write("TEAMS.DAT", "");
       chmod((dir.path() / "TEAMS.DAT").c_str(), 0444);
       OpenToNobody(dir);
     },
     [] { return std::vector<std::string>{"--stdio", "DORINFO1.DEF"}; }, 6,
     "TEAMS.DAT cannot be read and written (Permission denied): the board's user must be able "
     "to read and write the game directory and its club files\n",
     true, true},
    {"GameDirectoryReadOnly",
     [](const GameDir& dir) {
       dir.Write("DORINFO1.DEF", kDorinfo);
       chmod(dir.path().c_str(), 0555);
     },
     [] { return std::vector<std::string>{"--stdio", "DORINFO1.DEF"}; }, 6,
     " cannot be read and written (Permission denied): the board's user must be able to read "
     "and write the game directory and its club files\n",
     false, true},
};

class RefusedStartTest : public testing::TestWithParam<RefusedStart> {};

TEST_P(RefusedStartTest, TellsTheSysopAndLeavesTheFilesAsTheyWere) {
  const RefusedStart& start = GetParam();
  GameDir dir;
  start.setUp(dir);
  // Root ignores file modes: there the door runs as nobody.
  const bool asNobody = start.byFileModes && geteuid() == 0;
  DataFiles before = DataFiles::Read(dir.path());
  Finished run = RunToEnd(dir, start.args(), asNobody);
  chmod(dir.path().c_str(), 0755);

  EXPECT_EQ(run.status, start.status) << run.stderrText;
  // One line, naming the cause and what to do.
  EXPECT_NE(run.stderrText.find(start.stderrText), std::string::npos) << run.stderrText;
  EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1) << run.stderrText;
  std::string log = dir.File("BALLGAME.LOG");
  if (start.logged) {
    std::string cause = start.stderrText;
    if (cause.starts_with("ballgame: ")) cause.erase(0, 10);
    if (cause.ends_with('\n')) cause.pop_back();
    EXPECT_NE(log.find(" error: "), std::string::npos) << log;
    EXPECT_NE(log.find(cause), std::string::npos) << log;
    EXPECT_NE(log.find("call end: refused, exit status " + std::to_string(start.status)),
              std::string::npos)
        << log;
  } else {
    EXPECT_EQ(log, "") << "the directory refuses the log too";
  }
  EXPECT_TRUE(DataFiles::Read(dir.path()) == before);
  EXPECT_FALSE(fs::exists(dir.path() / "USER.LST"));
}

// In a mount namespace of the child's own: the game directory mounted on
// itself, read-only. False where this process may not do so.
bool MountReadOnly(const fs::path& dir) {
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

TEST(RefusedStart, GameDirectoryOnAReadOnlyMount) {
  GameDir dir;
  dir.Write("DORINFO1.DEF", kDorinfo);
  if (RunInChild([&dir] { return MountReadOnly(dir.path()) ? 0 : 1; }) != 0) {
    GTEST_SKIP() << "no mount namespace for this user";
  }
  DataFiles before = DataFiles::Read(dir.path());
  Finished run = RunToEnd(dir, {"--stdio", "DORINFO1.DEF"}, false,
                          [&dir] { return MountReadOnly(dir.path()); });
  EXPECT_EQ(run.status, 6) << run.stderrText;
  EXPECT_NE(run.stderrText.find(" cannot be read and written (Read-only file system): the "
                                "board's user must be able to read and write the game "
                                "directory and its club files\n"),
            std::string::npos)
      << run.stderrText;
  EXPECT_TRUE(DataFiles::Read(dir.path()) == before);
  EXPECT_FALSE(fs::exists(dir.path() / "USER.LST"));
}

INSTANTIATE_TEST_SUITE_P(Hosting, RefusedStartTest, testing::ValuesIn(kRefusedStarts),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A board that runs the door on a pty: the door started the serial way, its
// standard input and output the pty that carries the caller.

// The processes whose parent is `pid`.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    if (!std::getline(in, stat)) continue;
    size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    fields >> state >> parent;
    if (parent == pid) children.push_back(std::stoi(entry.path().filename().string()));
  }
  return children;
}

// The door on the pty `board` (which a caller on such a board types into),
// told to use one end of a socat pty pair as its serial line.
class PtyBoardCall final : public DrivenCall {
 public:
  PtyBoardCall(const GameDir& dir, const SerialLine& line, bool sysopShell)
      : board_(dir.ballgame(), Args(line, sysopShell), dir.path().string(), kFastClock),
        serial_(line.callerFd(), /*telnet=*/false) {}
  void Type(Side, const std::string& keys) override { board_.Type(keys); }
  bool Pump(int timeoutMs) override {
    bool came = board_.Pump(timeoutMs);
    return serial_.Pump(0) || came;
  }
  const Screen& Seen() override { return board_.screen(); }
  PtySession& board() { return board_; }

 private:
  static std::vector<std::string> Args(const SerialLine& line, bool sysopShell) {
    std::vector<std::string> args{"--device", line.doorDevice(), "DORINFO1.DEF"};
    if (sysopShell) args.insert(args.begin(), "--sysop-shell");
    return args;
  }
  PtySession board_;
  CallerEnd serial_;
};

// Reads from the call until `pid` has a child, or for two seconds.
bool ChildAppears(DrivenCall& call, pid_t pid) {
  auto giveUp = steady_clock::now() + std::chrono::seconds(2);
  while (steady_clock::now() < giveUp) {
    if (!ChildrenOf(pid).empty()) return true;
    call.Pump(20);
  }
  return false;
}

TEST(PtyBoard, EscJFromTheCallersPtyStartsNoShell) {
  GameDir dir;
  dir.Write("DORINFO1.DEF", kDorinfo);
  SerialLine line(dir.path());
  ASSERT_TRUE(line.ok()) << "socat did not make the pty pair";
  PtyBoardCall call(dir, line, /*sysopShell=*/false);
  ASSERT_EQ(call.ReachAll({{"", "press any key"}, {"x", "Your call, skipper"}}), "")
      << call.board().screen().Dump();
  ASSERT_EQ(call.ReachAll({{"\x1bj", "The sysop shell is off (start the door with --sysop-shell)"}}),
            "")
      << call.board().screen().Dump();
  EXPECT_FALSE(ChildAppears(call, call.board().pid())) << "a shell or other child started";
  EXPECT_FALSE(call.board().screen().Contains("DOS Shell"));
  ASSERT_EQ(call.ReachAll({{"q", "Thank you"}}), "") << call.board().screen().Dump();
  EXPECT_EQ(call.board().WaitExit(), 0);
}

TEST(PtyBoard, WithSysopShellEscJStartsTheShell) {
  GameDir dir;
  dir.Write("DORINFO1.DEF", kDorinfo);
  SerialLine line(dir.path());
  ASSERT_TRUE(line.ok()) << "socat did not make the pty pair";
  PtyBoardCall call(dir, line, /*sysopShell=*/true);
  ASSERT_EQ(call.ReachAll({{"", "press any key"},
                           {"x", "Your call, skipper"},
                           {"\x1bj", "Type <EXIT> to Return to DOOR"}}),
            "")
      << call.board().screen().Dump();
  EXPECT_TRUE(ChildAppears(call, call.board().pid()));
  ASSERT_EQ(call.ReachAll({{"exit\r", "Returned from DOS"}, {"q", "Thank you"}}), "")
      << call.board().screen().Dump();
  EXPECT_EQ(call.board().WaitExit(), 0);
}

// ---------------------------------------------------------------------------
// A board that listens and waits for the door to connect back.

class ConnectedCall final : public DrivenCall {
 public:
  ConnectedCall(const GameDir& dir, int listener, int port)
      : pid_(StartDoor(dir, {"--connect", std::to_string(port), "DORINFO1.DEF"}, -1,
                       [] { setenv("BALLGAME_SEED", "7", 1); })),
        caller_(AcceptWithin(listener), /*telnet=*/false) {}
  void Type(Side, const std::string& keys) override { caller_.Type(keys); }
  bool Pump(int timeoutMs) override { return caller_.Pump(timeoutMs); }
  const Screen& Seen() override { return caller_.screen(); }
  CallerEnd& caller() { return caller_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
  CallerEnd caller_;
};

// Every screen starts on a clear screen for a terminal that takes a form
// feed for a line feed, as xterm, PuTTY, tmux and the Linux console do.
TEST(ConnectCall, AWholeCallOverTheBoardsPortClearsEveryScreenTheXtermWay) {
  GameDir dir;
  dir.Write("DORINFO1.DEF", kDorinfo);
  auto [listener, port] = Listener();
  ConnectedCall call(dir, listener, port);
  close(listener);
  Screen& xterm = call.caller().screen();
  xterm.SetFormFeedClears(false);
  xterm.Feed("menu\fleaders");
  ASSERT_TRUE(xterm.Contains("menu")) << "the screen model must keep text over a form feed";
  const Screen& seen = call.Seen();
  struct Page {
    Step step;
    const char* gone;  // text of the screen before, which a clear removes
    const char* top;   // what the first row holds on a screen cleared first
  } pages[] = {
      {{"", "press any key"}, nullptr, nullptr},
      {{"x", "Your call, skipper"}, "press any key", nullptr},
      {{"l", "8 and 2 or the cursor keys"}, "Your call, skipper", nullptr},
      {{"\r", "Owner"}, "8 and 2 or the cursor keys", nullptr},
      {{" ", "8 and 2 or the cursor keys"}, "Owner", nullptr},
      {{"8\r", "Your call, skipper"}, "8 and 2 or the cursor keys", nullptr},
      {{"i", "More"}, "Your call, skipper", "Press S to Stop or P to Pause"},
      {{"n", "Your call, skipper"}, nullptr, nullptr},
  };
  for (const Page& page : pages) {
    ASSERT_EQ(call.ReachAll({page.step}), "") << seen.Dump();
    if (page.gone) {
      EXPECT_FALSE(seen.Contains(page.gone))
          << "'" << page.step.waitFor << "' was drawn over '" << page.gone << "'\n"
          << seen.Dump();
    }
    if (page.top) {
      EXPECT_TRUE(seen.Row(1).starts_with(page.top)) << seen.Dump();
    }
  }
  ASSERT_EQ(call.ReachAll({{"p", "Change up"},
                           {"\r", "Your call, skipper", kPlayOn},
                           {"q", "Thank you"}}),
            "")
      << seen.Dump();
  EXPECT_EQ(WaitDoor(call.pid()), 0);

  // The call in the door log, in order.
  const std::string log = dir.File("BALLGAME.LOG");
  const std::string start = "call start: DORINFO, connection to 127.0.0.1:" + std::to_string(port);
  size_t at = 0;
  for (const std::string& event :
       {start, std::string("new club: from record "), std::string("game result: "),
        std::string("club saved: "), std::string("call end: the caller quit")}) {
    size_t found = log.find(event, at);
    if (event == "game result: " && found == std::string::npos) found = log.find("rain-out: ", at);
    ASSERT_NE(found, std::string::npos) << event << " after byte " << at << " of\n" << log;
    at = found;
  }
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_NE(line.find(" caller=\"Telnet Tester\" "), std::string::npos) << line;
  }
}

// ---------------------------------------------------------------------------
// No board at all: socat runs the installed telnet-call for a connection.

// A connection to the loopback port, tried for five seconds while the
// listener starts.
int ConnectWhenListening(int port) {
  auto giveUp = steady_clock::now() + std::chrono::seconds(5);
  while (steady_clock::now() < giveUp) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    close(fd);
    std::this_thread::sleep_for(milliseconds(20));
  }
  return -1;
}

// socat listening on `port` for one connection, running the installed
// telnet-call for it, with the call's drop files made in `dir`/tmp and the
// door's clock `clockRate` times as fast.
pid_t StartListener(const GameDir& dir, int port, const char* clockRate = "20") {
  const fs::path script = dir.path() / "telnet-call";
  fs::copy_file(fs::path(BALLGAME_SOURCE_DIR) / "hosting" / "telnet-call", script);
  fs::create_directory(dir.path() / "tmp");
  pid_t socat = fork();
  if (socat == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    setenv("BALLGAME_CLOCK_RATE", clockRate, 1);
    setenv("TMPDIR", (dir.path() / "tmp").c_str(), 1);
    execlp("socat", "socat",
           ("TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr").c_str(),
           ("EXEC:" + script.string()).c_str(), nullptr);
    _exit(127);
  }
  return socat;
}

TEST(TelnetListener, SocatRunsTheTelnetCallScriptForAConnection) {
  GameDir dir;
  const int port = FreePort();
  pid_t socat = StartListener(dir, port);
  int fd = ConnectWhenListening(port);
  ASSERT_GE(fd, 0) << "socat did not listen";
  {
    CallerEnd caller(fd, /*telnet=*/true);
    ASSERT_TRUE(caller.WaitFor("press any key")) << caller.screen().Dump();
    caller.Type("x");
    ASSERT_TRUE(caller.WaitFor("Your call, skipper")) << caller.screen().Dump();
    caller.Type("q");
    ASSERT_TRUE(caller.WaitFor("Thank you for playing")) << caller.screen().Dump();
    // The door asked the telnet client for character mode: WILL ECHO.
    EXPECT_NE(caller.commands().find("\xFB\x01"), std::string::npos);
  }
  EXPECT_EQ(WaitDoor(socat), 0);
  EXPECT_NE(dir.File("BALLGAME.LOG").find("caller=\"Guest Caller\" call start: DORINFO, telnet socket 0"),
            std::string::npos)
      << dir.File("BALLGAME.LOG");
  EXPECT_TRUE(fs::is_empty(dir.path() / "tmp")) << "the call's drop file is left behind";
}

// socat stops the script with SIGTERM half a second after the caller has
// hung up, before the door's no-carrier pause (a second on the real clock)
// is over; the script still waits for the door and removes the drop file.
TEST(TelnetListener, ACallerWhoHangsUpLeavesNoDropFileBehind) {
  GameDir dir;
  const int port = FreePort();
  pid_t socat = StartListener(dir, port, "1");
  int fd = ConnectWhenListening(port);
  ASSERT_GE(fd, 0) << "socat did not listen";
  {
    CallerEnd caller(fd, /*telnet=*/true);
    ASSERT_TRUE(caller.WaitFor("press any key")) << caller.screen().Dump();
  }
  EXPECT_EQ(WaitDoor(socat), 0);
  // The door and the script outlive socat: give them their ending.
  auto giveUp = steady_clock::now() + std::chrono::seconds(20);
  while (!fs::is_empty(dir.path() / "tmp") && steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(milliseconds(20));
  }
  EXPECT_TRUE(fs::is_empty(dir.path() / "tmp")) << "the call's drop file is left behind";
  EXPECT_NE(dir.File("BALLGAME.LOG").find("call end: carrier lost"), std::string::npos)
      << dir.File("BALLGAME.LOG");
}

}  // namespace
}  // namespace testing_support

// The telnet caller of the real door: start-up on a loopback connection,
// the telnet side of what comes in, the key-wait test and /proc figures.
#include "tests/support/door_caller.h"

#include <algorithm>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

// Starts ./ballgame as a child process at one end of a loopback connection and plays the caller at
// the other end. Bytes from the door come in through ReadSome, which hands them to Take; that
// strips the telnet commands and feeds the text to the emulated screen. Each Type adds a telnet
// question after its keys, and AwaitKeyWait matches the door's refusals against those questions to
// know when the screen is complete. The game-playing functions at the end rest on that: they look
// at the screen only after AwaitKeyWait succeeds, then type one answer.
extern char** environ;

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned char kIac = 255;
constexpr unsigned char kDo = 253;
constexpr unsigned char kWont = 252;
constexpr unsigned char kSb = 250;
constexpr unsigned char kSe = 240;
// An option nobody has: the door refuses it with IAC WONT each time it is
// asked, right when it reads the request.
constexpr unsigned char kQuestionOption = 99;

// Our environment with `extra` ("NAME=value") put in.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> all;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry(*e);
    bool replaced = false;
    for (const std::string& x : extra) {
      // Compares up to and including the '=', so "TERM=ansi" replaces "TERM=xterm" but leaves
      // "TERMINFO=..." alone. Each extra must contain an '=': without one the compared prefix is
      // empty and matches every entry.
      replaced = replaced || entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
    }
    if (!replaced) all.push_back(entry);
  }
  all.insert(all.end(), extra.begin(), extra.end());
  return all;
}

// The null-ended array execve wants. The pointers lead into `texts`, which must outlive the result
// and not be changed after this call.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

// The number after `key` in a /proc file of "key value" lines, or the
// first number of the file when `key` is empty; -1 when unreadable.
int64_t ProcNumber(pid_t pid, const char* file, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  if (!in) return -1;
  std::string word;
  int64_t value = -1;
  if (key.empty()) {
    in >> value;
    return value;
  }
  while (in >> word) {
    // Whole words are compared, colon included, so "voluntary_ctxt_switches:" does not match
    // inside "nonvoluntary_ctxt_switches:".
    if (word == key) {
      in >> value;
      return value;
    }
  }
  return -1;
}

}  // namespace

// Both ends are made in one thread: the kernel completes the connect against the listen backlog,
// so accept4 can follow it. The port is left at 0 for the kernel to choose, and getsockname reads
// back which one it took.
bool LoopbackPair(int& callerEnd, int& doorEnd) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  bool ok = bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            listen(listener, 1) == 0 &&
            getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
  callerEnd = ok ? socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
  ok = ok && callerEnd >= 0 &&
       connect(callerEnd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  doorEnd = ok ? accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
  close(listener);
  if (doorEnd < 0) {
    if (callerEnd >= 0) close(callerEnd);
    return false;
  }
  int one = 1;
  // Without this, small writes such as single keys could be held back until earlier ones are
  // acknowledged, which would distort timings.
  setsockopt(callerEnd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return true;
}

// The drop file's fields are known by their line position, so no line may be left out or moved,
// even where its value does not matter to a test.
std::string DorinfoFile(std::string_view port, std::string_view baud,
                        std::string_view first, std::string_view last, int minutes) {
  return "BOARD\r\nSYSOP\r\nNAME\r\n" + std::string(port) + "\r\n" + std::string(baud) +
         "\r\n0\r\n" + std::string(first) + "\r\n" + std::string(last) +
         "\r\nTOWN\r\n1\r\n100\r\n" + std::to_string(minutes) + "\r\n";
}

std::string RemoteDorinfo(std::string_view first, std::string_view last, int minutes) {
  return DorinfoFile("COM1", "38400 BAUD,N,8,1", first, last, minutes);
}

DoorCaller::DoorCaller(const std::string& gameDir, const std::string& dropFile,
                       const std::vector<std::string>& environment, DoorLine line,
                       const std::vector<std::string>& options) {
  int doorEnd = -1;
  if (!LoopbackPair(fd_, doorEnd)) return;
  int terminalSide = -1;
  if (line == DoorLine::kSocketAndSysopTerminal) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&terminal_, &terminalSide, nullptr, nullptr, &size) != 0) {
      close(doorEnd);
      return;
    }
    // openpty sets no close-on-exec flag. With it the door keeps only the copies made by dup2,
    // which do not inherit the flag.
    fcntl(terminal_, F_SETFD, FD_CLOEXEC);
    fcntl(terminalSide, F_SETFD, FD_CLOEXEC);
  }
  // Everything the child needs is made before the fork: the test may run
  // threads, and a forked child may only make async-signal-safe calls.
  std::vector<std::string> args = {"./ballgame", "--socket", "3"};
  if (line == DoorLine::kStdio) args = {"./ballgame", "--stdio"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(dropFile);
  std::vector<std::string> env = Environment(environment);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  pid_ = fork();
  if (pid_ == 0) {
    // dup2 onto the same descriptor does nothing and would leave close-on-exec set, so a socket
    // that already is 3 has the flag cleared by hand.
    if (doorEnd == 3) {
      fcntl(3, F_SETFD, 0);
    } else {
      dup2(doorEnd, 3);
    }
    int null = open("/dev/null", O_RDWR);
    // Standard input and output are the socket itself for kStdio, the sysop's terminal when there
    // is one, and otherwise /dev/null.
    const int in = line == DoorLine::kStdio ? 3 : terminalSide >= 0 ? terminalSide : null;
    dup2(in, 0);
    dup2(in, 1);
    dup2(null, 2);
    // Must come before execve, because "./ballgame" is looked up in the game directory. The
    // statuses 126 and 127 tell a failed chdir from a failed start in what Finish returns.
    if (chdir(gameDir.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // Only the door may hold its end now; with a copy open here, the caller would not see the
  // connection close when the door exits.
  close(doorEnd);
  // ReadSome reads until EAGAIN, so a blocking socket would hang it once the waiting bytes were
  // taken.
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  if (terminalSide >= 0) {
    close(terminalSide);
    // Like a terminal program, it takes what has come in one read and
    // shows it before it looks again, here a millisecond later.
    terminalReader_ = std::thread([this] {
      char buffer[65536];
      while (!stopReading_) {
        pollfd p{terminal_, POLLIN, 0};
        // The 50 ms limit lets the loop notice stopReading_ while the door draws nothing.
        if (poll(&p, 1, 50) <= 0) continue;
        ssize_t n = read(terminal_, buffer, sizeof buffer);
        if (n > 0) terminalBytes_ += n;
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
}

DoorCaller::~DoorCaller() {
  if (Running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  stopReading_ = true;
  // The reader thread polls terminal_, so it has to end before that descriptor is closed.
  if (terminalReader_.joinable()) terminalReader_.join();
  if (terminal_ >= 0) close(terminal_);
  if (fd_ >= 0) close(fd_);
}

// Sends all the bytes, through partial writes and a full socket buffer, waiting up to 100 ms at a
// time for room. Any error other than EAGAIN or EINTR drops the rest. Unlike Type it asks no
// question, so AwaitKeyWait has no refusal to wait for.
void DoorCaller::TypeRaw(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd_, POLLOUT, 0};
      poll(&p, 1, 100);
    } else if (n < 0 && errno != EINTR) {
      return;
    }
  }
}

void DoorCaller::Type(std::string_view keys) {
  std::string bytes(keys);
  bytes += static_cast<char>(kIac);
  bytes += static_cast<char>(kDo);
  bytes += static_cast<char>(kQuestionOption);
  ++questionsAsked_;
  TypeRaw(bytes);
}

// The telnet state lives in members, because a command may be split between two reads. For example
// 255, 252, 99 goes through states 1 and 2 back to 0 and counts one answer, adding nothing to the
// text, while 255, 255 yields a single 255 as text.
void DoorCaller::Take(const char* bytes, size_t size) {
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    auto c = static_cast<unsigned char>(bytes[i]);
    switch (telnetState_) {
      case 0:
        if (c == kIac) telnetState_ = 1; else text += static_cast<char>(c);
        break;
      case 1:  // after IAC
        if (c == kIac) {
          text += static_cast<char>(c);
          telnetState_ = 0;
        } else if (c >= 251 && c <= 254) {
          command_ = c;
          telnetState_ = 2;
        } else {
          telnetState_ = c == kSb ? 3 : 0;
        }
        break;
      case 2:  // the option of WILL, WONT, DO or DONT
        if (command_ == kWont && c == kQuestionOption) ++answersHeard_;
        telnetState_ = 0;
        break;
      case 3:  // inside a sub-negotiation, until IAC SE
        if (c == kIac) telnetState_ = 4;
        break;
      case 4:
        // An IAC not followed by SE, such as a doubled one, belongs to the sub-negotiation's data,
        // so skipping goes on.
        telnetState_ = c == kSe ? 0 : 3;
        break;
    }
  }
  // Refusals alone do not move this time; only bytes left as text do.
  if (!text.empty()) lastTextAt_ = Clock::now();
  received_ += text;
  screen_.Feed(text);
  std::string answers = screen_.TakeAnswers();
  // Until AnswerAs has been called, the screen's answers are dropped here.
  if (answers_ && !answers.empty()) {
    if (answerLag_.count() > 0) {
      answersComing_.push_back({Clock::now() + answerLag_, answers});
    } else {
      TypeRaw(answers);
    }
  }
}

void DoorCaller::AnswerAs(TerminalKind kind, std::chrono::milliseconds lag) {
  screen_.SetKind(kind);
  answers_ = true;
  answerLag_ = lag;
}

void DoorCaller::SendDueAnswers() {
  while (!answersComing_.empty() && answersComing_.front().first <= Clock::now()) {
    TypeRaw(answersComing_.front().second);
    answersComing_.erase(answersComing_.begin());
  }
}

// Returns the number of bytes read, telnet commands included, 0 when nothing came in time, or -1
// once the connection is closed. Bytes that arrive just before the close are reported first, and
// the next call gives the -1.
int DoorCaller::ReadSome(int timeoutMs) {
  if (fd_ < 0) return -1;
  SendDueAnswers();
  if (!answersComing_.empty()) {
    // Rounded up so that poll does not wake just before the answer is due: 0.3 ms left becomes 1,
    // not 0. An overdue answer gives 0, since poll takes a negative timeout as no limit.
    const auto due = std::chrono::ceil<std::chrono::milliseconds>(answersComing_.front().first -
                                                                   Clock::now());
    timeoutMs = std::min(timeoutMs, static_cast<int>(std::max<int64_t>(due.count(), 0)));
  }
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) {
    SendDueAnswers();
    return 0;
  }
  int total = 0;
  char buffer[16384];
  for (;;) {
    ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      Take(buffer, static_cast<size_t>(n));
      total += static_cast<int>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return total;
    return total > 0 ? total : -1;  // closed
  }
}

// The first field of this /proc file is the number of the system call the process is blocked in.
// While it runs, the file holds the word "running" instead, so the extraction fails and the result
// is false.
bool DoorCaller::InKeyWait() const {
  std::ifstream in("/proc/" + std::to_string(pid_) + "/syscall");
  long number = -1;
  return static_cast<bool>(in >> number) && number == SYS_ppoll;
}

bool DoorCaller::AwaitKeyWait(std::chrono::milliseconds limit) {
  auto end = Clock::now() + limit;
  bool confirming = false;
  while (Clock::now() < end) {
    if (ReadSome(0) < 0) return false;
    if (answersHeard_ >= questionsAsked_) {
      // The answer to a question asked while the door slept in its wait
      // comes after everything it sent before: the screen is complete.
      if (confirming) return true;
      if (InKeyWait()) {
        confirming = true;
        // Sends a question without keys, so the door's wait is not ended by input the game would
        // act on.
        Type("");
        continue;
      }
    }
    if (!Running()) return false;
    if (ReadSome(1) < 0) return false;
  }
  return false;
}

bool DoorCaller::WaitFor(std::string_view text, std::chrono::milliseconds limit) {
  auto end = Clock::now() + limit;
  while (!screen_.Contains(text) && Clock::now() < end) {
    if (ReadSome(20) < 0) break;
  }
  return screen_.Contains(text);
}

// Microseconds from sending the key to the first byte back, or -1 after five seconds of silence.
// Output still unread would end the poll at once, so the door should be quiet beforehand. TypeRaw
// is used because the refusal of a question could be the first byte.
double DoorCaller::KeyToFirstByte(char key) {
  auto start = Clock::now();
  TypeRaw(std::string_view(&key, 1));
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, 5000) <= 0) return -1;
  auto first = Clock::now();
  ReadSome(0);
  return std::chrono::duration<double, std::micro>(first - start).count();
}

bool DoorCaller::Running() {
  if (pid_ <= 0 || status_ != -1) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == 0) return true;
  // A status of -1 means not yet reaped, and exit statuses end at 255, so 1000 can stand for a
  // death by signal.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
  return false;
}

int DoorCaller::Finish(std::chrono::milliseconds limit) {
  auto end = Clock::now() + limit;
  while (Running() && Clock::now() < end) {
    // Reading goes on while waiting, since a door blocked on a full socket could not exit. After a
    // close ReadSome returns at once, and the sleep keeps the loop from spinning.
    if (ReadSome(5) < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (Running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    status_ = 1000;
  }
  ReadSome(0);
  return status_ == 1000 ? -1 : status_;
}

int64_t DoorCaller::CpuNs() const { return ProcNumber(pid_, "schedstat", ""); }

int64_t DoorCaller::Wakeups() const {
  return ProcNumber(pid_, "status", "voluntary_ctxt_switches:") +
         ProcNumber(pid_, "status", "nonvoluntary_ctxt_switches:");
}

int64_t DoorCaller::PeakResidentKb() const { return ProcNumber(pid_, "status", "VmHWM:"); }

// Types one answer per key wait until the game ends or the wanted inning begins. At kWon, kLost
// and kAtInning nothing has been typed yet, so the caller of this function finds that screen still
// waiting.
GameStop PlayGameUntil(DoorCaller& caller, int stealEvery, int topOfInning) {
  constexpr std::string_view kWon = "G A M E   O V E R!   You won.";
  constexpr std::string_view kLost = "G A M E   O V E R!   You lost.";
  // The pitch and swing menus are drawn in one place, so the one on the
  // screen tells who bats. A half-inning of the computer club at bat
  // begins when the pitch menu comes back after the caller's swings, and
  // its first pitch waits for the caller's choice.
  int tops = 1;
  bool callerBatted = false;
  int offers = 0;
  for (;;) {
    if (!caller.AwaitKeyWait()) return GameStop::kOther;
    const Screen& screen = caller.screen();
    if (screen.Contains(kWon)) return GameStop::kWon;
    if (screen.Contains(kLost)) return GameStop::kLost;
    if (screen.Contains("RAIN OUT")) {
      caller.Type("\r");
      return GameStop::kOther;
    }
    if (screen.Contains("  Hard    [") || screen.Contains("  High   [")) {
      callerBatted = true;
    } else if (callerBatted && screen.Contains("Fast ball  [")) {
      callerBatted = false;
      // The count starts at 1 and is raised before the comparison, so the first match possible is
      // 2, and a topOfInning of 0 plays on to the end. With 3, it stops at the second return of
      // the pitch menu.
      if (++tops == topOfInning) return GameStop::kAtInning;
    }
    if (screen.Row(22).find("Attempt to steal") != std::string::npos) {
      caller.Type("Y");
      continue;
    }
    bool stealOffered = screen.Text(21, 28, 7) == "[S]teal" &&
                        screen.Row(17).find("High") != std::string::npos;
    // With stealEvery 3, the offers 1 and 2 are passed over and the third is taken. Zero means no
    // steals, and testing it first also keeps it from being a divisor.
    if (stealOffered && stealEvery > 0 && ++offers % stealEvery == 0) {
      caller.Type("s");
      continue;
    }
    caller.Type("\r");
  }
}

// True for a win, false for a loss, and no value when the game was rained out or the door stopped
// responding. The Enter typed after a result leaves the final screen.
std::optional<bool> PlayGameToTheEnd(DoorCaller& caller, int stealEvery) {
  switch (PlayGameUntil(caller, stealEvery, 0)) {
    case GameStop::kWon:
      caller.Type("\r");
      return true;
    case GameStop::kLost:
      caller.Type("\r");
      return false;
    default:
      return std::nullopt;
  }
}

}  // namespace testing_support

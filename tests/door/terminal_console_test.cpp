// The sysop's terminal console on a pseudo-terminal: what the terminal is
// sent (read from the pty's other side, and fed into a screen model), the
// keys it decodes, its shell, and that it hands the terminal back exactly
// as it found it.
#include "door/platform/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "tests/support/screen.h"

namespace door {
namespace {

using testing_support::ColourName;
using testing_support::Screen;

constexpr int64_t kMs = 1'000'000;

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc)) &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// A pseudo-terminal: the console gets the terminal side, the test reads
// and types on the other.
class PtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &terminal_, nullptr, nullptr, &size), 0);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  void TearDown() override {
    if (master_ >= 0) close(master_);
    close(terminal_);
  }

  // What the terminal was sent, read until `done` holds (at most 2 s).
  std::string ReadUntil(const std::function<bool(const std::string&)>& done) {
    std::string got;
    while (!done(got)) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) break;
      char buf[4096];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }
  std::string ReadBytes(size_t count) {
    return ReadUntil([count](const std::string& s) { return s.size() >= count; });
  }
  std::string ReadThrough(std::string_view marker) {
    return ReadUntil([marker](const std::string& s) {
      return s.find(marker) != std::string::npos;
    });
  }
  // Types on the terminal and waits until the console can read it.
  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
    pollfd p{terminal_, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 2000), 1);
  }
  termios Settings() const {
    termios t{};
    tcgetattr(terminal_, &t);
    return t;
  }
  // A started console, its start-up bytes already read into the screen.
  void StartConsole(TerminalConsole& console) {
    ASSERT_TRUE(console.Start());
    screen_.FeedUtf8(ReadThrough("\x1b[H"));
  }
  // The terminal got exactly these bytes next; the screen shows them.
  void ExpectShown(const std::string& expected) {
    std::string got = ReadBytes(expected.size());
    EXPECT_EQ(got, expected);
    screen_.FeedUtf8(got);
  }

  int master_ = -1;
  int terminal_ = -1;
  Screen screen_{25, 80};
};

TEST_F(PtyTest, RestorePutsTheTerminalBackExactlyAsItWas) {
  // Settings a default terminal does not have, so a restore to defaults
  // would not pass.
  termios odd = Settings();
  odd.c_iflag |= IXOFF;
  odd.c_lflag &= ~ECHOE;
  odd.c_cc[VINTR] = 'K' - '@';
  ASSERT_EQ(tcsetattr(terminal_, TCSANOW, &odd), 0);
  termios before = Settings();

  TerminalConsole console(terminal_, terminal_);
  ASSERT_TRUE(console.Start());
  std::string start = ReadThrough("\x1b[H");
  EXPECT_NE(start.find("\x1b[?1049h"), std::string::npos) << "alternate screen";
  EXPECT_NE(start.find("\x1b[1;24r"), std::string::npos) << "scroll region";
  EXPECT_NE(start.find("\x1b[2J"), std::string::npos) << "clear";
  termios raw = Settings();
  EXPECT_FALSE(raw.c_lflag & (ECHO | ICANON));
  EXPECT_TRUE(raw.c_lflag & ISIG) << "Ctrl-C must still interrupt";
  EXPECT_FALSE(raw.c_oflag & OPOST) << "bytes must reach the terminal as sent";
  EXPECT_FALSE(raw.c_iflag & ICRNL);

  console.Restore();
  std::string end = ReadThrough("\x1b[?1049l");
  EXPECT_NE(end.find("\x1b[r"), std::string::npos) << "scroll region reset";
  EXPECT_NE(end.find("\x1b[?25h"), std::string::npos) << "cursor shown";
  EXPECT_NE(end.find("\x1b[0m"), std::string::npos) << "colours reset";
  EXPECT_TRUE(SameSettings(Settings(), before));
  console.Restore();
  EXPECT_TRUE(SameSettings(Settings(), before));
}

TEST_F(PtyTest, DestroyingTheConsoleRestoresTheTerminal) {
  termios before = Settings();
  {
    TerminalConsole console(terminal_, terminal_);
    ASSERT_TRUE(console.Start());
  }
  EXPECT_TRUE(SameSettings(Settings(), before));
}

TEST_F(PtyTest, WriteSendsCodePage437AsUtf8AndKeepsControls) {
  TerminalConsole console(terminal_, terminal_);
  StartConsole(console);
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"Hi", "Hi"},
      {"\x02", "\u263b"},
      {"\xb3\xc4\xdb\xfe", "\u2502\u2500\u2588\u25a0"},
      {"\x7f", "\u2302"},
      {std::string("\0", 1), " "},
      {"\x0c\x1a", "\u2640\u2192"},
      {"a\r\nb\tc\x07\x08", "a\r\nb\tc\x07\x08"},
      {"\x1b[1;31mX\x1b[0m", "\x1b[1;31mX\x1b[0m"},
      {"\x1b" "7\x1b(B\x1b" "8", "\x1b" "7\x1b(B\x1b" "8"},
      {"\x1b[", "\x1b["},  // a sequence split over two writes
      {"32m\xb0", "32m\u2591"},
      {"\x1b[3\xb3", "\x1b[3\u2502"},  // a broken sequence ends at the byte
  };
  for (const Case& c : cases) {
    console.Write(c.in);
    console.Push();
    EXPECT_EQ(ReadBytes(c.out.size()), c.out) << "for " << testing::PrintToString(c.in);
  }
}

TEST_F(PtyTest, CallerWindowScrollsAboveTheStatusRow) {
  TerminalConsole console(terminal_, terminal_);
  StartConsole(console);
  console.WriteStatus(25, 2, "Sysop Bob", 27);
  console.Push();
  screen_.FeedUtf8(ReadThrough("\x1b" "8"));
  console.Write("\x1b[1;33;44m\xc9\xcd\xbb\x1b[0m\r\n");
  console.Push();
  std::string lines;
  for (int i = 1; i <= 30; ++i) lines += "line " + std::to_string(i) + "\r\n";
  console.Write(lines);
  console.Push();
  screen_.FeedUtf8(ReadThrough("line 30\r\n"));

  // 31 line ends from row 1: the last 23 lines above the cursor's row 24.
  EXPECT_EQ(screen_.Row(1), "line 8");
  EXPECT_EQ(screen_.Row(23), "line 30");
  EXPECT_EQ(screen_.Row(24), "");
  EXPECT_EQ(screen_.CursorRow(), 24);
  EXPECT_EQ(screen_.Row(25), " Sysop Bob");
  EXPECT_EQ(ColourName(screen_.At(25, 2)), "bright cyan on blue")
      << screen_.Describe(25, 2, 9);
}

TEST_F(PtyTest, StatusCellsAreDrawnWithoutMovingTheCallersCursor) {
  TerminalConsole console(terminal_, terminal_);
  StartConsole(console);
  console.Write("\x1b[5;10H\x1b[31m");
  console.Push();
  ExpectShown("\x1b[5;10H\x1b[31m");

  console.WriteStatus(25, 2, "Bob", 27);
  console.Push();
  ExpectShown("\x1b" "7\x1b[25;2H\x1b[0;96;44mBob\x1b" "8");
  // attr < 0 keeps the attribute of each cell.
  console.WriteStatus(25, 3, "il", -1);
  console.Push();
  ExpectShown("\x1b" "7\x1b[25;3H\x1b[0;96;44mil\x1b" "8");
  console.WriteStatus(25, 4, "ly", -1);
  console.Push();
  ExpectShown("\x1b" "7\x1b[25;4H\x1b[0;96;44ml\x1b[0;37;40my\x1b" "8");
  // Cells past column 80 are not drawn.
  console.WriteStatus(25, 79, "xyz", 0x4E);
  console.Push();
  ExpectShown("\x1b" "7\x1b[25;79H\x1b[0;93;41mxy\x1b" "8");

  console.Write("X");
  console.Push();
  screen_.FeedUtf8(ReadBytes(1));
  EXPECT_EQ(screen_.Text(5, 10, 1), "X");
  EXPECT_EQ(ColourName(screen_.At(5, 10)), "red on black") << "caller's colour";
  EXPECT_EQ(screen_.Text(25, 1, 6), " Bily ");
  EXPECT_EQ(ColourName(screen_.At(25, 5)), "white on black");
  EXPECT_EQ(screen_.Text(25, 79, 2), "xy");
  EXPECT_EQ(ColourName(screen_.At(25, 79)), "bright yellow on red");
}

// A display file goes out in pieces that may end inside a colour sequence;
// the time field, drawn between two pieces, must not break it.
TEST_F(PtyTest, StatusCellsWaitForASequenceCutBetweenTwoWrites) {
  TerminalConsole console(terminal_, terminal_);
  StartConsole(console);
  console.Write("\x1b[5;10H\x1b[1;3");
  console.WriteStatus(25, 72, " 9 min. ", 27);
  console.Write("3mX\x1b[0m");
  console.Push();
  screen_.FeedUtf8(ReadThrough("\x1b[0m"));
  EXPECT_EQ(screen_.Describe(5, 10, 3), "row 5 col 10: 'X  ' bright yellow on black");
  EXPECT_EQ(screen_.Describe(25, 72, 8), "row 25 col 72: ' 9 min. ' bright cyan on blue");
}

TEST_F(PtyTest, ClearingTheDisplayKeepsTheStatusRow) {
  TerminalConsole console(terminal_, terminal_);
  StartConsole(console);
  console.WriteStatus(25, 1, "  Local Mode", 27);
  console.Push();
  screen_.FeedUtf8(ReadThrough("\x1b" "8"));
  console.Write("some text\x1b[2J\x1b[Hafter");
  console.Push();
  screen_.FeedUtf8(ReadThrough("after"));
  EXPECT_EQ(screen_.Row(1), "after");
  EXPECT_EQ(screen_.Row(25), "  Local Mode");
  EXPECT_EQ(ColourName(screen_.At(25, 3)), "bright cyan on blue");

  // Clear() empties the status model too: a later erase leaves row 25 blank.
  console.Clear();
  console.Push();
  console.Write("\x1b[2Jx");
  console.Push();
  screen_.FeedUtf8(ReadThrough("x"));
  EXPECT_EQ(screen_.Row(25), "");
  EXPECT_EQ(screen_.CursorRow(), 1);
}

TEST(SgrForAttribute, MapsPcColoursToAnsi) {
  struct Case {
    int attr;
    const char* sgr;
  } cases[] = {
      {27, "\x1b[0;96;44m"},    // light cyan on blue
      {7, "\x1b[0;37;40m"},     // light grey on black
      {0x4E, "\x1b[0;93;41m"},  // yellow on red
      {0x12, "\x1b[0;32;44m"},  // green on blue
      {0x9F, "\x1b[0;97;44m"},  // blink bit ignored
      {0x60, "\x1b[0;30;43m"},  // black on brown
      {0x05, "\x1b[0;35;40m"},  // magenta
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SgrForAttribute(c.attr), c.sgr) << c.attr;
  }
}

TEST_F(PtyTest, KeysTypedOnTheTerminalAreDecoded) {
  TerminalConsole console(terminal_, terminal_);
  StartConsole(console);
  EXPECT_EQ(console.InputFd(), terminal_);

  Type("a\x1bx\x1b[A\x7f");
  console.Pump(0);
  std::string keys;
  while (const LocalKey* key = console.PeekKey()) {
    keys += std::to_string(key->code) + "/" + std::to_string(key->scan) +
            (key->alt ? "a " : " ");
    console.PopKey();
  }
  EXPECT_EQ(keys, "97/0 0/45a 0/72 8/0 ");

  Type("\x1b");
  console.Pump(100 * kMs);
  EXPECT_EQ(console.PeekKey(), nullptr);
  EXPECT_EQ(console.NextDeadlineNs(), 100 * kMs + KeyDecoder::kEscapeWindowNs);
  console.Pump(console.NextDeadlineNs());
  ASSERT_NE(console.PeekKey(), nullptr);
  EXPECT_EQ(console.PeekKey()->code, 27);
}

// A line pasted into a chat is longer than the key queue: what does not
// fit waits on the terminal for the next look, none of it is lost.
TEST_F(PtyTest, ALineLongerThanTheKeyQueueArrivesWhole) {
  TerminalConsole console(terminal_, terminal_);
  StartConsole(console);
  std::string line;
  for (int i = 0; i < 100; ++i) line += static_cast<char>('a' + i % 26);
  Type(line);
  std::string keys;
  for (int look = 0; look < 10 && keys.size() < line.size(); ++look) {
    console.WaitEnded();
    console.Pump(0);
    while (const LocalKey* key = console.PeekKey()) {
      keys += static_cast<char>(key->code);
      console.PopKey();
    }
  }
  EXPECT_EQ(keys, line);
}

TEST_F(PtyTest, WritesGatherUntilPushedAndTheSharedTerminalStaysBlocking) {
  TerminalConsole console(terminal_, terminal_);
  StartConsole(console);
  for (int i = 0; i < 50; ++i) console.Write("ab");
  console.WriteStatus(25, 1, "s", 27);
  pollfd p{master_, POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 50), 0) << "nothing is sent before the push";
  EXPECT_FALSE(console.Full());
  console.Push();
  std::string sent = ReadThrough("\x1b" "8");
  std::string text;
  for (int i = 0; i < 50; ++i) text += "ab";
  EXPECT_EQ(sent.substr(0, text.size()), text);
  // The descriptor the door was given, shared with the shell that started
  // it, is never made non-blocking.
  EXPECT_FALSE(fcntl(terminal_, F_GETFL) & O_NONBLOCK);
  console.Write(std::string(40000, 'x'));
  EXPECT_TRUE(console.Full()) << "a full buffer asks the door to push";
  console.Push();
  EXPECT_EQ(ReadBytes(1000).substr(0, 1000), std::string(1000, 'x'));
}

TEST_F(PtyTest, AHungUpTerminalIsNoLongerWaitedOn) {
  TerminalConsole console(terminal_, terminal_);
  StartConsole(console);
  close(master_);
  master_ = -1;
  console.Pump(0);
  EXPECT_EQ(console.InputFd(), -1);
  console.Write("nobody reads this");  // must not block or fail loudly
  console.Restore();
}

TEST_F(PtyTest, ATerminalThatTakesNothingDoesNotHoldUpTheDoor) {
  TerminalConsole console(terminal_, terminal_);
  StartConsole(console);
  // Nobody reads the other side: the pty's buffer fills and stays full.
  // Each write gives up; one that never returned would hang the test.
  std::string page(64 * 1024, 'x');
  for (int i = 0; i < 8; ++i) console.Write(page);
  console.WriteStatus(25, 1, "still here", 27);
  console.Push();
  EXPECT_EQ(console.InputFd(), terminal_);
  console.Restore();
}

TEST_F(PtyTest, ShellRunsOnTheTerminalInItsNormalMode) {
  char dir[] = "/tmp/console_shell_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string script = std::string(dir) + "/shell";
  std::string report = std::string(dir) + "/stty";
  {
    std::ofstream out(script);
    out << "#!/bin/sh\nstty -a >" << report << " 2>&1\nprintf 'in the shell'\n";
  }
  chmod(script.c_str(), 0755);
  const char* oldShell = std::getenv("SHELL");
  std::string saved = oldShell ? oldShell : "";
  setenv("SHELL", script.c_str(), 1);

  TerminalConsole console(terminal_, terminal_);
  StartConsole(console);
  console.WriteStatus(25, 1, "status", 27);
  console.Push();
  ReadThrough("\x1b" "8");
  console.RunShell();
  // Everything up to the end of the status row's redraw after the shell.
  std::string sent = ReadUntil([](const std::string& s) {
    size_t region = s.find("\x1b[1;24r");
    size_t status = s.find("status", region == std::string::npos ? 0 : region);
    return region != std::string::npos && status != std::string::npos &&
           s.find("\x1b" "8", status) != std::string::npos;
  });
  if (oldShell) setenv("SHELL", saved.c_str(), 1); else unsetenv("SHELL");

  std::ifstream in(report);
  std::stringstream settings;
  settings << in.rdbuf();
  EXPECT_NE(settings.str().find(" icanon"), std::string::npos) << settings.str();
  EXPECT_NE(settings.str().find(" echo"), std::string::npos) << settings.str();

  size_t reset = sent.find("\x1b[r");
  size_t shell = sent.find("in the shell");
  size_t region = sent.find("\x1b[1;24r");
  ASSERT_NE(shell, std::string::npos) << testing::PrintToString(sent);
  EXPECT_LT(reset, shell);
  EXPECT_LT(shell, region);
  EXPECT_FALSE(Settings().c_lflag & (ECHO | ICANON)) << "raw again after";
  EXPECT_NE(sent.find("status", region), std::string::npos)
      << "the status row is drawn again after the shell";

  unlink(report.c_str());
  unlink(script.c_str());
  rmdir(dir);
}

TEST(OpenLocalConsole, IsHeadlessWithoutATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  auto console = OpenLocalConsole(fds[0], fds[1]);
  EXPECT_FALSE(console->Present());
  EXPECT_EQ(console->InputFd(), -1);
  close(fds[0]);
  close(fds[1]);
}

TEST_F(PtyTest, OpenLocalConsoleTakesATerminal) {
  auto console = OpenLocalConsole(terminal_, terminal_);
  EXPECT_TRUE(console->Present());
  EXPECT_EQ(console->InputFd(), terminal_);
  console->Restore();
}

}  // namespace
}  // namespace door

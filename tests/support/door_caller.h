// A caller of the real ballgame over a loopback telnet connection, for the
// end-to-end tests and the benchmarks. The door is started in a game
// directory with its end of the connection as --socket 3; what it sends goes
// into a screen model with the telnet commands taken out.
//
// A scripted caller must type each key only once the door waits for it:
// typed ahead, a key would be dropped by the flush before a menu or picked
// up by the wrong screen. AwaitKeyWait tells that moment without guessing
// from silence: every Type also asks the door a telnet question it answers
// as soon as it has read the key. Once the answer is in, the door is
// waiting for the next key when the kernel shows it asleep in ppoll (its
// only wait for input; delays sleep in clock_nanosleep or, watching the
// line, in poll, and so does a full socket). One more question then,
// answered from inside that wait, arrives behind everything the door sent
// before it: the screen is complete.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/screen.h"

namespace testing_support {

// Both ends of a loopback TCP connection, neither inherited by children,
// the caller's end sending small writes at once; false when none was made.
bool LoopbackPair(int& callerEnd, int& doorEnd);

// The DORINFO1.DEF of a remote caller with ANSI and `minutes` left.
std::string RemoteDorinfo(std::string_view first, std::string_view last, int minutes);
// A DORINFO1.DEF for a caller with ANSI on `port` ("COM0" is a local call).
std::string DorinfoFile(std::string_view port, std::string_view baud,
                        std::string_view first, std::string_view last, int minutes);

// How the door is handed the caller, and whether a sysop watches.
enum class DoorLine {
  kSocket,                   // --socket 3, no terminal: headless
  kSocketAndSysopTerminal,   // --socket 3, standard I/O on a terminal
  kStdio,                    // --stdio on the connection: no telnet at all
};

class DoorCaller {
 public:
  // Starts `gameDir`/ballgame --socket 3 `dropFile` (a path from the game
  // directory) with `environment` ("NAME=value") added to ours; no
  // terminal, so the local screen is headless. With kSocketAndSysopTerminal
  // the door's standard input and output are a pseudo-terminal whose other
  // side a thread reads the way a terminal program does: all that has come,
  // then a millisecond to show it, so it never falls behind. With kStdio
  // the connection is the door's standard input and output and carries no
  // telnet: Type's questions would be keys, so only TypeRaw and WaitFor
  // serve then.
  // `options` go on the door's command line before the drop file.
  DoorCaller(const std::string& gameDir, const std::string& dropFile,
             const std::vector<std::string>& environment,
             DoorLine line = DoorLine::kSocket, const std::vector<std::string>& options = {});
  ~DoorCaller();
  DoorCaller(const DoorCaller&) = delete;
  DoorCaller& operator=(const DoorCaller&) = delete;

  // False when the door could not be started.
  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Sends the keys, followed by the question whose answer shows they
  // have been read.
  void Type(std::string_view keys);
  // Sends bytes as they are, with no question after them.
  void TypeRaw(std::string_view bytes);
  // From now on the caller's terminal is of this kind and answers what
  // the door asks of it (the cursor position report) `lag` after it reads
  // it (a slow link), at once unless told; unless told, it answers nothing.
  void AnswerAs(TerminalKind kind, std::chrono::milliseconds lag = std::chrono::milliseconds(0));
  // Reads until the door has read every key typed and waits for the next
  // one with its output shown; false when the door ended or `limit` passed.
  bool AwaitKeyWait(std::chrono::milliseconds limit = std::chrono::seconds(20));
  // Reads until `text` is on the screen; false when `limit` passed first.
  bool WaitFor(std::string_view text,
               std::chrono::milliseconds limit = std::chrono::seconds(20));
  // Reads whatever has come, waiting up to `timeoutMs` for the first byte;
  // the number of bytes read, -1 once the door closed the connection.
  int ReadSome(int timeoutMs);
  // The microseconds from typing `key` to the first byte of the answer.
  double KeyToFirstByte(char key);

  Screen& screen() { return screen_; }
  // Every byte of text received (telnet commands taken out).
  const std::string& received() const { return received_; }
  // When the last byte of text came in.
  std::chrono::steady_clock::time_point lastTextAt() const { return lastTextAt_; }
  // Bytes the sysop's terminal has been sent.
  int64_t terminalBytes() const { return terminalBytes_.load(); }

  // The door's exit status once it ends within `limit`; -1 when it was
  // killed by a signal or had to be.
  int Finish(std::chrono::milliseconds limit = std::chrono::seconds(20));
  // True while the door runs (and has not been waited for).
  bool Running();

  // Figures of the door process from /proc while it runs: nanoseconds on a
  // CPU, wake-ups (context switches) and peak resident memory in KB.
  int64_t CpuNs() const;
  int64_t Wakeups() const;
  int64_t PeakResidentKb() const;

 private:
  bool InKeyWait() const;
  bool answers_ = false;
  std::chrono::milliseconds answerLag_{0};
  // Answers on their way, with the moment each is sent.
  std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> answersComing_;
  void SendDueAnswers();
  void Take(const char* bytes, size_t size);

  pid_t pid_ = -1;
  int fd_ = -1;
  int terminal_ = -1;  // the sysop's terminal's other side
  std::thread terminalReader_;
  std::atomic<bool> stopReading_{false};
  std::atomic<int64_t> terminalBytes_{0};
  std::chrono::steady_clock::time_point lastTextAt_{};
  int status_ = -1;
  Screen screen_{24, 80};
  std::string received_;
  int telnetState_ = 0;
  int questionsAsked_ = 0;
  int answersHeard_ = 0;
  unsigned char command_ = 0;
};

// A whole game from the field screen to the key after "G A M E   O V E R":
// Enter at every menu, and every `stealEvery`-th offer of a steal taken
// (0: never) with Y at the prompt. True when the caller won, false when he
// lost, nothing when the game ended otherwise (rain-out, a lost door).
std::optional<bool> PlayGameToTheEnd(DoorCaller& caller, int stealEvery);

// Where PlayGameUntil stopped.
enum class GameStop {
  kWon,       // at "G A M E   O V E R!   You won.", the key not typed yet
  kLost,      // the same for "You lost."
  kAtInning,  // at the first key wait of the inning asked for
  kOther,     // a rain-out, a lost door
};

// Plays as PlayGameToTheEnd does, but stops before the key that would go
// on from the end of the game, or, when `topOfInning` is 2 or more, at the
// first pitch of that inning, before the caller chooses it: the
// scoreboard's hits then count every hit of the game so far.
GameStop PlayGameUntil(DoorCaller& caller, int stealEvery, int topOfInning);

}  // namespace testing_support

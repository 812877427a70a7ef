// The local screen and keyboard on the sysop's terminal. The terminal runs
// in raw mode on its alternate screen with a scroll region of rows 1 to 24,
// so the caller's window scrolls and row 25 keeps the door's status line.
// The caller's code page 437 bytes are shown as UTF-8 glyphs; the status
// rows are kept in a model and drawn with the cursor saved and restored, so
// the caller's cursor and colours never change. Keys come through the key
// decoder. Output gathers in a buffer and goes out in one write when the
// door pushes or the buffer fills; the terminal is written through a
// non-blocking descriptor of the console's own, so a terminal that stops
// reading never holds up the door.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "door/console.h"
#include "door/key_decoder.h"
#include "door/platform/quiet_input.h"

namespace door {

// The SGR sequence that shows a PC attribute byte: foreground attr & 15
// (8 to 15 bright), background (attr >> 4) & 7.
std::string SgrForAttribute(int attr);

class TerminalConsole final : public Console {
 public:
  static constexpr int kStatusRows = 25;
  static constexpr int kColumns = 80;

  // The terminal is not touched until Start.
  TerminalConsole(int inFd, int outFd);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // Saves the terminal's settings and takes it over: raw mode (signals from
  // the keyboard kept), alternate screen, scroll region, clear. False when
  // the input is no terminal.
  bool Start();

  bool Present() const override { return true; }
  void Write(std::string_view bytes) override;
  void Clear() override;
  void SetCursor(int row, int col) override;
  void WriteStatus(int row, int col, std::string_view text, int attr) override;
  void Push() override { Flush(); }
  bool Full() const override;

  // -1 once the terminal has hung up, so waits do not wake for it again.
  int InputFd() const override;
  // A keyboard found quiet is not looked at again until the door's wait
  // has returned or a millisecond has passed: the door looks for keys many
  // times while it draws a screen, and keys typed meanwhile wait that long
  // at most.
  void Pump(int64_t nowNs) override;
  void WaitEnded() override { quiet_.WaitEnded(); }
  int64_t NextDeadlineNs() const override;
  const LocalKey* PeekKey() override;
  void PopKey() override;

  void RunShell() override;
  void Restore() override;

 private:
  struct StatusCell {
    unsigned char ch = ' ';
    int attr = 7;
  };
  enum class Escape { kNone, kEsc, kCsi };

  // Turns what Write kept into what the terminal is sent.
  void TranslatePending();
  void TranslateByte(unsigned char byte);
  void AppendStatusCells(std::string& to, int row, int col, int count);
  // The caller's sequence is over (or broken off): the status cells held
  // back while it was cut off go out after it.
  void EndSequence();
  // Sends the status cells held back while a sequence was cut off.
  void ReleaseHeldStatus();
  void RedrawStatus();
  void ResetStatusModel();
  void EnterRawMode();
  // Sends what is buffered; gives up on a terminal that takes nothing.
  void Flush();
  // Flushes when the buffer has grown past its bound without a push.
  void FlushWhenOverfull();
  bool WaitWritable(int timeoutMs);
  ssize_t WriteSome(const char* bytes, size_t size);
  void OpenWriter();
  void CloseWriter();

  int inFd_;
  int outFd_;
  // The terminal opened again, non-blocking: its own open file, so the
  // shell that shares outFd_ never finds its terminal non-blocking. -1
  // where it cannot be opened; writes then set O_NONBLOCK around each
  // flush of outFd_.
  int writeFd_ = -1;
  bool started_ = false;
  bool hungUp_ = false;
  bool stalled_ = false;
  platform::QuietInput quiet_;  // when the keyboard found quiet is read again
  termios saved_{};
  std::string raw_;  // the caller's window, as the door wrote it
  std::string out_;  // what the terminal is sent next
  Escape escape_ = Escape::kNone;
  // Status cells drawn while the caller's window ended inside a sequence
  // (a display file goes out in pieces): sent once the sequence is over,
  // so they never break it.
  std::string heldStatus_;
  std::array<std::array<StatusCell, kColumns>, kStatusRows + 1> status_{};
  std::array<bool, kStatusRows + 1> statusUsed_{};
  KeyDecoder keys_;
};

// The local console for a door: the sysop's terminal when both descriptors
// are terminals and it can be taken over, else a headless console.
std::unique_ptr<Console> OpenLocalConsole(int inFd, int outFd);

}  // namespace door

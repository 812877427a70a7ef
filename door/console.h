// The sysop's side of a call: the local screen and keyboard. The local
// screen shows the caller's window on rows 1 to 24 and the door's status
// area below it; the keyboard gives ordinary keys, extended keys (NUL and a
// PC scan code) and Alt keys for the sysop's commands. The real console is
// the sysop's terminal; without one the door runs headless; tests record.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace door {

// One key from the local keyboard.
struct LocalKey {
  int code = 0;      // character 1..255, or 0 for an extended key
  int scan = 0;      // PC scan code of an extended key or an Alt key
  bool alt = false;  // typed with Alt held
};

// A local key as the door hands keys on: one character, or NUL and the
// scan code for an extended key.
inline std::string KeyText(const LocalKey& key) {
  if (key.code != 0) return std::string(1, static_cast<char>(key.code));
  return std::string{'\0', static_cast<char>(key.scan)};
}

// PC scan codes the door acts on.
namespace scan {
constexpr int kAltR = 19;
constexpr int kAltX = 45;
constexpr int kAltH = 35;
constexpr int kAltJ = 36;
constexpr int kAltC = 46;
constexpr int kAltMinus = 130;
constexpr int kAltEquals = 131;
constexpr int kUp = 72;
constexpr int kDown = 80;
constexpr int kLeft = 75;
constexpr int kRight = 77;
constexpr int kHome = 71;
constexpr int kEnd = 79;
constexpr int kPgUp = 73;
constexpr int kPgDn = 81;
constexpr int kIns = 82;
constexpr int kDel = 83;
constexpr int kF1 = 59;  // F1..F10 are 59..68
}  // namespace scan

constexpr int64_t kNoDeadline = std::numeric_limits<int64_t>::max();

class Console {
 public:
  virtual ~Console() = default;

  // False for a headless door: output is dropped and there are no keys.
  virtual bool Present() const = 0;

  // Bytes for the caller's window, exactly as the caller gets them: code
  // page 437 text and ANSI sequences. Scrolling stays inside rows 1 to 24.
  virtual void Write(std::string_view bytes) = 0;
  // Clears the whole local screen, status area included; cursor to 1,1.
  virtual void Clear() = 0;
  // Moves the local cursor (1-based).
  virtual void SetCursor(int row, int col) = 0;
  // Writes characters into the status area at row, col without moving the
  // cursor. attr < 0 keeps the attributes already there; otherwise the PC
  // attribute byte (background * 16 + foreground).
  virtual void WriteStatus(int row, int col, std::string_view text,
                           int attr) = 0;
  // The writes above may be gathered, as the caller's line gathers his:
  // Push sends what is gathered. The door pushes when it waits or pauses,
  // after the caller's line, and whenever Full says enough has gathered.
  virtual void Push() {}
  virtual bool Full() const { return false; }

  // The descriptor the door's waits poll for local keys, or -1.
  virtual int InputFd() const = 0;
  // Reads and decodes what the keyboard sent. The time tells a lone ESC
  // from the start of an Alt key or a cursor-key sequence.
  virtual void Pump(int64_t nowNs) = 0;
  // The door's wait on InputFd has returned: keys may have come, so the
  // next Pump reads. Consoles that read on every Pump ignore it.
  virtual void WaitEnded() {}
  // The time by which Pump must run again to finish a half-read sequence.
  virtual int64_t NextDeadlineNs() const { return kNoDeadline; }
  // The oldest key not yet taken, or nullptr.
  virtual const LocalKey* PeekKey() = 0;
  virtual void PopKey() = 0;

  // Runs the sysop's shell on the local terminal and waits for it to end.
  virtual void RunShell() = 0;
  // Puts the terminal back as it was found. Safe to call more than once.
  virtual void Restore() = 0;
};

// The console of a door without a terminal.
class HeadlessConsole final : public Console {
 public:
  bool Present() const override { return false; }
  void Write(std::string_view) override {}
  void Clear() override {}
  void SetCursor(int, int) override {}
  void WriteStatus(int, int, std::string_view, int) override {}
  int InputFd() const override { return -1; }
  void Pump(int64_t) override {}
  const LocalKey* PeekKey() override { return nullptr; }
  void PopKey() override {}
  void RunShell() override {}
  void Restore() override {}
};

}  // namespace door

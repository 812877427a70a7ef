// The caller's terminal as the door speaks to it: a decorator over the
// caller's line that sends the door's code page 437 as the terminal wants
// it and takes the terminal's answers to the start-up probe out of what the
// caller types.
//
// On the way out, a UTF-8 terminal gets every byte as its code page 437
// glyph in UTF-8 (CR, LF, BS, BEL, TAB, FF and ESC keep their control
// meaning, so ANSI sequences pass untouched), and a code page 437 terminal
// that takes byte 2 for a control code (it draws nothing there) gets 254,
// the square, in its place: byte 2 is the figure of every fielder and
// runner. On the way in, a UTF-8 terminal's characters come back as code
// page 437, so an accented letter is one key; bytes that are not UTF-8 pass
// as they are.
//
// Escape sequences are read whole (caller_keys.cpp): a cursor key (ESC "["
// A-D, ESC "O" A-D, ESC A-D, with or without modifiers) is one extended
// key, NUL and the PC scan code, as the sysop's cursor keys are; the number
// pad of a terminal in application mode (ESC "O" p-y and M) gives its
// digits and ENTER; a cursor position report (ESC "[" row ";" column "R")
// is an answer, never a key,
// kept for the probe while its answers are awaited, however late it comes;
// every other sequence (function keys, reports of other kinds, answers
// that make no sense, any flood of bytes inside one) is dropped, in
// bounded room. An ESC that nothing follows within kEscapeWindowNs is the
// ESC key, so a sequence split between reads on a slow line is still one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "door/console.h"
#include "door/transport.h"

namespace door {

// The UTF-8 form of door output.
std::string Cp437ToUtf8(std::string_view text);

// Byte 2's stand-in on a terminal that does not draw it.
inline constexpr char kFigureStandIn = '\xFE';

// Where the terminal said its cursor was, counted from 1.
struct CursorReport {
  int row = 0;
  int col = 0;
};

class CallerTerminal final : public Transport {
 public:
  // How long after ESC, or a byte of a sequence, its next byte still
  // belongs to it.
  static constexpr int64_t kEscapeWindowNs = 250'000'000;
  // Parameter bytes kept of one sequence; a longer one is no key and no
  // report, and its bytes up to its end are dropped.
  static constexpr std::size_t kLongestSequence = 16;

  explicit CallerTerminal(Transport& line) : line_(line) {}

  // Tells the terminal the time: a sequence begun since the last call is
  // timed from it, and one whose window has closed is decided (a lone ESC
  // is the ESC key, a sequence cut off is dropped).
  void Advance(int64_t nowNs);
  // When Advance must next run for a sequence begun (at once when its
  // window is still to start), or kNoDeadline.
  int64_t DeadlineNs() const { return deadlineNs_; }
  // The next key: one byte, or NUL and the scan code of a cursor key;
  // empty when none is waiting.
  std::string ReadKey();

  // From now on the terminal gets UTF-8 (true) or code page 437.
  void SetUtf8(bool on);
  bool utf8() const { return utf8_; }
  // False for a code page 437 terminal that does not draw byte 2.
  void SetDrawsControlGlyphs(bool on) { drawsControlGlyphs_ = on; }
  bool drawsControlGlyphs() const { return drawsControlGlyphs_; }

  // The next `count` cursor position reports are answers to a probe.
  void ExpectReports(int count) { reportsAwaited_ += count; }
  int reportsAwaited() const { return reportsAwaited_; }
  // The reports that came since the last call, oldest first.
  std::vector<CursorReport> TakeReports();

  // Transport
  void Open(int commPort, int irq, int flowControl) override;
  std::string OpenFailure() const override { return line_.OpenFailure(); }
  void Close() override { line_.Close(); }
  void SetCarrierWatch(int mode) override { line_.SetCarrierWatch(mode); }
  void Flush() override;
  bool DataWaiting() override;
  int ReadByte() override;
  void SendText(std::string_view bytes) override;
  void Push() override { line_.Push(); }
  bool CarrierLost() override { return line_.CarrierLost(); }
  void SetDtr(bool on) override { line_.SetDtr(on); }
  void WaitEnded() override { line_.WaitEnded(); }
  bool CarrierNeedsLooking() const override { return line_.CarrierNeedsLooking(); }
  bool SettlesAfterLostCarrier() const override { return line_.SettlesAfterLostCarrier(); }
  int InputFd() const override { return line_.InputFd(); }
  bool Remote() const override { return line_.Remote(); }

  Transport& line() { return line_; }

 private:
  // Takes bytes from the line until a key is ready or the line has none.
  void Pull();
  // A byte from the line: part of an escape sequence, or on to the key
  // decoding.
  void Screen(unsigned char byte);
  void SequenceByte(unsigned char byte);
  // A whole sequence, ended by `final`: a cursor key, a number pad key, a
  // report or nothing.
  void FinishSequence(unsigned char final);
  void EndSequence();
  // A byte of a sequence came: its window starts at the next Advance.
  void StartWindow();
  void Decode(unsigned char byte);
  void PassPending();

  Transport& line_;
  bool utf8_ = false;
  bool drawsControlGlyphs_ = true;
  int reportsAwaited_ = 0;
  // The escape sequence under way, from its ESC, and whether it grew
  // past kLongestSequence (its further bytes are not kept).
  std::string held_;
  bool overlong_ = false;
  int64_t nowNs_ = 0;
  int64_t deadlineNs_ = kNoDeadline;
  bool windowFromNextAdvance_ = false;
  std::vector<CursorReport> reports_;
  std::string pending_;     // a UTF-8 character still incomplete
  std::size_t needed_ = 0;  // its full length
  static constexpr int kExtendedKey = 0x100;
  // Bytes, and kExtendedKey plus the scan code for a cursor key.
  std::deque<int> keys_;
};

}  // namespace door

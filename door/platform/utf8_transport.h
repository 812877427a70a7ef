// A caller whose terminal speaks UTF-8 instead of code page 437 (--utf8):
// a decorator over the caller's line. The door's code page 437 goes out as
// UTF-8: CR, LF, BS, BEL, TAB, FF and ESC keep their control meaning (so
// ANSI sequences pass untouched, and a caller without ANSI still clears with
// the form feed: the door sends an ANSI caller ESC[2J ESC[H itself), and
// every other byte is shown as its code page 437 glyph. What the
// caller types comes back as code page 437, so an accented letter is one key
// and echoes as itself; bytes that are not UTF-8 pass as they are.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "door/transport.h"

namespace door::platform {

// The caller's UTF-8 form of door output.
std::string Cp437ToUtf8(std::string_view text);

class Utf8Transport final : public Transport {
 public:
  explicit Utf8Transport(std::unique_ptr<Transport> line);

  void Open(int commPort, int irq, int flowControl) override;
  std::string OpenFailure() const override { return line_->OpenFailure(); }
  void Close() override;
  void SetCarrierWatch(int mode) override;
  void Flush() override;
  bool DataWaiting() override;
  int ReadByte() override;
  void SendText(std::string_view bytes) override;
  void Push() override;
  bool CarrierLost() override;
  void SetDtr(bool on) override;
  void WaitEnded() override;
  int InputFd() const override;
  bool Remote() const override;
  bool CarrierNeedsLooking() const override { return line_->CarrierNeedsLooking(); }
  bool SettlesAfterLostCarrier() const override { return line_->SettlesAfterLostCarrier(); }

  Transport& line() { return *line_; }

 private:
  void Pull();
  void Decode(unsigned char byte);
  void PassPending();

  std::unique_ptr<Transport> line_;
  std::string pending_;     // a UTF-8 character still incomplete
  std::size_t needed_ = 0;  // its full length
  std::deque<unsigned char> keys_;
};

}  // namespace door::platform

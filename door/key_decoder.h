// The sysop's keyboard as the door sees it: bytes from the local terminal
// turned into PC keys. A terminal sends Alt-X as ESC "x" and the cursor keys
// as ESC "[" ... sequences, so a lone ESC can only be told from the start of
// one by waiting a moment; the time is pushed in with every call, never read,
// so the decoder is tested without a clock. The decoder does no I/O, keeps a
// bounded queue of keys and copes with any bytes at all.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

#include "door/console.h"

namespace door {

class KeyDecoder {
 public:
  // How long after ESC the next byte still belongs to it.
  static constexpr int64_t kEscapeWindowNs = 30'000'000;
  // Keys beyond this many untaken ones are dropped, as a full PC keyboard
  // buffer drops them.
  static constexpr size_t kMaxKeys = 64;

  // Decodes bytes read from the terminal at `nowNs`.
  void Feed(std::string_view bytes, int64_t nowNs);
  // Lets time pass: a pending ESC whose window has closed is decided.
  void Advance(int64_t nowNs);
  // The time by which Advance must run to decide a pending ESC, or
  // kNoDeadline when nothing is pending.
  int64_t DeadlineNs() const;

  // How many more keys the queue takes; each byte makes one key at most.
  size_t Room() const { return kMaxKeys - keys_.size(); }
  // The oldest key not yet taken, or nullptr.
  const LocalKey* Peek() const;
  void Pop();

 private:
  enum class State {
    kGround,
    kEscape,    // ESC seen
    kCsi,       // ESC "[" and perhaps parameters
    kCsiSkip,   // an over-long control sequence, skipped to its end
    kSs3,       // ESC "O" and perhaps a modifier digit
    kLinuxFn,   // ESC "[" "[", the Linux console's F1..F5
    kUtf8,      // inside a multi-byte UTF-8 character
  };

  void Byte(unsigned char byte, int64_t nowNs);
  void GroundByte(unsigned char byte, int64_t nowNs);
  void EscapeByte(unsigned char byte, int64_t nowNs);
  void CsiByte(unsigned char byte, int64_t nowNs);
  void CsiSkipByte(unsigned char byte, int64_t nowNs);
  void Ss3Byte(unsigned char byte, int64_t nowNs);
  void LinuxFnByte(unsigned char byte, int64_t nowNs);
  void Utf8Byte(unsigned char byte, int64_t nowNs);
  // Ends an escape sequence that was cut off and handles `byte` afresh.
  void Abandon(unsigned char byte, int64_t nowNs);
  void StartEscape(int64_t nowNs);
  void FinishCsi(unsigned char final);
  void Emit(LocalKey key);
  void EmitChar(int code);
  void EmitExtended(int scan);
  void EmitAlt(unsigned char byte);

  State state_ = State::kGround;
  int64_t deadlineNs_ = kNoDeadline;
  // Parameter and intermediate bytes of the control sequence being read.
  std::array<char, 16> csi_{};
  size_t csiLength_ = 0;
  // The UTF-8 character being read.
  char32_t utf8Value_ = 0;
  int utf8Left_ = 0;
  char32_t utf8Min_ = 0;
  std::deque<LocalKey> keys_;
};

}  // namespace door

// The caller's receive ring: the 1024 bytes that received characters wait in
// until the door reads them, with the line's software flow control. Every
// line transport fills one as it drains its descriptor and the door empties
// it through DataWaiting and ReadByte. The ring does no I/O: the flow-control
// bytes it wants sent are handed to its owner through TakeControlByte.
#pragma once

#include <array>
#include <cstddef>

namespace door {

inline constexpr unsigned char kXon = 17;
inline constexpr unsigned char kXoff = 19;

class ReceiveRing {
 public:
  static constexpr std::size_t kSize = 1024;
  // With XON/XOFF, XOFF goes out once more than this many bytes are unread...
  static constexpr std::size_t kXoffAbove = 768;
  // ...and XON once a read leaves fewer than this many.
  static constexpr std::size_t kXonBelow = 256;

  explicit ReceiveRing(bool xonXoff = false) : xonXoff_(xonXoff) {}

  void SetXonXoff(bool on);
  bool xonXoff() const { return xonXoff_; }

  // Takes one received byte. Without flow control a byte beyond the ring's
  // size takes the place of the oldest unread one. With XON/XOFF the peer's
  // XON and XOFF are not stored: they restart and stop our sending.
  void Receive(unsigned char byte);
  // The next unread byte, 0 when there is none.
  int Read();
  // Discards every unread byte.
  void Flush();

  bool Empty() const { return count_ == 0; }
  std::size_t Unread() const { return count_; }
  // True while the peer has sent XOFF and no XON since.
  bool PeerStopped() const { return peerStopped_; }
  // XOFF or XON when one is owed to the peer, else 0; taking it clears it.
  int TakeControlByte();

 private:
  void AfterRead();

  std::array<unsigned char, kSize> bytes_{};
  std::size_t head_ = 0;  // oldest unread byte
  std::size_t count_ = 0;
  bool xonXoff_;
  bool peerStopped_ = false;
  bool xoffSent_ = false;
  int owed_ = 0;
};

}  // namespace door

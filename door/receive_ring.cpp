// The receive ring and its XON/XOFF rules.
#include "door/receive_ring.h"

namespace door {

void ReceiveRing::SetXonXoff(bool on) {
  xonXoff_ = on;
  if (on) return;
  // Without flow control nobody waits for our XON and we wait for nobody's.
  if (xoffSent_) owed_ = kXon;
  xoffSent_ = false;
  peerStopped_ = false;
}

void ReceiveRing::Receive(unsigned char byte) {
  if (xonXoff_ && (byte == kXon || byte == kXoff)) {
    peerStopped_ = byte == kXoff;
    return;
  }
  if (count_ == kSize) {
    head_ = (head_ + 1) % kSize;
    --count_;
  }
  bytes_[(head_ + count_) % kSize] = byte;
  ++count_;
  if (xonXoff_ && !xoffSent_ && count_ > kXoffAbove) {
    xoffSent_ = true;
    owed_ = kXoff;
  }
}

int ReceiveRing::Read() {
  if (count_ == 0) return 0;
  unsigned char byte = bytes_[head_];
  head_ = (head_ + 1) % kSize;
  --count_;
  AfterRead();
  return byte;
}

void ReceiveRing::Flush() {
  head_ = 0;
  count_ = 0;
  // A flush empties the ring without a read; the peer we stopped must still
  // hear XON, or it would wait for ever on a ring that stays empty.
  AfterRead();
}

void ReceiveRing::AfterRead() {
  if (xoffSent_ && count_ < kXonBelow) {
    xoffSent_ = false;
    owed_ = kXon;
  }
}

int ReceiveRing::TakeControlByte() {
  int byte = owed_;
  owed_ = 0;
  return byte;
}

}  // namespace door

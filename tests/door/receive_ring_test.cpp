// The receive ring: overflow and the XON/XOFF rules.
#include "door/receive_ring.h"

#include <gtest/gtest.h>

#include <string>

namespace door {
namespace {

// Takes no control byte between bytes, so a level crossed during the batch shows up only at the
// next TakeControlByte. The default 'k' is neither XON nor XOFF, so it is stored even with flow
// control on.
void ReceiveMany(ReceiveRing& ring, int count, unsigned char byte = 'k') {
  for (int i = 0; i < count; ++i) ring.Receive(byte);
}

TEST(ReceiveRing, KeepsBytesInOrderAndReadsZeroWhenEmpty) {
  ReceiveRing ring;
  // The explicit length keeps the NUL inside the string, and the unsigned loop variable keeps 0xFF
  // as 255.
  for (unsigned char byte : std::string("a\0\x11\x13\xFF", 5)) ring.Receive(byte);
  // Without flow control XON and XOFF are ordinary bytes.
  EXPECT_EQ(ring.Unread(), 5u);
  std::string read;
  while (!ring.Empty()) read += static_cast<char>(ring.Read());
  EXPECT_EQ(read, std::string("a\0\x11\x13\xFF", 5));
  // An empty ring reads as 0, just like the stored NUL above, so callers must ask Empty() or
  // Unread() to tell the two apart.
  EXPECT_EQ(ring.Read(), 0);
  EXPECT_EQ(ring.TakeControlByte(), 0);
}

TEST(ReceiveRing, WithoutFlowControlTheNewestBytesOverwriteTheOldest) {
  ReceiveRing ring;
  // 1030 bytes into 1024 places lose the oldest six. The pattern repeats every 251 bytes, which
  // does not divide 1024, so a new byte differs from the one it replaces; a period of 256 would
  // hide the overwriting.
  for (int i = 0; i < 1030; ++i) ring.Receive(static_cast<unsigned char>(i % 251));
  EXPECT_EQ(ring.Unread(), ReceiveRing::kSize);
  EXPECT_EQ(ring.Read(), 6);  // bytes 0 to 5 were overwritten
  int last = 0;
  while (!ring.Empty()) last = ring.Read();
  EXPECT_EQ(last, 1029 % 251);
  EXPECT_EQ(ring.TakeControlByte(), 0);
}

TEST(ReceiveRing, XoffOnceAbove768AndXonOnceBelow256AfterReads) {
  ReceiveRing ring(true);
  ReceiveMany(ring, 768);
  EXPECT_EQ(ring.TakeControlByte(), 0) << "768 unread is not yet more than 768";
  ring.Receive('k');
  EXPECT_EQ(ring.TakeControlByte(), kXoff);
  // Brings the ring to 969 unread, still short of full, so only the repeat of XOFF is tested.
  ReceiveMany(ring, 200);
  EXPECT_EQ(ring.TakeControlByte(), 0) << "XOFF goes out once";

  while (ring.Unread() > 256) ring.Read();
  EXPECT_EQ(ring.TakeControlByte(), 0) << "256 unread is not fewer than 256";
  // This read leaves 255, the first count below 256.
  ring.Read();
  EXPECT_EQ(ring.TakeControlByte(), kXon);
  ring.Read();
  EXPECT_EQ(ring.TakeControlByte(), 0) << "XON goes out once";

  // A second burst stops the peer again.
  ReceiveMany(ring, 600);
  // 254 bytes were left, so 600 more make 854 and cross 768 again.
  EXPECT_EQ(ring.TakeControlByte(), kXoff);
}

TEST(ReceiveRing, PeerXonXoffStopAndRestartSendingAndAreNotStored) {
  ReceiveRing ring(true);
  ring.Receive('a');
  ring.Receive(kXoff);
  EXPECT_TRUE(ring.PeerStopped());
  // 'b' is stored although the peer has stopped us: XOFF holds our sending, not our receiving.
  ring.Receive('b');
  ring.Receive(kXon);
  EXPECT_FALSE(ring.PeerStopped());
  EXPECT_EQ(ring.Unread(), 2u);
  EXPECT_EQ(ring.Read(), 'a');
  EXPECT_EQ(ring.Read(), 'b');
}

TEST(ReceiveRing, FlushDiscardsEverythingAndReleasesAStoppedPeer) {
  ReceiveRing ring(true);
  ReceiveMany(ring, 900);
  EXPECT_EQ(ring.TakeControlByte(), kXoff);
  ring.Flush();
  EXPECT_TRUE(ring.Empty());
  EXPECT_EQ(ring.Read(), 0);
  // Otherwise the peer would wait for an XON that no read can bring.
  EXPECT_EQ(ring.TakeControlByte(), kXon);
}

TEST(ReceiveRing, OverflowWithXonXoffStillKeepsTheNewest) {
  ReceiveRing ring(true);
  for (int i = 0; i < 2000; ++i) ring.Receive(static_cast<unsigned char>('0' + i % 10));
  EXPECT_EQ(ring.Unread(), ReceiveRing::kSize);
  // The oldest 976 bytes are gone, so the first one left is number 976, a '6'.
  EXPECT_EQ(ring.Read(), '0' + (2000 - 1024) % 10);
}

TEST(ReceiveRing, TurningXonXoffOffReleasesBothSides) {
  ReceiveRing ring(true);
  ring.Receive(kXoff);
  ReceiveMany(ring, 800);
  // Takes the XOFF that 800 unread bytes caused. The peer now counts as told to stop, so switching
  // flow control off owes it an XON.
  ring.TakeControlByte();
  ring.SetXonXoff(false);
  EXPECT_FALSE(ring.PeerStopped());
  EXPECT_EQ(ring.TakeControlByte(), kXon);
}

}  // namespace
}  // namespace door

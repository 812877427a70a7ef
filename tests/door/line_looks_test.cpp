// When a line reads and writes its descriptor: the looks for input and
// carrier around one key cost no reads while the line is known empty, yet
// no byte is ever missed: the door's wait, a millisecond's passing and a
// flush all read. Output is held until the door pushes it, so a screen of
// small pieces goes out in one write.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include "door/platform/descriptor_line.h"
#include "tests/door/line_pairs.h"

namespace door::platform {
namespace {

using line_pairs::ReadExactly;
using line_pairs::WriteAll;

// A line over one end of a socket pair that counts its reads and runs on a
// clock the test sets.
class CountingLine final : public DescriptorLine {
 public:
  explicit CountingLine(int fd) : fd_(fd) {}
  ~CountingLine() override { close(fd_); }

  void Open(int, int, int flowControl) override { Attach(fd_, fd_, flowControl); }
  void Close() override { Detach(); }
  void SetDtr(bool) override {}

  int reads = 0;
  int writes = 0;
  int64_t nowNs = 0;

 protected:
  ssize_t ReadSome(unsigned char* buffer, std::size_t size) override {
    ++reads;
    return recv(fd_, buffer, size, MSG_DONTWAIT);
  }
  ssize_t WriteSome(const char* bytes, std::size_t size) override {
    ++writes;
    return send(fd_, bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL);
  }
  int64_t NowNs() const override { return nowNs; }

 private:
  int fd_;
};

class LineLooks : public ::testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    peer_ = fds[1];
    line_ = std::make_unique<CountingLine>(fds[0]);
    line_->Open(0, 0, 0);
    line_->SetCarrierWatch(1);
  }
  void TearDown() override {
    line_.reset();
    if (peer_ >= 0) close(peer_);
  }
  // What the door does around one key: the carrier and the ring, twice over.
  void LookAroundAKey() {
    for (int i = 0; i < 4; ++i) {
      line_->CarrierLost();
      line_->DataWaiting();
    }
  }

  int peer_ = -1;
  std::unique_ptr<CountingLine> line_;
};

TEST_F(LineLooks, AKeyIsReadOnceAndTheLooksAfterItReadNothing) {
  WriteAll(peer_, "i");
  line_->WaitEnded();
  LookAroundAKey();
  EXPECT_EQ(line_->reads, 1) << "a short read takes all there is";
  EXPECT_EQ(line_->ReadByte(), 'i');
  LookAroundAKey();
  EXPECT_EQ(line_->reads, 1);
  EXPECT_FALSE(line_->DataWaiting());
}

TEST_F(LineLooks, BytesThatComeWhileTheDoorIsBusyAreReadAMillisecondLater) {
  line_->DataWaiting();
  ASSERT_EQ(line_->reads, 1);
  WriteAll(peer_, "k");
  line_->nowNs += 999'999;
  EXPECT_FALSE(line_->DataWaiting()) << "taken as empty for a moment";
  line_->nowNs += 1;
  EXPECT_TRUE(line_->DataWaiting());
  EXPECT_EQ(line_->ReadByte(), 'k');
}

TEST_F(LineLooks, TheDoorsWaitEndingReadsAtOnce) {
  line_->DataWaiting();
  WriteAll(peer_, "k");
  line_->WaitEnded();
  EXPECT_TRUE(line_->DataWaiting());
}

TEST_F(LineLooks, AFlushReadsWhatCameSoTypedAheadKeysAreDropped) {
  line_->DataWaiting();
  WriteAll(peer_, "typed ahead");
  line_->Flush();
  line_->WaitEnded();
  EXPECT_FALSE(line_->DataWaiting());
}

TEST_F(LineLooks, TheCallerLeavingIsFoundAtTheNextLook) {
  line_->DataWaiting();
  close(peer_);
  peer_ = -1;
  EXPECT_FALSE(line_->CarrierLost()) << "nothing looked yet";
  line_->WaitEnded();
  EXPECT_TRUE(line_->CarrierLost());
  EXPECT_EQ(line_->InputFd(), -1);
}

TEST_F(LineLooks, AFullReadMeansMoreMayWait) {
  WriteAll(peer_, std::string(4096 + 10, 'x'));
  line_->WaitEnded();
  line_->DataWaiting();
  EXPECT_EQ(line_->reads, 2) << "a full buffer is followed by another read";
  EXPECT_EQ(line_->ReadByte(), 'x');
}

TEST_F(LineLooks, PiecesOfAScreenGoOutTogetherWhenTheDoorPushes) {
  std::string screen;
  for (int piece = 0; piece < 300; ++piece) {
    std::string text = "piece " + std::to_string(piece) + ";";
    line_->SendText(text);
    screen += text;
  }
  EXPECT_EQ(line_->writes, 0);
  line_->Push();
  EXPECT_EQ(line_->writes, 1);
  EXPECT_EQ(ReadExactly(peer_, screen.size()), screen);
  line_->Push();
  EXPECT_EQ(line_->writes, 1) << "nothing held, nothing written";
}

TEST_F(LineLooks, TheAnswerToAKeyBeginsAtOnceAndTheRestWaitsForThePush) {
  line_->WaitEnded();
  line_->SendText("\f");
  EXPECT_EQ(line_->writes, 1);
  EXPECT_EQ(ReadExactly(peer_, 1), "\f");
  line_->SendText("menu");
  line_->SendText(" lines");
  EXPECT_EQ(line_->writes, 1);
  line_->Push();
  EXPECT_EQ(ReadExactly(peer_, 10), "menu lines");
}

TEST_F(LineLooks, ALongTextGoesOutWithoutWaitingForThePush) {
  const std::string text(8192, 'x');
  line_->SendText(text);
  EXPECT_EQ(ReadExactly(peer_, text.size()), text);
}

TEST_F(LineLooks, ALineThatMadeTheDoorWaitGetsEachPieceAtOnce) {
  const std::string screen(1 << 20, 's');
  std::thread door([&] { line_pairs::DoorSends(*line_, screen); });
  EXPECT_EQ(ReadExactly(peer_, screen.size()), screen);
  door.join();
  line_->SendText("hot key?");
  EXPECT_EQ(ReadExactly(peer_, 8), "hot key?") << "held on a slow line";
}

}  // namespace
}  // namespace door::platform

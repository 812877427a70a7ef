// The standard I/O line: over pipes, as a BBS pipes a native door, and on a
// pty, as it more often runs one.
#include "door/platform/stdio_transport.h"

#include <gtest/gtest.h>
#include <termios.h>

#include "tests/door/line_pairs.h"

namespace door::platform {
namespace {

using line_pairs::DoorReads;
using line_pairs::DoorSends;
using line_pairs::ReadExactly;
using line_pairs::WriteAll;

// The door's standard input and output as two pipes; the test holds the
// caller's ends.
class StdioPipes : public ::testing::Test {
 protected:
  // Two one-way pipes stand for the two directions; in each, index 0 is the reading end and index
  // 1 the writing end.
  void SetUp() override {
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    doorIn_ = in[0];
    callerTypes_ = in[1];
    callerReads_ = out[0];
    doorOut_ = out[1];
    // Taken before Open switches the descriptors to non-blocking, so the close test can compare
    // against the original flags.
    inFlags_ = fcntl(doorIn_, F_GETFL);
    outFlags_ = fcntl(doorOut_, F_GETFL);
    line_ = std::make_unique<StdioTransport>(doorIn_, doorOut_);
    line_->WatchHangUpSignal(&hangUp_);
    line_->Open(0, 0, 0);
    line_->SetCarrierWatch(1);
  }
  void TearDown() override {
    line_.reset();
    // The door's ends are closed here, after the line is gone, because the transport is expected
    // to leave the descriptor numbers open.
    for (int fd : {doorIn_, doorOut_, callerTypes_, callerReads_}) {
      if (fd >= 0) close(fd);
    }
  }
  // Takes the descriptor by reference and sets it to -1, so TearDown does not close the number
  // twice.
  static void Close(int& fd) {
    close(fd);
    fd = -1;
  }

  int doorIn_ = -1, doorOut_ = -1, callerTypes_ = -1, callerReads_ = -1;
  int inFlags_ = 0, outFlags_ = 0;
  // The type a signal handler may write. The tests set it directly and raise no signal.
  volatile std::sig_atomic_t hangUp_ = 0;
  std::unique_ptr<StdioTransport> line_;
};

TEST_F(StdioPipes, BytesGoBothWaysUntouched) {
  WriteAll(callerTypes_, std::string("P\r\0\xE9", 4));
  EXPECT_EQ(DoorReads(*line_, 4), std::string("P\r\0\xE9", 4));
  DoorSends(*line_, "\x1b[0m\xFE\r\n");
  EXPECT_EQ(ReadExactly(callerReads_, 7), "\x1b[0m\xFE\r\n");
  EXPECT_TRUE(line_->Remote());
  EXPECT_EQ(line_->InputFd(), doorIn_);
}

TEST_F(StdioPipes, CloseGivesTheDescriptorsBackBlocking) {
  EXPECT_TRUE(fcntl(doorIn_, F_GETFL) & O_NONBLOCK);
  line_->Close();
  // These flags are shared by every process holding the same open pipe, so leaving non-blocking
  // set would change it for the program that started the door.
  EXPECT_EQ(fcntl(doorIn_, F_GETFL), inFlags_);
  EXPECT_EQ(fcntl(doorOut_, F_GETFL), outFlags_);
}

TEST_F(StdioPipes, TheEndOfInputIsTheLostCarrier) {
  EXPECT_FALSE(line_->CarrierLost());
  // This is the pipe's only writing end, so closing it gives the door an end of file.
  Close(callerTypes_);
  EXPECT_TRUE(line_pairs::CarrierGoes(*line_));
  EXPECT_EQ(line_->InputFd(), -1);
}

TEST_F(StdioPipes, AReaderThatLeftIsTheLostCarrierAndNoSigpipe) {
  Close(callerReads_);
  DoorSends(*line_, "anyone there?");  // SIGPIPE would end the test program
  // The input pipe is still open, so the loss can only be learned from the output side.
  EXPECT_TRUE(line_->CarrierLost());
}

TEST_F(StdioPipes, TheHangUpSignalIsTheLostCarrier) {
  hangUp_ = 1;
  EXPECT_TRUE(line_->CarrierLost());
}

TEST_F(StdioPipes, DroppingDtrLetsGoOfTheLine) {
  DoorSends(*line_, "bye");
  line_->SetDtr(false);
  EXPECT_EQ(ReadExactly(callerReads_, 3), "bye");
  // End of file needs every writing end closed, so doorOut_ must no longer refer to the pipe even
  // though its number is still in use.
  EXPECT_TRUE(line_pairs::ReadsEndOfFile(callerReads_));
  EXPECT_TRUE(line_->CarrierLost());
  EXPECT_EQ(line_->InputFd(), -1);
  // The descriptor numbers stay taken, so no file opened later lands there.
  EXPECT_GE(fcntl(doorOut_, F_GETFD), 0);
}

TEST(StdioTransport, ATerminalIsRawForTheCallAndRestoredOnClose) {
  line_pairs::Pty pty = line_pairs::OpenPty();
  termios before;
  tcgetattr(pty.slave, &before);
  ASSERT_TRUE(before.c_lflag & ICANON);
  {
    // One terminal serves as both input and output, so its settings must not be saved a second
    // time after they were made raw.
    StdioTransport line(pty.slave, pty.slave);
    line.Open(0, 0, 0);
    termios during;
    tcgetattr(pty.slave, &during);
    EXPECT_FALSE(during.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(during.c_oflag & OPOST);
    WriteAll(pty.master, "x\r");
    EXPECT_EQ(DoorReads(line, 2), "x\r") << "raw: no line editing, CR stays CR";
    line.Close();
  }
  termios after;
  tcgetattr(pty.slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  // All the control flags come back here, HUPCL included, unlike on the serial line.
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  close(pty.master);
  close(pty.slave);
}

}  // namespace
}  // namespace door::platform

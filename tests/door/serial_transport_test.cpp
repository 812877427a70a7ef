// The serial line on a pty pair: the door opens the slave by its path as it
// would open /dev/ttyS0, the test plays the modem on the master.
#include "door/platform/serial_transport.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <climits>
#include <thread>

#include "tests/door/line_pairs.h"

namespace door::platform {
namespace {

using line_pairs::DoorReads;
using line_pairs::DoorSends;
using line_pairs::ReadExactly;
using line_pairs::WriteAll;
using namespace std::string_literals;

// The line as a BBS might leave it: 2400 baud, 7 data bits, even parity,
// 2 stop bits, cooked, echoing, hanging up on close. (A pty keeps the speed
// and stop bits but always has 8 data bits and no parity.)
termios BbsSettings(const termios& base) {
  termios t = base;
  cfsetispeed(&t, B2400);
  cfsetospeed(&t, B2400);
  // The character size is a field of several bits, so it is cleared before CS7 is set; otherwise
  // old size bits would mix with the new ones.
  t.c_cflag = (t.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB | HUPCL | CREAD;
  t.c_lflag |= ICANON | ECHO | ISIG;
  t.c_iflag |= ICRNL | IXON;
  t.c_oflag |= OPOST | ONLCR;
  return t;
}

// Holds both ends of a pty. The BBS settings go on before the transport exists, so Open finds them
// as a caller's line would have them. The test keeps its own slave descriptor beside the one the
// transport opens by path, which lets it read the settings even after the transport has closed.
class SerialLine : public ::testing::Test {
 protected:
  void SetUp() override {
    pty_ = line_pairs::OpenPty();
    ASSERT_GE(pty_.master, 0);
    termios t;
    tcgetattr(pty_.slave, &t);
    bbs_ = BbsSettings(t);
    tcsetattr(pty_.slave, TCSANOW, &bbs_);
    // Read back because the pty does not keep every bit asked for; later comparisons need what the
    // terminal really holds.
    tcgetattr(pty_.slave, &bbs_);
    line_ = std::make_unique<SerialTransport>(pty_.path);
  }
  void TearDown() override {
    line_.reset();
    if (pty_.master >= 0) close(pty_.master);
    close(pty_.slave);
  }
  // A flowControl of 1 turns XON/XOFF on. A failed ASSERT here returns only from this helper, so
  // the calling test still runs on.
  void Open(int flowControl = 0) {
    line_->Open(1, 0, flowControl);
    line_->SetCarrierWatch(1);
    ASSERT_TRUE(line_->OpenFailure().empty()) << line_->OpenFailure();
  }
  // Closing the only master descriptor hangs up the slave side. The -1 keeps TearDown from closing
  // the number again.
  void HangUpModem() {
    close(pty_.master);
    pty_.master = -1;
  }
  // Settings belong to the terminal and not to a descriptor, so the test's slave shows what the
  // transport set through its own.
  termios Now() const {
    termios t;
    tcgetattr(pty_.slave, &t);
    return t;
  }

  line_pairs::Pty pty_;
  termios bbs_{};
  std::unique_ptr<SerialTransport> line_;
};

TEST_F(SerialLine, BytesGoBothWaysUntouched) {
  Open();
  // The bytes that a cooked line or flow control would change or swallow: 0xFF, NUL, CR, XOFF and
  // XON. The s suffix keeps the NUL from ending the string.
  std::string typed = "ab\xFF\0c\r\n\x13\x11"s;
  WriteAll(pty_.master, typed);
  EXPECT_EQ(DoorReads(*line_, typed.size()), typed);
  // Output processing with ONLCR would put a CR before each LF, so the bare LF at the end shows
  // that it is off.
  std::string sent = "\x1b[2J\xDB\xB0 line\r\n\n"s;
  DoorSends(*line_, sent);
  EXPECT_EQ(ReadExactly(pty_.master, sent.size()), sent);
  EXPECT_TRUE(line_->Remote());
}

TEST_F(SerialLine, KeepsTheBbsSpeedAndFormatAndIsRawOtherwise) {
  Open();
  termios t = Now();
  EXPECT_EQ(cfgetospeed(&t), B2400);
  const tcflag_t format = CSIZE | PARENB | PARODD | CSTOPB;
  EXPECT_EQ(t.c_cflag & format, bbs_.c_cflag & format);
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  EXPECT_FALSE(t.c_cflag & HUPCL) << "closing must leave DTR as last set";
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(t.c_iflag & (ICRNL | IXON));
  EXPECT_FALSE(t.c_oflag & OPOST);
}

TEST_F(SerialLine, CloseRestoresTheBbsSettingsButHupcl) {
  Open();
  line_->Close();
  termios t = Now();
  EXPECT_EQ(t.c_lflag, bbs_.c_lflag);
  EXPECT_EQ(t.c_iflag, bbs_.c_iflag);
  EXPECT_EQ(t.c_oflag, bbs_.c_oflag);
  // HUPCL is the one bit not put back: with it set, the last close of the terminal would drop DTR.
  EXPECT_EQ(t.c_cflag, bbs_.c_cflag & ~HUPCL);
  EXPECT_EQ(cfgetospeed(&t), B2400);
  EXPECT_FALSE(line_->CarrierLost()) << "a closed line reports no carrier loss";
}

TEST_F(SerialLine, TheDescriptorIsCloseOnExecAndNonBlocking) {
  Open();
  // Close-on-exec belongs to this descriptor and non-blocking mode to its own open, so the test's
  // slave descriptor could not show either.
  int fd = line_->InputFd();
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
  EXPECT_TRUE(fcntl(fd, F_GETFL) & O_NONBLOCK);
}

TEST_F(SerialLine, AHungUpLineWithoutModemLinesIsTheLostCarrier) {
  Open();
  EXPECT_FALSE(line_->hasModemLines()) << "a pty has no DCD";
  EXPECT_FALSE(line_->CarrierLost());
  line_->SetDtr(false);  // nothing to drop on a pty; must do no harm
  line_->SetDtr(true);
  HangUpModem();
  EXPECT_TRUE(line_pairs::CarrierGoes(*line_));
  // A send on a dead line has to return and leave the carrier lost.
  DoorSends(*line_, "into the void");
  EXPECT_TRUE(line_->CarrierLost());
}

TEST_F(SerialLine, XonXoffStopsTheCallerAndLetsHimGoAgain) {
  Open(1);
  std::string burst(800, 'k');
  WriteAll(pty_.master, burst);
  // Reading 544 bytes would leave 256, which is not yet fewer than 256; the 545th read is the one
  // that brings the XON.
  EXPECT_EQ(DoorReads(*line_, 545), std::string(545, 'k'));
  // 255 bytes are left unread: XOFF went out at 769, XON after the 545th read.
  EXPECT_EQ(ReadExactly(pty_.master, 2), "\x13\x11");
}

TEST_F(SerialLine, ThePeersXoffHoldsOutputUntilXon) {
  Open(1);
  // The 'k' is a marker: it follows the XOFF, so once the door has read it, the XOFF has been
  // handled too and the send below surely finds the line stopped.
  WriteAll(pty_.master, "\x13k");
  ASSERT_EQ(DoorReads(*line_, 1), "k") << "XOFF is not a key";
  // Runs on its own thread because the send blocks until this thread writes the XON.
  std::thread door([&] { DoorSends(*line_, "resumed"); });
  EXPECT_EQ(ReadExactly(pty_.master, 7, 150), "") << "sent while stopped";
  WriteAll(pty_.master, "\x11");
  EXPECT_EQ(ReadExactly(pty_.master, 7), "resumed");
  door.join();
}

TEST_F(SerialLine, AWaitForXonGivesUpWhenTheLineDies) {
  Open(1);
  WriteAll(pty_.master, "\x13k");
  ASSERT_EQ(DoorReads(*line_, 1), "k");
  HangUpModem();
  DoorSends(*line_, "never sent");  // returns: the wait gives up
  EXPECT_TRUE(line_->CarrierLost());
}

TEST_F(SerialLine, AWaitForXonGivesUpWhenTheDoorIsAskedToEnd) {
  Open(1);
  std::atomic<bool> stop{false};
  // The line asks this from the sending thread while the test sets the flag from another, hence
  // the atomic.
  line_->GiveUpWaitsWhen([&] { return stop.load(); });
  WriteAll(pty_.master, "\x13k");
  ASSERT_EQ(DoorReads(*line_, 1), "k");
  // Sent in the background so the test can limit how long it waits for the result.
  auto send = std::async(std::launch::async, [&] {
    line_->SendText("held back");
    line_->Push();
  });
  EXPECT_EQ(ReadExactly(pty_.master, 9, 150), "") << "sent while stopped";
  stop = true;
  if (send.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // The sending thread is stuck on the line: nothing can be unwound.
    std::fputs("the door's send kept waiting for XON\n", stderr);
    // The future from std::async waits for its task when destroyed, so leaving the test normally
    // would hang just as the send does.
    std::abort();
  }
  // Giving up because the door is ending is not a lost carrier, unlike the stall limit in the next
  // test.
  EXPECT_FALSE(line_->CarrierLost()) << "the caller is still there";
}

TEST_F(SerialLine, ACallerWhoNeverSendsXonIsGoneAfterTheStallLimit) {
  Open(1);
  // 200 ms, far below the ten seconds allowed for the send to return.
  line_->SetStallLimitNs(200'000'000);
  WriteAll(pty_.master, "\x13k");
  ASSERT_EQ(DoorReads(*line_, 1), "k");
  auto send = std::async(std::launch::async, [&] {
    line_->SendText("held back");
    line_->Push();
  });
  if (send.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    std::fputs("the door's send kept waiting for XON\n", stderr);
    std::abort();
  }
  EXPECT_TRUE(line_->CarrierLost());
}

TEST(SerialTransport, AMissingOrWrongDeviceIsALostCarrier) {
  // The first path cannot be opened. The second opens but is no terminal, so it fails at a later
  // step; both must report the same way.
  for (const char* path : {"/nonexistent/ttyS9", "/dev/null"}) {
    SerialTransport line(path);
    line.Open(1, 0, 0);
    EXPECT_TRUE(line.CarrierLost()) << path;
    EXPECT_NE(line.OpenFailure().find(path), std::string::npos) << line.OpenFailure();
    EXPECT_FALSE(line.DataWaiting());
    EXPECT_EQ(line.InputFd(), -1);
    // Sending and closing must also be harmless on a line that never opened.
    line.SendText("x");
    line.Close();
  }
}

TEST(SerialDevicePath, IsTheNamedDeviceOrTheComPortsTty) {
  EXPECT_EQ(SerialDevicePath(1, ""), "/dev/ttyS0");
  EXPECT_EQ(SerialDevicePath(4, ""), "/dev/ttyS3");
  EXPECT_EQ(SerialDevicePath(2, "/dev/ttyUSB0"), "/dev/ttyUSB0");
  // A port no machine has still names a path, which then fails to open.
  EXPECT_EQ(SerialDevicePath(INT_MIN, ""), "/dev/ttyS-2147483649");
}

}  // namespace
}  // namespace door::platform

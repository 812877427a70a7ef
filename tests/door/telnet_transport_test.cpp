// The telnet line: the filter on its own, then the transport on a loopback
// TCP connection as a BBS hands one over.
#include "door/platform/telnet_transport.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "door/platform/telnet_filter.h"
#include "tests/door/line_pairs.h"

namespace door::platform {
namespace {

using line_pairs::DoorReads;
using line_pairs::DoorSends;
using line_pairs::ReadExactly;
using line_pairs::WriteAll;

using namespace std::string_literals;

// Four three-byte commands, twelve bytes in all: WILL echo, WILL suppress-go-ahead, WILL binary,
// DO binary. The s suffix keeps the zero bytes; as a plain C string it would end after the eighth
// byte.
const std::string kGreeting = "\xFF\xFB\x01\xFF\xFB\x03\xFF\xFB\x00\xFF\xFD\x00"s;

// Takes numbers so that a zero byte is an ordinary element and no hex escape can swallow the
// letter after it.
std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

// Feeds the pieces one after another, as separate reads.
std::string Filtered(const std::vector<std::string>& pieces,
                     std::string* replies = nullptr) {
  // One filter serves all the pieces, so a 0xFF or CR that ends one piece still affects the start
  // of the next.
  TelnetFilter filter;
  std::string greeting, data, answers;
  // Greeting first puts the filter in the state of an opened line, where its own requests are
  // already out. The greeting is kept apart from the answers, so callers see only what the peer's
  // bytes provoked.
  filter.Greet(greeting);
  for (const std::string& piece : pieces) {
    filter.Receive({reinterpret_cast<const unsigned char*>(piece.data()),
                    piece.size()},
                   data, answers);
  }
  if (replies) *replies = answers;
  return data;
}

TEST(TelnetFilter, TakesCommandsOutAndMakesEnterOneCr) {
  // Some literals are split in two, as in "\xF1" "B", because B is a hex digit and would otherwise
  // become part of the escape.
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::string caller;
  } cases[] = {
      {"plain keys", {"PQ"}, "PQ"},
      {"NOP between keys", {"A\xFF\xF1" "B"}, "AB"},
      {"doubled 0xFF is one data byte", {"A\xFF\xFF" "B"}, "A\xFF" "B"},
      {"negotiation", {"\xFF\xFD\x01X\xFF\xFB\x03Y"}, "XY"},
      {"sub-negotiation", {"\xFF\xFA\x18\x00xterm\xFF\xF0Z"s}, "Z"},
      {"IAC split from its command", {"A\xFF", "\xFD", "\x03" "B"}, "AB"},
      {"sub-negotiation split", {"\xFF\xFA\x1F\x00"s, "\x50\x00\x18\xFF"s, "\xF0K"}, "K"},
      {"CR NUL", {Bytes({'1', 13, 0, '2'})}, "1\r2"},
      {"CR LF", {"1\r\n2"}, "1\r2"},
      {"lone LF", {"1\n2"}, "1\r2"},
      {"two lone LFs", {"\n\n"}, "\r\r"},
      {"CR and NUL in two reads", {"1\r", Bytes({0, '2'})}, "1\r2"},
      {"CR and LF in two reads", {"1\r", "\n2"}, "1\r2"},
      {"two CRs", {"\r\r"}, "\r\r"},
      {"CR before a key", {"\rx"}, "\rx"},
      {"NUL and eight-bit bytes", {Bytes({0, 0x80, 0xFE, 'a'})}, Bytes({0, 0x80, 0xFE, 'a'})},
      // The door agreed to no sub-negotiation: whatever one says, the keys
      // after it are keys (not a zlib stream, not a command).
      {"COMPRESS2 sub-negotiation", {"\xFF\xFA\x56\xFF\xF0" "AB"}, "AB"},
      {"COMPRESS2 cut short by a command", {"\xFF\xFA\x56\x01\xFF\xF1", "AB"}, "AB"},
      {"COMPRESS2 as data", {"\xFF\xFF\xFA\x56" "A"}, "\xFF\xFA\x56" "A"},
      {"NEW-ENVIRON cut short by a command", {"\xFF\xFA\x27\x01\xFF\xF1" "AB"}, "AB"},
  };
  for (const Case& c : cases) EXPECT_EQ(Filtered(c.pieces), c.caller) << c.what;
}

TEST(TelnetFilter, AnswersOnlyWhatNeedsAnAnswer) {
  // Each refusal mirrors the request: WILL echo (FB 01) gets DONT echo (FE 01), and DO window size
  // (FD 1F) gets WONT (FC 1F). Go-ahead suppression is the one offer here that is accepted, with
  // DO (FD 03).
  struct Case {
    const char* what;
    std::string peer;
    std::string replies;
  } cases[] = {
      // Agreeing to what the door asked for needs no answer.
      {"client agrees", "\xFF\xFD\x01\xFF\xFD\x03\xFF\xFD\x00\xFF\xFB\x00"s, ""},
      {"client offers to echo", "\xFF\xFB\x01", "\xFF\xFE\x01"},
      {"client asks for window size", "\xFF\xFD\x1F", "\xFF\xFC\x1F"},
      {"client offers terminal type", "\xFF\xFB\x18", "\xFF\xFE\x18"},
      {"client offers SGA", "\xFF\xFB\x03", "\xFF\xFD\x03"},
  };
  for (const Case& c : cases) {
    std::string replies;
    Filtered({c.peer}, &replies);
    EXPECT_EQ(replies, c.replies) << c.what;
  }
}

TEST(TelnetFilter, DoublesIacOnTheWayOut) {
  TelnetFilter filter;
  std::string wire;
  filter.Send("a\xFF" "b\r\n", wire);
  EXPECT_EQ(wire, "a\xFF\xFF" "b\r\n");
}

// A door's telnet line on one end of a loopback connection.
class TelnetLine : public ::testing::Test {
 protected:
  void Start(bool raw) {
    pair_ = line_pairs::TcpPair();
    ASSERT_GE(pair_.door, 0);
    line_ = std::make_unique<TelnetTransport>(pair_.door, raw);
    line_->Open(0, 0, 0);
    line_->SetCarrierWatch(1);
  }
  // Only the peer end is closed here; the door end was handed to the transport in Start.
  void TearDown() override {
    line_.reset();
    if (pair_.peer >= 0) close(pair_.peer);
  }
  void CloseCaller() {
    close(pair_.peer);
    // Marks the end as closed, so TearDown does not close the same number again after it may have
    // been given to another descriptor.
    pair_.peer = -1;
  }

  line_pairs::FdPair pair_;
  std::unique_ptr<TelnetTransport> line_;
};

TEST_F(TelnetLine, AsksForCharacterModeAndBinaryWhenOpened) {
  Start(false);
  EXPECT_EQ(ReadExactly(pair_.peer, kGreeting.size()), kGreeting);
  EXPECT_TRUE(line_->Remote());
  EXPECT_FALSE(line_->CarrierLost());
  // Close-on-exec keeps a program the door starts from inheriting the caller's connection.
  EXPECT_TRUE(fcntl(line_->InputFd(), F_GETFD) & FD_CLOEXEC);
}

TEST_F(TelnetLine, CallerBytesArriveWithoutCommandsEvenSplitAcrossReads) {
  Start(false);
  // The lone 0xFF must be held back: only "A" is data until the next write completes it as DO 3.
  WriteAll(pair_.peer, "A\xFF");
  EXPECT_EQ(DoorReads(*line_, 1), "A");
  WriteAll(pair_.peer, "\xFD\x03" "B\r");
  EXPECT_EQ(DoorReads(*line_, 2), "B\r");
  // The length is explicit because the text starts with a NUL. That NUL belongs to the CR already
  // delivered and vanishes; CR LF becomes one CR and the lone LF another, so six bytes arrive as
  // four.
  WriteAll(pair_.peer, std::string("\0C\r\nD\n", 6));
  EXPECT_EQ(DoorReads(*line_, 4), "C\rD\r");
  EXPECT_FALSE(line_->DataWaiting());
}

TEST_F(TelnetLine, DoorTextGoesOutWithIacDoubled) {
  Start(false);
  ReadExactly(pair_.peer, kGreeting.size());
  DoorSends(*line_, "\x1b[1;33m\xFE\xFF\xDB\r\n");
  // Only 0xFF is doubled; the neighbouring high bytes 0xFE and 0xDB go out once.
  std::string expected = "\x1b[1;33m\xFE\xFF\xFF\xDB\r\n";
  EXPECT_EQ(ReadExactly(pair_.peer, expected.size()), expected);
}

TEST_F(TelnetLine, AnswersTheClientsRequestsOnTheLine) {
  Start(false);
  ReadExactly(pair_.peer, kGreeting.size());
  WriteAll(pair_.peer, "\xFF\xFD\x1Fk");
  // The key follows the request in the stream, so once it has arrived the request has been through
  // the filter.
  EXPECT_EQ(DoorReads(*line_, 1), "k");
  EXPECT_EQ(ReadExactly(pair_.peer, 3), "\xFF\xFC\x1F");
}

TEST_F(TelnetLine, RawModePassesEveryByteUntouched) {
  Start(true);
  // These are bytes the filter would change: a DO echo command, CR NUL, CR LF and a lone LF.
  // Filtered, the ten would shrink to five.
  std::string bytes = Bytes({0xFF, 0xFD, 0x01, 13, 0, 13, 10, 10, 0x80, 'z'});
  WriteAll(pair_.peer, bytes);
  EXPECT_EQ(DoorReads(*line_, bytes.size()), bytes);
  DoorSends(*line_, bytes);
  // No greeting came before the text.
  EXPECT_EQ(ReadExactly(pair_.peer, bytes.size()), bytes);
}

TEST_F(TelnetLine, TheCallerClosingIsTheLostCarrier) {
  Start(false);
  WriteAll(pair_.peer, "bye");
  CloseCaller();
  EXPECT_TRUE(line_pairs::CarrierGoes(*line_));
  EXPECT_EQ(line_->InputFd(), -1) << "a closed line is not polled";
  DoorSends(*line_, "nobody reads this");  // neither blocks nor raises SIGPIPE
  EXPECT_TRUE(line_->CarrierLost());
}

TEST_F(TelnetLine, AResetConnectionIsTheLostCarrier) {
  Start(false);
  // Linger with a zero timeout makes close send a reset instead of an orderly end, so the door
  // meets a read error rather than end of file.
  linger hard{1, 0};
  setsockopt(pair_.peer, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  CloseCaller();
  EXPECT_TRUE(line_pairs::CarrierGoes(*line_));
}

TEST_F(TelnetLine, DroppingDtrShutsTheConnectionDown) {
  Start(false);
  // Input left unread matters here: closing a TCP socket that still holds some can send a reset,
  // and that may destroy text the caller has not read yet.
  WriteAll(pair_.peer, "typed ahead");
  line_->SendText("Hanging up");
  // Nothing pushes the text first, so dropping DTR has to send what is still gathered before it
  // shuts the connection down.
  line_->SetDtr(false);
  std::string got = ReadExactly(pair_.peer, kGreeting.size() + 10);
  EXPECT_EQ(got, kGreeting + "Hanging up") << "the last text is not lost";
  EXPECT_TRUE(line_pairs::ReadsEndOfFile(pair_.peer));
  EXPECT_TRUE(line_->CarrierLost());
  EXPECT_EQ(line_->InputFd(), -1);
  // Once dropped, the line stays gone; raising DTR, sending and closing must simply return.
  line_->SetDtr(true);
  line_->SendText("gone");
  line_->Close();
}

TEST_F(TelnetLine, SmallWritesGoOutAtOnceUntilTheBbsGetsItsSettingBack) {
  // Held back for the client's delayed acknowledgement, the rest of every
  // screen would come tens of milliseconds after its first piece.
  auto noDelay = [](int fd) {
    int value = -1;
    socklen_t size = sizeof value;
    getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &value, &size);
    return value;
  };
  pair_ = line_pairs::TcpPair();
  // The duplicate refers to the same socket, so it shows the option the transport sets and stays
  // usable after the transport has closed its own descriptor.
  int bbsCopy = dup(pair_.door);
  line_ = std::make_unique<TelnetTransport>(pair_.door, false);
  line_->Open(0, 0, 0);
  EXPECT_NE(noDelay(bbsCopy), 0);
  line_->Close();
  EXPECT_EQ(noDelay(bbsCopy), 0);
  close(bbsCopy);
}

TEST_F(TelnetLine, CloseLeavesTheConnectionToTheBbs) {
  Start(false);
  int bbsCopy = dup(pair_.door);
  // Close may give up only the door's descriptor. A shutdown would end the connection for the
  // duplicate too, and the write below would fail.
  line_->Close();
  EXPECT_FALSE(line_->CarrierLost());
  WriteAll(bbsCopy, "back at the BBS");
  EXPECT_EQ(ReadExactly(pair_.peer, kGreeting.size() + 15),
            kGreeting + "back at the BBS");
  close(bbsCopy);
}

TEST_F(TelnetLine, GarbageAndFloodsNeverHurt) {
  Start(false);
  // The fixed seed gives the same garbage on every run, so a failure can be repeated.
  std::mt19937 random(1987);
  for (int chunk = 0; chunk < 75; ++chunk) {
    std::string garbage(4096, '\0');
    for (char& c : garbage) c = static_cast<char>(random());
    WriteAll(pair_.peer, garbage);
    line_->DataWaiting();
  }
  // Discards input until 100 ms pass with nothing new, or until the line has no descriptor left to
  // poll.
  while (line_->DataWaiting() || line_->InputFd() >= 0) {
    line_->Flush();
    pollfd p{line_->InputFd(), POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) break;
  }
  EXPECT_FALSE(line_->CarrierLost());
  // The line still works: bytes after a closed sub-negotiation get through.
  WriteAll(pair_.peer, "\xFF\xF0\xFF\xF1ok");
  // Only the count is compared, because the garbage decides how these bytes are read. If it ended
  // in a lone 0xFF, the next 0xFF would complete a doubled pair, and 0xFF 0xF0 would arrive as
  // data ahead of "ok".
  EXPECT_EQ(DoorReads(*line_, 2).substr(0, 2).size(), 2u);
}

TEST(TelnetTransport, ABadHandleIsALostCarrier) {
  TelnetTransport line(-1, false);
  // Opening does not throw on a bad descriptor; the failure shows in the carrier state and the
  // failure text, and later calls must still be harmless.
  line.Open(0, 0, 0);
  EXPECT_TRUE(line.CarrierLost());
  EXPECT_FALSE(line.OpenFailure().empty());
  line.SendText("x");
  EXPECT_FALSE(line.DataWaiting());
}

}  // namespace
}  // namespace door::platform

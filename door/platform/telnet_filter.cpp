// The telnet filter: libtelnet's events turned into the caller's bytes and
// the door's answers.
#include "door/platform/telnet_filter.h"

#include <libtelnet.h>

#include <new>
#include <string>

namespace door::platform {
namespace {

// What the door agrees to: it echoes (the client must not), it does without
// go-aheads, and both sides send eight-bit bytes.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

// An option number no one uses, which libtelnet passes on without acting.
constexpr unsigned char kMeaninglessOption = 254;
// The most bytes of one sub-negotiation libtelnet keeps; the next byte ends
// it and is read as data.
constexpr std::size_t kSubNegotiationLimit = 16384;

// Restores the sink pointer when a call into libtelnet returns.
class SinkScope {
 public:
  SinkScope(std::string*& sink, std::string& target) : sink_(sink) {
    sink_ = &target;
  }
  ~SinkScope() { sink_ = nullptr; }

 private:
  std::string*& sink_;
};

}  // namespace

TelnetFilter::TelnetFilter()
    : telnet_(telnet_init(kOptions, &TelnetFilter::OnEvent, 0, this)) {
  if (!telnet_) throw std::bad_alloc();
}

TelnetFilter::~TelnetFilter() { telnet_free(telnet_); }

void TelnetFilter::Greet(std::string& wire) {
  SinkScope scope(wire_, wire);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
}

void TelnetFilter::Receive(std::span<const unsigned char> bytes,
                           std::string& data, std::string& replies) {
  SinkScope toDoor(data_, data);
  SinkScope toWire(wire_, replies);
  std::string scanned(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (char& c : scanned) {
    auto byte = static_cast<unsigned char>(c);
    ScanByte(byte);
    c = static_cast<char>(byte);
  }
  telnet_recv(telnet_, scanned.data(), scanned.size());
}

void TelnetFilter::ScanByte(unsigned char& byte) {
  switch (scan_) {
    case Scan::kData:
      if (byte == TELNET_IAC) scan_ = Scan::kCommand;
      break;
    case Scan::kCommand:
      ScanCommand(byte);
      break;
    case Scan::kNegotiation:
      scan_ = Scan::kData;
      break;
    case Scan::kSubOption:
      byte = kMeaninglessOption;
      subLength_ = 0;
      scan_ = Scan::kSub;
      break;
    case Scan::kSub:
      if (byte == TELNET_IAC) {
        scan_ = Scan::kSubIac;
      } else {
        ScanSubByte();
      }
      break;
    case Scan::kSubIac:
      if (byte == TELNET_SE) {
        scan_ = Scan::kData;
      } else if (byte == TELNET_IAC) {
        scan_ = Scan::kSub;
        ScanSubByte();
      } else {
        // libtelnet ends the sub-negotiation and reads the byte as a command.
        ScanCommand(byte);
      }
      break;
  }
}

void TelnetFilter::ScanCommand(unsigned char byte) {
  if (byte == TELNET_SB) {
    scan_ = Scan::kSubOption;
  } else if (byte >= TELNET_WILL && byte <= TELNET_DONT) {
    scan_ = Scan::kNegotiation;
  } else {
    scan_ = Scan::kData;
  }
}

// A byte libtelnet keeps in the sub-negotiation, or the one that overflows
// it and so ends it.
void TelnetFilter::ScanSubByte() {
  if (subLength_ == kSubNegotiationLimit) {
    scan_ = Scan::kData;
  } else {
    ++subLength_;
  }
}

void TelnetFilter::Send(std::string_view text, std::string& wire) {
  SinkScope scope(wire_, wire);
  telnet_send(telnet_, text.data(), text.size());
}

void TelnetFilter::OnEvent(telnet_t*, telnet_event_t* event, void* self) {
  auto& filter = *static_cast<TelnetFilter*>(self);
  switch (event->type) {
    case TELNET_EV_DATA:
      filter.TakeData({event->data.buffer, event->data.size});
      break;
    case TELNET_EV_SEND:
      if (filter.wire_) filter.wire_->append(event->data.buffer, event->data.size);
      break;
    default:
      // Commands, option changes, sub-negotiations and libtelnet's
      // complaints about malformed input change nothing for the door.
      break;
  }
}

// Enter as one CR: CR NUL and CR LF are one CR, and so is a lone LF from a
// client that sends LF for Enter. The state lasts across reads, so a pair
// split between two packets still counts once.
void TelnetFilter::TakeData(std::string_view bytes) {
  if (!data_) return;
  for (char byte : bytes) {
    bool follows = afterCr_;
    afterCr_ = false;
    if (follows && (byte == '\0' || byte == '\n')) continue;
    if (byte == '\n') {
      *data_ += '\r';
    } else {
      *data_ += byte;
      afterCr_ = byte == '\r';
    }
  }
}

}  // namespace door::platform

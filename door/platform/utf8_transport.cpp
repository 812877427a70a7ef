// The UTF-8 decorator: code page 437 to UTF-8 on the way out, back again on
// the way in.
#include "door/platform/utf8_transport.h"

#include "door/cp437.h"

namespace door::platform {
namespace {

bool KeptControl(unsigned char byte) {
  switch (byte) {
    case '\r': case '\n': case '\b': case '\a': case '\t': case '\f': case 0x1B:
      return true;
    default:
      return false;
  }
}

// The length of the UTF-8 character a lead byte opens, 0 for no lead byte.
std::size_t Utf8Length(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return 2;
  if (byte >= 0xE0 && byte <= 0xEF) return 3;
  if (byte >= 0xF0 && byte <= 0xF4) return 4;
  return 0;
}

char32_t DecodeUtf8(const std::string& bytes) {
  auto unit = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  char32_t cp = unit(0) & (0x7F >> bytes.size());
  for (std::size_t i = 1; i < bytes.size(); ++i) cp = (cp << 6) | (unit(i) & 0x3F);
  return cp;
}

// The code page 437 byte showing a character, '?' when it has none.
unsigned char Cp437Of(char32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  int byte = HighCp437ByteOf(cp);
  return byte != 0 ? static_cast<unsigned char>(byte) : '?';
}

}  // namespace

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (KeptControl(byte) || (byte >= 0x20 && byte < 0x7F)) {
      out += c;
    } else {
      AppendCp437Glyph(out, byte);
    }
  }
  return out;
}

Utf8Transport::Utf8Transport(std::unique_ptr<Transport> line)
    : line_(std::move(line)) {}

void Utf8Transport::Open(int commPort, int irq, int flowControl) {
  line_->Open(commPort, irq, flowControl);
}
void Utf8Transport::Close() { line_->Close(); }
void Utf8Transport::SetCarrierWatch(int mode) { line_->SetCarrierWatch(mode); }
bool Utf8Transport::CarrierLost() { return line_->CarrierLost(); }
void Utf8Transport::SetDtr(bool on) { line_->SetDtr(on); }
void Utf8Transport::WaitEnded() { line_->WaitEnded(); }
void Utf8Transport::Push() { line_->Push(); }
int Utf8Transport::InputFd() const { return line_->InputFd(); }
bool Utf8Transport::Remote() const { return line_->Remote(); }

void Utf8Transport::SendText(std::string_view bytes) {
  line_->SendText(Cp437ToUtf8(bytes));
}

void Utf8Transport::Flush() {
  line_->Flush();
  pending_.clear();
  keys_.clear();
}

bool Utf8Transport::DataWaiting() {
  Pull();
  return !keys_.empty();
}

int Utf8Transport::ReadByte() {
  Pull();
  if (keys_.empty()) return 0;
  int key = keys_.front();
  keys_.pop_front();
  return key;
}

// Takes bytes from the line only until one key is complete, so the line's
// ring (and its flow control) still holds everything not yet read.
void Utf8Transport::Pull() {
  while (keys_.empty() && line_->DataWaiting()) {
    Decode(static_cast<unsigned char>(line_->ReadByte()));
  }
}

void Utf8Transport::Decode(unsigned char byte) {
  if (!pending_.empty()) {
    if ((byte & 0xC0) == 0x80) {
      pending_ += static_cast<char>(byte);
      if (pending_.size() == needed_) {
        keys_.push_back(Cp437Of(DecodeUtf8(pending_)));
        pending_.clear();
      }
      return;
    }
    PassPending();  // not UTF-8 after all
  }
  if (std::size_t length = Utf8Length(byte)) {
    pending_ = static_cast<char>(byte);
    needed_ = length;
  } else {
    keys_.push_back(byte);
  }
}

void Utf8Transport::PassPending() {
  for (char c : pending_) keys_.push_back(static_cast<unsigned char>(c));
  pending_.clear();
}

}  // namespace door::platform

// The caller's terminal: code page 437 or UTF-8 out, keys and cursor
// position reports in.
#include "door/caller_terminal.h"

#include "door/cp437.h"

namespace door {
namespace {

constexpr unsigned char kEsc = 0x1B;

bool KeptControl(unsigned char byte) {
  switch (byte) {
    case '\r': case '\n': case '\b': case '\a': case '\t': case '\f': case kEsc:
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

void CallerTerminal::SetUtf8(bool on) {
  if (on == utf8_) return;
  PassPending();
  utf8_ = on;
}

std::vector<CursorReport> CallerTerminal::TakeReports() {
  Pull();
  std::vector<CursorReport> taken;
  taken.swap(reports_);
  return taken;
}

void CallerTerminal::Open(int commPort, int irq, int flowControl) {
  line_.Open(commPort, irq, flowControl);
}

void CallerTerminal::SendText(std::string_view bytes) {
  if (utf8_) {
    line_.SendText(Cp437ToUtf8(bytes));
  } else if (!drawsControlGlyphs_ && bytes.find('\x02') != std::string_view::npos) {
    std::string shown(bytes);
    for (char& c : shown) {
      if (c == '\x02') c = kFigureStandIn;
    }
    line_.SendText(shown);
  } else {
    line_.SendText(bytes);
  }
}

// Reports already on the line are still taken as reports; every key goes,
// a lone ESC too. A sequence begun stays, for its rest to come.
void CallerTerminal::Flush() {
  while (line_.DataWaiting()) Screen(static_cast<unsigned char>(line_.ReadByte()));
  if (held_.size() == 1) EndSequence();
  line_.Flush();
  pending_.clear();
  keys_.clear();
}

bool CallerTerminal::DataWaiting() {
  Pull();
  return !keys_.empty();
}

// A cursor key, which is no byte, reads as NUL.
int CallerTerminal::ReadByte() {
  Pull();
  if (keys_.empty()) return 0;
  int key = keys_.front();
  keys_.pop_front();
  return key < kExtendedKey ? key : 0;
}

std::string CallerTerminal::ReadKey() {
  Pull();
  if (keys_.empty()) return {};
  int key = keys_.front();
  keys_.pop_front();
  if (key < kExtendedKey) return std::string(1, static_cast<char>(key));
  return std::string{'\0', static_cast<char>(key - kExtendedKey)};
}

// Takes bytes from the line only until one key is complete, so the line's
// ring (and its flow control) still holds everything not yet read.
void CallerTerminal::Pull() {
  while (keys_.empty() && line_.DataWaiting()) {
    Screen(static_cast<unsigned char>(line_.ReadByte()));
  }
}

void CallerTerminal::Decode(unsigned char byte) {
  if (!utf8_) {
    keys_.push_back(byte);
    return;
  }
  if (!pending_.empty()) {
    if ((byte & 0xC0) == 0x80) {
      pending_ += static_cast<char>(byte);
      if (pending_.size() == needed_) {
        keys_.push_back(Cp437ByteOf(DecodeUtf8(pending_)));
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

void CallerTerminal::PassPending() {
  for (char c : pending_) keys_.push_back(static_cast<unsigned char>(c));
  pending_.clear();
}

}  // namespace door

// The caller's terminal: code page 437 or UTF-8 out, keys and cursor
// position reports in.
#include "door/caller_terminal.h"

#include "door/cp437.h"

namespace door {
namespace {

constexpr unsigned char kEsc = 0x1B;
// "ESC [ 9999 ; 9999 R" at most; anything longer is no report.
constexpr std::size_t kLongestReport = 12;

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

// True while `held` (from its ESC) can still grow into a report.
bool ReportSoFar(std::string_view held) {
  if (held.size() > kLongestReport) return false;
  if (held.size() >= 2 && held[1] != '[') return false;
  bool semicolon = false;
  for (std::size_t i = 2; i < held.size(); ++i) {
    char c = held[i];
    if (c == ';' && !semicolon && i > 2) {
      semicolon = true;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

// The report a whole "ESC [ row ; col" (without its R) names, or none.
bool ParseReport(std::string_view held, CursorReport& report) {
  std::size_t semicolon = held.find(';');
  if (held.size() < 5 || semicolon == std::string_view::npos || semicolon + 1 == held.size()) {
    return false;
  }
  int row = 0, col = 0;
  for (std::size_t i = 2; i < semicolon; ++i) row = row * 10 + (held[i] - '0');
  for (std::size_t i = semicolon + 1; i < held.size(); ++i) col = col * 10 + (held[i] - '0');
  report = {row, col};
  return true;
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
// a lone ESC too. A report begun stays, for its rest to come.
void CallerTerminal::Flush() {
  while (line_.DataWaiting()) Screen(static_cast<unsigned char>(line_.ReadByte()));
  if (heldReport_.size() == 1) heldReport_.clear();
  line_.Flush();
  pending_.clear();
  keys_.clear();
}

bool CallerTerminal::DataWaiting() {
  Pull();
  return !keys_.empty();
}

int CallerTerminal::ReadByte() {
  Pull();
  if (keys_.empty()) return 0;
  int key = keys_.front();
  keys_.pop_front();
  return key;
}

// Takes bytes from the line only until one key is complete, so the line's
// ring (and its flow control) still holds everything not yet read.
void CallerTerminal::Pull() {
  while (keys_.empty() && line_.DataWaiting()) {
    Screen(static_cast<unsigned char>(line_.ReadByte()));
  }
  // A terminal sends its report in one piece: an ESC with nothing after it
  // is the ESC key.
  if (heldReport_.size() == 1 && !line_.DataWaiting()) PassHeldReport();
}

void CallerTerminal::Screen(unsigned char byte) {
  if (heldReport_.empty()) {
    if (byte == kEsc && reportsAwaited_ > 0) {
      heldReport_.assign(1, static_cast<char>(byte));
    } else {
      Decode(byte);
    }
    return;
  }
  CursorReport report;
  if (byte == 'R' && ParseReport(heldReport_, report)) {
    reports_.push_back(report);
    --reportsAwaited_;
    heldReport_.clear();
    return;
  }
  heldReport_ += static_cast<char>(byte);
  if (!ReportSoFar(heldReport_)) PassHeldReport();
}

void CallerTerminal::PassHeldReport() {
  std::string held;
  held.swap(heldReport_);
  // A new ESC inside may begin the report itself.
  for (std::size_t i = 0; i < held.size(); ++i) {
    auto byte = static_cast<unsigned char>(held[i]);
    if (i > 0 && byte == kEsc && reportsAwaited_ > 0) {
      for (std::size_t k = i; k < held.size(); ++k) Screen(static_cast<unsigned char>(held[k]));
      return;
    }
    Decode(byte);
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

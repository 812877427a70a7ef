// The caller's escape sequences: cursor keys become the door's cursor
// keys, cursor position reports go to the probe, everything else that
// begins with ESC is dropped whole. The bytes of one sequence may come in
// several reads; the time pushed in with Advance tells a lone ESC from
// the start of a sequence whose rest is still on its way.
#include "door/caller_terminal.h"

namespace door {
namespace {

constexpr unsigned char kEsc = 0x1B;
// Row and column of a report have at most this many digits.
constexpr std::size_t kLongestReportNumber = 4;

constexpr bool IsFinal(unsigned char b) { return b >= 0x40 && b <= 0x7E; }
constexpr bool IsParameter(unsigned char b) { return b >= 0x20 && b <= 0x3F; }

int CursorScan(unsigned char final) {
  switch (final) {
    case 'A': return scan::kUp;
    case 'B': return scan::kDown;
    case 'C': return scan::kRight;
    case 'D': return scan::kLeft;
    default: return 0;
  }
}

// True when `params` holds only digits and separators, as a key's
// modifiers and a report's numbers do.
bool PlainNumbers(std::string_view params) {
  for (char c : params) {
    if (c != ';' && (c < '0' || c > '9')) return false;
  }
  return true;
}

// "row;col", each of one to four digits and not 0.
bool ParseReport(std::string_view params, CursorReport& report) {
  const std::size_t semicolon = params.find(';');
  if (semicolon == std::string_view::npos || !PlainNumbers(params)) return false;
  const std::string_view row = params.substr(0, semicolon);
  const std::string_view col = params.substr(semicolon + 1);
  auto number = [](std::string_view digits, int& value) {
    if (digits.empty() || digits.size() > kLongestReportNumber) return false;
    if (digits.find(';') != std::string_view::npos) return false;
    value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return value > 0;
  };
  return number(row, report.row) && number(col, report.col);
}

}  // namespace

// A byte may have been read at a moment the terminal was not told (a
// flush, the probe's wait): its window starts at the next time told, so it
// is never shorter than kEscapeWindowNs.
void CallerTerminal::Advance(int64_t nowNs) {
  nowNs_ = nowNs;
  if (windowFromNextAdvance_) {
    windowFromNextAdvance_ = false;
    deadlineNs_ = nowNs + kEscapeWindowNs;
    return;
  }
  if (deadlineNs_ == kNoDeadline || nowNs < deadlineNs_) return;
  // Nothing followed in time: ESC alone is the ESC key, a sequence cut off
  // part way is dropped.
  if (held_.size() == 1) keys_.push_back(kEsc);
  EndSequence();
}

void CallerTerminal::EndSequence() {
  held_.clear();
  overlong_ = false;
  deadlineNs_ = kNoDeadline;
  windowFromNextAdvance_ = false;
}

void CallerTerminal::StartWindow() {
  windowFromNextAdvance_ = true;
  deadlineNs_ = nowNs_;
}

void CallerTerminal::Screen(unsigned char byte) {
  if (held_.empty()) {
    if (byte == kEsc) {
      held_.assign(1, static_cast<char>(kEsc));
      StartWindow();
    } else {
      Decode(byte);
    }
    return;
  }
  SequenceByte(byte);
}

void CallerTerminal::SequenceByte(unsigned char byte) {
  StartWindow();
  if (held_.size() == 1) {
    if (byte == '[' || byte == 'O') {
      held_ += static_cast<char>(byte);
    } else if (int s = CursorScan(byte)) {
      // A VT52 terminal's cursor key.
      keys_.push_back(kExtendedKey + s);
      EndSequence();
    } else {
      // ESC and a key: the ESC key, then the key afresh.
      keys_.push_back(kEsc);
      EndSequence();
      Screen(byte);
    }
    return;
  }
  const bool csi = held_[1] == '[';
  if (csi && held_.size() == 2 && byte == '[') {
    // The Linux console's F1..F5: ESC "[" "[" and one letter.
    held_ += static_cast<char>(byte);
    return;
  }
  if (held_.size() == 3 && held_[2] == '[' && csi) {
    EndSequence();
    if (!IsFinal(byte)) Screen(byte);
    return;
  }
  if (IsParameter(byte) && (csi || (byte >= '0' && byte <= '9') || byte == ';')) {
    if (held_.size() - 2 < kLongestSequence) {
      held_ += static_cast<char>(byte);
    } else {
      overlong_ = true;
    }
  } else if (IsFinal(byte)) {
    FinishSequence(byte);
  } else {
    // A control or non-ASCII byte ends what was no sequence after all; the
    // byte itself is a key.
    EndSequence();
    Screen(byte);
  }
}

void CallerTerminal::FinishSequence(unsigned char final) {
  const bool csi = held_[1] == '[';
  const std::string params = held_.substr(2);
  const bool overlong = overlong_;
  EndSequence();
  if (overlong) return;
  CursorReport report;
  if (final == 'R' && params.find(';') != std::string::npos) {
    if (ParseReport(params, report) && reportsAwaited_ > 0) {
      reports_.push_back(report);
      --reportsAwaited_;
    }
    return;
  }
  if (!PlainNumbers(params)) return;
  if (int s = CursorScan(final)) {
    keys_.push_back(kExtendedKey + s);
  } else if (!csi && final >= 'p' && final <= 'y') {
    // The number pad of a terminal left in its application mode.
    keys_.push_back('0' + (final - 'p'));
  } else if (!csi && final == 'M') {
    keys_.push_back('\r');  // its ENTER
  }
}

}  // namespace door

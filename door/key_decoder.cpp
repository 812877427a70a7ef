// The sysop terminal's key decoder: ordinary bytes, Alt keys sent as ESC
// plus a key, cursor and function keys sent as CSI ("ESC [") and SS3
// ("ESC O") sequences, and UTF-8 characters that code page 437 can show.
#include "door/key_decoder.h"

#include "door/cp437.h"

namespace door {
namespace {

constexpr unsigned char kEsc = 27;

// The PC scan code of a key typed with Alt held, 0 for keys the door has
// no use for. The letters follow the rows of the PC keyboard.
constexpr int AltScanCode(unsigned char byte) {
  constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr int kFirstScan[] = {16, 30, 44};
  unsigned char lower = byte >= 'A' && byte <= 'Z' ? byte + 32 : byte;
  for (int r = 0; r < 3; ++r) {
    size_t at = kRows[r].find(static_cast<char>(lower));
    if (at != std::string_view::npos) return kFirstScan[r] + static_cast<int>(at);
  }
  if (byte >= '1' && byte <= '9') return 120 + (byte - '1');
  if (byte == '0') return 129;
  if (byte == '-') return scan::kAltMinus;
  if (byte == '=') return scan::kAltEquals;
  return 0;
}

static_assert(AltScanCode('x') == scan::kAltX && AltScanCode('R') == scan::kAltR);
static_assert(AltScanCode('j') == scan::kAltJ && AltScanCode('m') == 50);

// The key of a "CSI n ~" sequence: the editing keys and F1..F10.
int TildeKeyScan(int n) {
  switch (n) {
    case 1: case 7: return scan::kHome;
    case 2: return scan::kIns;
    case 3: return scan::kDel;
    case 4: case 8: return scan::kEnd;
    case 5: return scan::kPgUp;
    case 6: return scan::kPgDn;
    default: break;
  }
  if (n >= 11 && n <= 15) return scan::kF1 + (n - 11);
  if (n >= 17 && n <= 21) return scan::kF1 + 5 + (n - 17);
  return 0;
}

// The key of a sequence ending in a letter (CSI or SS3 form); modifier
// parameters do not change it.
int LetterKeyScan(unsigned char final) {
  switch (final) {
    case 'A': return scan::kUp;
    case 'B': return scan::kDown;
    case 'C': return scan::kRight;
    case 'D': return scan::kLeft;
    case 'H': return scan::kHome;
    case 'F': return scan::kEnd;
    case 'P': case 'Q': case 'R': case 'S': return scan::kF1 + (final - 'P');
    default: return 0;
  }
}

constexpr bool IsFinal(unsigned char b) { return b >= 0x40 && b <= 0x7E; }
constexpr bool IsParameter(unsigned char b) { return b >= 0x20 && b <= 0x3F; }

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, int64_t nowNs) {
  Advance(nowNs);
  for (char c : bytes) Byte(static_cast<unsigned char>(c), nowNs);
}

void KeyDecoder::Advance(int64_t nowNs) {
  if (deadlineNs_ == kNoDeadline || nowNs < deadlineNs_) return;
  // Nothing followed in time: ESC alone is the ESC key, ESC "[" and ESC "O"
  // were Alt keys, and a sequence cut off part way is dropped.
  if (state_ == State::kEscape) EmitChar(kEsc);
  if (state_ == State::kCsi && csiLength_ == 0) EmitAlt('[');
  if (state_ == State::kSs3 && csiLength_ == 0) EmitAlt('O');
  state_ = State::kGround;
  deadlineNs_ = kNoDeadline;
}

int64_t KeyDecoder::DeadlineNs() const { return deadlineNs_; }

const LocalKey* KeyDecoder::Peek() const {
  return keys_.empty() ? nullptr : &keys_.front();
}

void KeyDecoder::Pop() {
  if (!keys_.empty()) keys_.pop_front();
}

void KeyDecoder::Byte(unsigned char byte, int64_t nowNs) {
  switch (state_) {
    case State::kGround: GroundByte(byte, nowNs); break;
    case State::kEscape: EscapeByte(byte, nowNs); break;
    case State::kCsi: CsiByte(byte, nowNs); break;
    case State::kCsiSkip: CsiSkipByte(byte, nowNs); break;
    case State::kSs3: Ss3Byte(byte, nowNs); break;
    case State::kLinuxFn: LinuxFnByte(byte, nowNs); break;
    case State::kUtf8: Utf8Byte(byte, nowNs); break;
  }
}

void KeyDecoder::GroundByte(unsigned char byte, int64_t nowNs) {
  state_ = State::kGround;
  deadlineNs_ = kNoDeadline;
  if (byte == kEsc) {
    StartEscape(nowNs);
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    state_ = State::kUtf8;
    utf8Left_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    utf8Min_ = utf8Left_ == 1 ? 0x80 : utf8Left_ == 2 ? 0x800 : 0x10000;
    utf8Value_ = byte & (0x3F >> utf8Left_);
  } else if (byte >= 0x80 || byte == 0) {
    // A stray UTF-8 byte, or NUL, which no key of the door's sends.
  } else if (byte == 0x7F) {
    EmitChar(8);
  } else if (byte == '\n') {
    EmitChar('\r');
  } else {
    EmitChar(byte);
  }
}

void KeyDecoder::StartEscape(int64_t nowNs) {
  state_ = State::kEscape;
  csiLength_ = 0;
  deadlineNs_ = nowNs + kEscapeWindowNs;
}

void KeyDecoder::Abandon(unsigned char byte, int64_t nowNs) {
  state_ = State::kGround;
  GroundByte(byte, nowNs);
}

void KeyDecoder::EscapeByte(unsigned char byte, int64_t nowNs) {
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::kCsi : State::kSs3;
    deadlineNs_ = nowNs + kEscapeWindowNs;
  } else if (byte == kEsc) {
    EmitChar(kEsc);
    StartEscape(nowNs);
  } else if (byte >= 0x20 && byte < 0x7F) {
    EmitAlt(byte);
    state_ = State::kGround;
    deadlineNs_ = kNoDeadline;
  } else {
    // ESC and a control or non-ASCII byte: two keys, not an Alt key.
    EmitChar(kEsc);
    Abandon(byte, nowNs);
  }
}

void KeyDecoder::CsiByte(unsigned char byte, int64_t nowNs) {
  if (csiLength_ == 0 && byte == '[') {
    state_ = State::kLinuxFn;
    deadlineNs_ = nowNs + kEscapeWindowNs;
  } else if (IsParameter(byte)) {
    if (csiLength_ == csi_.size()) {
      state_ = State::kCsiSkip;
    } else {
      csi_[csiLength_++] = static_cast<char>(byte);
    }
    deadlineNs_ = nowNs + kEscapeWindowNs;
  } else if (IsFinal(byte)) {
    FinishCsi(byte);
    state_ = State::kGround;
    deadlineNs_ = kNoDeadline;
  } else {
    Abandon(byte, nowNs);
  }
}

void KeyDecoder::CsiSkipByte(unsigned char byte, int64_t nowNs) {
  if (IsParameter(byte)) {
    deadlineNs_ = nowNs + kEscapeWindowNs;
  } else if (IsFinal(byte)) {
    state_ = State::kGround;
    deadlineNs_ = kNoDeadline;
  } else {
    Abandon(byte, nowNs);
  }
}

void KeyDecoder::Ss3Byte(unsigned char byte, int64_t nowNs) {
  // Some terminals put a modifier between "O" and the letter: ESC O 5 A.
  if ((byte >= '0' && byte <= '9') || byte == ';') {
    if (csiLength_ == csi_.size()) {
      state_ = State::kCsiSkip;
    } else {
      csi_[csiLength_++] = static_cast<char>(byte);
    }
    deadlineNs_ = nowNs + kEscapeWindowNs;
  } else if (IsFinal(byte)) {
    if (int s = LetterKeyScan(byte)) EmitExtended(s);
    state_ = State::kGround;
    deadlineNs_ = kNoDeadline;
  } else {
    Abandon(byte, nowNs);
  }
}

void KeyDecoder::LinuxFnByte(unsigned char byte, int64_t nowNs) {
  if (byte >= 'A' && byte <= 'E') {
    EmitExtended(scan::kF1 + (byte - 'A'));
  } else if (!IsFinal(byte)) {
    Abandon(byte, nowNs);
    return;
  }
  state_ = State::kGround;
  deadlineNs_ = kNoDeadline;
}

void KeyDecoder::Utf8Byte(unsigned char byte, int64_t nowNs) {
  if ((byte & 0xC0) != 0x80) {
    Abandon(byte, nowNs);
    return;
  }
  utf8Value_ = (utf8Value_ << 6) | (byte & 0x3F);
  if (--utf8Left_ > 0) return;
  state_ = State::kGround;
  bool wellFormed = utf8Value_ >= utf8Min_ && utf8Value_ <= 0x10FFFF &&
                    !(utf8Value_ >= 0xD800 && utf8Value_ <= 0xDFFF);
  if (!wellFormed) return;
  if (int b = HighCp437ByteOf(utf8Value_)) EmitChar(b);
}

void KeyDecoder::FinishCsi(unsigned char final) {
  // Keys send only digits and separators; private markers (mouse, focus
  // and other reports) and intermediates mean a sequence that is no key.
  int first = 0;
  bool inFirst = true;
  for (size_t i = 0; i < csiLength_; ++i) {
    char c = csi_[i];
    if (c == ';' || c == ':') {
      inFirst = false;
    } else if (c >= '0' && c <= '9') {
      if (inFirst && first < 1000) first = first * 10 + (c - '0');
    } else {
      return;
    }
  }
  int s = final == '~' ? TildeKeyScan(first) : LetterKeyScan(final);
  if (s != 0) EmitExtended(s);
}

void KeyDecoder::Emit(LocalKey key) {
  if (keys_.size() < kMaxKeys) keys_.push_back(key);
}

void KeyDecoder::EmitChar(int code) { Emit(LocalKey{code, 0, false}); }

void KeyDecoder::EmitExtended(int scan) { Emit(LocalKey{0, scan, false}); }

void KeyDecoder::EmitAlt(unsigned char byte) {
  // An Alt key comes as the PC keyboard gives it: no character, the scan
  // code. A key without a scan code of its own keeps its character.
  int s = AltScanCode(byte);
  Emit(LocalKey{s != 0 ? 0 : byte, s, true});
}

}  // namespace door

// Writing and reading the line format of packets and LEAGUE.DAT.
#include "interbbs/standings_text.h"

#include <time.h>

#include <cstdio>

#include "records/crc32.h"
#include "interbbs/interbbs_config.h"

namespace interbbs {

namespace {

// Supplies the strict "key: value" text format: numbers and UTC times with one accepted spelling
// each, club lines, the closing CRC line, and the reader that takes it all apart. LineReader
// checks the CRC over the whole body before it gives out a line. After that the first refusal
// sticks and each later take returns nothing, so a caller can take a run of lines and test once,
// with AtEnd. Values come back as views into the caller's bytes, which must outlive them.
constexpr std::string_view kCrcKey = "crc32: ";

std::optional<int64_t> ParseNumber(std::string_view text, int64_t low, int64_t high) {
  // One way to write each number, as std::to_string writes it: an optional
  // '-', then digits without leading zeros, no "-0". Read by hand: every
  // figure of every club line of a receive comes through here.
  const bool minus = !text.empty() && text[0] == '-';
  const std::string_view digits = minus ? text.substr(1) : text;
  // "0" passes, while "007", "-0", a lone "-" and an empty text do not. Nineteen digits are as
  // many as INT64_MAX has.
  if (digits.empty() || digits.size() > 19 || (digits[0] == '0' && (digits.size() > 1 || minus))) {
    return std::nullopt;
  }
  uint64_t magnitude = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');  // 19 digits never wrap
  }
  // The negative side reaches one further: -9223372036854775808 passes, and the same digits
  // without the minus do not.
  if (magnitude > (minus ? uint64_t{1} << 63 : uint64_t{INT64_MAX})) return std::nullopt;
  // The negation is done unsigned because 2^63 has no positive int64_t to negate; 0 - 2^63 wraps
  // to the bit pattern of INT64_MIN.
  const int64_t value = minus ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::string CrcText(uint32_t crc) {
  // Eight digits and the closing NUL. The zero padding matters, as the reader wants exactly eight:
  // 0xab is written "000000ab".
  char text[9];
  std::snprintf(text, sizeof text, "%08x", crc);
  return text;
}

}  // namespace

float ClubStanding::Average() const {
  // 85 hits in 310 at-bats give about 0.274.
  if (hits <= 0 || atBats == 0) return 0.0f;
  return static_cast<float>(hits) / static_cast<float>(atBats);
}

std::string IsoTime(int64_t unixSeconds) {
  time_t t = static_cast<time_t>(unixSeconds);
  tm parts{};
  // Reads the time as UTC whatever the local zone, which makes it the counterpart of timegm in
  // ParseIsoTime.
  gmtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// Cutting at 10 characters relies on a year of four digits.
std::string IsoDate(int64_t unixSeconds) { return IsoTime(unixSeconds).substr(0, 10); }

std::optional<int64_t> ParseIsoTime(std::string_view text) {
  // Exactly YYYY-MM-DDTHH:MM:SSZ.
  if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
      text[13] != ':' || text[16] != ':' || text[19] != 'Z') {
    return std::nullopt;
  }
  auto part = [&](size_t at, size_t len) {
    int64_t value = 0;
    for (char c : text.substr(at, len)) {
      // Testing each character keeps out signs and blanks, which a library number parser might let
      // through.
      if (c < '0' || c > '9') return std::optional<int64_t>();
      value = value * 10 + (c - '0');
    }
    return std::optional<int64_t>(value);
  };
  auto year = part(0, 4), month = part(5, 2), day = part(8, 2);
  auto hour = part(11, 2), minute = part(14, 2), second = part(17, 2);
  if (!year || !month || !day || !hour || !minute || !second || *year < 1970) return std::nullopt;
  tm parts{};
  // tm counts years from 1900 and months from 0, so 2026-12 becomes 126 and 11.
  parts.tm_year = static_cast<int>(*year - 1900);
  parts.tm_mon = static_cast<int>(*month - 1);
  parts.tm_mday = static_cast<int>(*day);
  parts.tm_hour = static_cast<int>(*hour);
  parts.tm_min = static_cast<int>(*minute);
  parts.tm_sec = static_cast<int>(*second);
  // timegm carries a field that is out of range into the next one instead of failing: 2026-02-30
  // comes out as 2026-03-02, whose text then differs from the input. A second of 60 is refused the
  // same way.
  const auto seconds = static_cast<int64_t>(timegm(&parts));
  // A day or hour that does not exist (February 30th, 24:00) is no time.
  if (IsoTime(seconds) != text) return std::nullopt;
  return seconds;
}

std::string ClubLine(const ClubStanding& c) {
  std::string line = "club:";
  // The figures carry no names, so this order must be the one TakeClub reads. The owner goes last
  // because it may contain blanks.
  for (int32_t n : {c.wins, c.losses, c.atBats, c.hits, c.doubles, c.homeRuns, c.runs}) {
    line += ' ' + std::to_string(n);
  }
  return line + ' ' + c.owner + '\n';
}

std::string WithCrc(std::string body) {
  // Taken before the key is appended, so the CRC covers the body alone. The body must already end
  // in LF, or the CRC would not start a line of its own.
  uint32_t crc = records::Crc32(body);
  body += kCrcKey;
  body += CrcText(crc);
  body += '\n';
  return body;
}

LineReader::LineReader(std::string_view bytes) {
  // The CRC line is the last line, ended by its LF.
  if (bytes.empty() || bytes.back() != '\n') {
    refusal_ = "cut short (no CRC line at the end)";
    return;
  }
  // The search starts before the final LF to find where the last line begins. For a lone LF the
  // subtraction wraps to npos, start becomes 1 and `last` is empty, so the text is refused as cut
  // short.
  size_t start = bytes.rfind('\n', bytes.size() - 2);
  start = start == std::string_view::npos ? 0 : start + 1;
  std::string_view last = bytes.substr(start, bytes.size() - 1 - start);
  if (last.substr(0, kCrcKey.size()) != kCrcKey || last.size() != kCrcKey.size() + 8) {
    refusal_ = "cut short (no CRC line at the end)";
    return;
  }
  std::string_view body = bytes.substr(0, start);
  // Compared as text, so upper-case digits count as a mismatch.
  if (last.substr(kCrcKey.size()) != CrcText(records::Crc32(body))) {
    refusal_ = "CRC mismatch: the file was changed or damaged on the way";
    return;
  }
  // Set only once the CRC matches. The body is empty or ends in LF, which NextLine depends on when
  // it steps past the line end.
  rest_ = body;
}

std::optional<std::string_view> LineReader::NextLine() {
  if (rest_.empty()) return std::nullopt;
  size_t end = rest_.find('\n');  // every body line ends in LF
  std::string_view line = rest_.substr(0, end);
  rest_.remove_prefix(end + 1);
  // Counts the lines taken, so a refusal names the line just read, counted from 1.
  ++line_;
  return line;
}

void LineReader::Refuse(const std::string& what) {
  // Only the first refusal is kept, as it is the one nearest the cause.
  if (refusal_.empty()) refusal_ = "line " + std::to_string(line_) + ": " + what;
}

bool LineReader::TakeFixed(std::string_view text) {
  if (!ok()) return false;
  std::optional<std::string_view> line = NextLine();
  // An empty optional never equals a text, so a missing line is refused here as well.
  if (line == text) return true;
  Refuse("'" + std::string(text) + "' expected");
  return false;
}

std::optional<std::string_view> LineReader::Take(std::string_view key) {
  if (!ok()) return std::nullopt;
  std::optional<std::string_view> line = NextLine();
  if (!line) {
    ++line_;
    Refuse("'" + std::string(key) + "' is missing");
    return std::nullopt;
  }
  // An empty value is allowed: "board: " gives an empty view. Callers that need content must test
  // for it themselves.
  if (line->size() < key.size() + 2 || line->substr(0, key.size()) != key ||
      line->substr(key.size(), 2) != ": ") {
    Refuse("'" + std::string(key) + ": ' expected");
    return std::nullopt;
  }
  return line->substr(key.size() + 2);
}

bool LineReader::PeekKey(std::string_view key) const {
  // Takes nothing and leaves no refusal. After an earlier refusal it is false, so an optional line
  // then looks absent.
  return ok() && rest_.size() > key.size() + 1 && rest_.substr(0, key.size()) == key &&
         rest_.substr(key.size(), 2) == ": ";
}

std::optional<int64_t> LineReader::TakeNumber(std::string_view key, int64_t low, int64_t high) {
  std::optional<std::string_view> value = Take(key);
  if (!value) return std::nullopt;
  std::optional<int64_t> number = ParseNumber(*value, low, high);
  if (!number) {
    Refuse("'" + std::string(*value) + "' is no " + std::string(key) + " from " +
           std::to_string(low) + " to " + std::to_string(high));
  }
  return number;
}

std::optional<ClubStanding> LineReader::TakeClub() {
  std::optional<std::string_view> value = Take("club");
  if (!value) return std::nullopt;
  ClubStanding club;
  for (int32_t* field : {&club.wins, &club.losses, &club.atBats, &club.hits, &club.doubles,
                         &club.homeRuns, &club.runs}) {
    // Each figure ends at one blank and is then cut off the front. Two blanks in a row make an
    // empty figure, which is refused; after seven figures the rest, inner blanks included, is the
    // owner.
    size_t blank = value->find(' ');
    // The figures are the record files' 16-bit counts.
    std::optional<int64_t> n = blank == std::string_view::npos
                                   ? std::nullopt
                                   : ParseNumber(value->substr(0, blank), -32768, 32767);
    if (!n) {
      Refuse("a club line needs seven figures from -32768 to 32767, then the owner");
      return std::nullopt;
    }
    *field = static_cast<int32_t>(*n);
    value->remove_prefix(blank + 1);
  }
  if (value->empty()) {
    Refuse("a club line without its owner");
    return std::nullopt;
  }
  if (value->size() > kMaxOwnerName) {
    Refuse("the owner name is longer than " + std::to_string(kMaxOwnerName) + " bytes");
    return std::nullopt;
  }
  if (!PrintableName(*value)) {
    Refuse("a control byte in the owner name");
    return std::nullopt;
  }
  club.owner = std::string(*value);
  return club;
}

bool LineReader::AtEnd() {
  if (!ok()) return false;
  // A line found here has been counted by NextLine, so the refusal names the first surplus line.
  if (NextLine()) {
    Refuse("more lines than the file announces");
    return false;
  }
  return true;
}

std::optional<FtnAddress> TakeAddress(LineReader& reader, std::string_view key) {
  std::optional<std::string_view> value = reader.Take(key);
  if (!value) return std::nullopt;
  std::optional<FtnAddress> address = ParseFtnAddress(*value);
  if (!address) reader.Refuse("'" + std::string(*value) + "' is no zone:net/node address");
  return address;
}

std::optional<Signature> TakeSignature(LineReader& reader) {
  std::optional<std::string_view> line = reader.Take("signature");
  // Only the form is checked here; whether the signature fits the text is a separate step with a
  // key.
  std::optional<Signature> signature = line ? ParseSignature(*line) : std::nullopt;
  if (line && !signature) reader.Refuse("the signature is no 88 characters of base64");
  return signature;
}

size_t SignedLength(std::string_view bytes) {
  // Needs a text that ends in a signature line and a CRC line. With 100 signed bytes, the 100-byte
  // signature line and the 16-byte CRC line make 216: the first search finds the LF at 199, so the
  // CRC line starts at 200, and the second finds the LF at 99 and gives 100.
  const size_t crcLine = bytes.rfind('\n', bytes.size() - 2) + 1;
  return bytes.rfind('\n', crcLine - 2) + 1;
}

}  // namespace interbbs

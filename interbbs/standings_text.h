// The text both standings packets and LEAGUE.DAT are written in: "key:
// value" lines in a fixed order, one "club:" line per club, and a last
// line "crc32: " with the CRC-32 of every byte before it in eight lower-case
// hex digits. Line ends are LF. A file that lacks its CRC line was cut
// short; one whose CRC differs was changed on the way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interbbs/ftn_address.h"
#include "interbbs/league_key.h"

namespace interbbs {

// The longest owner name in a club line: USER.LST's 25 bytes.
inline constexpr size_t kMaxOwnerName = 25;

// One club's standing as the league across boards keeps it.
struct ClubStanding {
  std::string owner;  // 1 to 25 printable bytes
  int32_t wins = 0;
  int32_t losses = 0;
  int32_t atBats = 0;
  int32_t hits = 0;
  int32_t doubles = 0;
  int32_t homeRuns = 0;
  int32_t runs = 0;  // runs batted in

  // hits / atBats, 0 without hits or at-bats, as League leaders takes it.
  float Average() const;
  bool operator==(const ClubStanding&) const = default;
};

// 2026-12-24T05:40:00Z for a time in seconds since 1970 (UTC).
std::string IsoTime(int64_t unixSeconds);
std::optional<int64_t> ParseIsoTime(std::string_view text);
// The 2026-12-24 part.
std::string IsoDate(int64_t unixSeconds);

// "club: 12 3 310 85 14 6 40 Joe Caller\n": wins, losses, at-bats, hits,
// doubles, home runs, runs batted in, then the owner to the line's end.
std::string ClubLine(const ClubStanding& club);

// `body` followed by its CRC line.
std::string WithCrc(std::string body);

// True when `bytes` opens with the line `first` and its LF: how each kind of
// file is told from the others before it is read.
inline bool OpensWithLine(std::string_view bytes, std::string_view first) {
  return bytes.size() > first.size() && bytes.starts_with(first) && bytes[first.size()] == '\n';
}

// Reads a file written with WithCrc line by line.
class LineReader {
 public:
  // Checks the CRC line first: `refusal` says what is wrong when the text
  // lacks it ("cut short") or it does not match ("CRC mismatch").
  explicit LineReader(std::string_view bytes);
  bool ok() const { return refusal_.empty(); }
  const std::string& refusal() const { return refusal_; }

  // The next line, which must be `text`.
  bool TakeFixed(std::string_view text);
  // The value of the next line, which must be "key: value"; nullopt (and a
  // refusal naming the line) otherwise.
  std::optional<std::string_view> Take(std::string_view key);
  // True when the next line is "key: ..." (for a line that may be left out).
  bool PeekKey(std::string_view key) const;
  // The next line as a number of the key within [low, high].
  std::optional<int64_t> TakeNumber(std::string_view key, int64_t low, int64_t high);
  // The next line as a club line.
  std::optional<ClubStanding> TakeClub();
  // True when every line has been taken; else a refusal.
  bool AtEnd();
  // Sets the refusal (when none is set yet) to "line N: what".
  void Refuse(const std::string& what);

 private:
  std::optional<std::string_view> NextLine();

  std::string_view rest_;
  int line_ = 0;
  std::string refusal_;
};

// The next line as "key: zone:net/node"; nullopt, with a refusal, when it is
// not.
std::optional<FtnAddress> TakeAddress(LineReader& reader, std::string_view key);

// The next line as "signature: BASE64"; nullopt, with a refusal, when it is
// not one.
std::optional<Signature> TakeSignature(LineReader& reader);

// How many bytes of a signed text its signature covers: every line before
// the signature line, which stands just before the CRC line.
size_t SignedLength(std::string_view bytes);

}  // namespace interbbs

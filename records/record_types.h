// The record types of the club data files, byte for byte as they lie on
// disk: BatterRecord (TEAMS.DAT, BOTNINE.DAT), PitcherRecord (PITCHERS.DAT)
// and UserRecord (USER.LST). Integers are little-endian, reals are 4-byte
// IEEE singles, texts are fixed fields padded with blanks. Encode and Decode
// are the only code in the program that sees the raw bytes; both programs,
// ballgame and botnine, share these types.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace records {

// The data files, always in the game directory and in upper case.
inline constexpr const char* kTeamsFile = "TEAMS.DAT";
inline constexpr const char* kPitchersFile = "PITCHERS.DAT";
inline constexpr const char* kUserFile = "USER.LST";
inline constexpr const char* kBotnineFile = "BOTNINE.DAT";

// A text field of N bytes as stored: blank-padded, no terminator. The raw
// bytes are kept as they are, so a record read past the end of a file keeps
// its zero bytes.
template <size_t N>
struct FixedText {
  std::array<char, N> bytes{};

  // Stores `text`, cut to N bytes or padded with blanks.
  void Set(std::string_view text) {
    bytes.fill(' ');
    text.copy(bytes.data(), text.size() < N ? text.size() : N);
  }
  // All N bytes, padding included.
  std::string Text() const { return std::string(bytes.data(), N); }
  // The text without blanks at either end.
  std::string Trimmed() const {
    std::string_view all(bytes.data(), N);
    size_t first = all.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    size_t last = all.find_last_not_of(' ');
    return std::string(all.substr(first, last - first + 1));
  }
  bool operator==(const FixedText&) const = default;
};

// One batter of a club.
struct BatterRecord {
  static constexpr size_t kSize = 38;
  using Bytes = std::array<uint8_t, kSize>;

  FixedText<18> name;
  float battingAverage = 0.0f;  // hits / atBats as last computed
  int16_t hitterType = 0;       // 1 SuperStar ... 7 weak hitter
  int16_t speed = 0;            // 1 fast, 2 average
  int16_t singles = 0;
  int16_t doubles = 0;
  int16_t triples = 0;
  int16_t homeRuns = 0;
  int16_t atBats = 0;
  int16_t runsBattedIn = 0;

  Bytes Encode() const;
  static BatterRecord Decode(const Bytes& bytes);
  bool operator==(const BatterRecord&) const = default;
};

// One pitcher of a caller's club.
struct PitcherRecord {
  static constexpr size_t kSize = 54;
  using Bytes = std::array<uint8_t, kSize>;

  FixedText<18> name;
  int16_t wins = 0;
  int16_t losses = 0;
  int16_t roleCode = 0;
  int16_t endurance = 0;
  int16_t staffCode = 0;
  int16_t av = 0;
  int16_t cnt = 0;
  int16_t reserved32 = 0;
  int16_t inningsPitched = 0;
  int16_t hitsAllowed = 0;
  int16_t walksAllowed = 0;
  int16_t runsAllowed = 0;
  int16_t strikeouts = 0;
  int16_t homeRunsAllowed = 0;
  float era = 0.0f;
  int16_t shutouts = 0;
  int16_t completeGames = 0;

  Bytes Encode() const;
  static PitcherRecord Decode(const Bytes& bytes);
  bool operator==(const PitcherRecord&) const = default;
};

// One caller: name, where the club lies, won-lost record.
struct UserRecord {
  static constexpr size_t kSize = 33;
  using Bytes = std::array<uint8_t, kSize>;

  FixedText<25> userName;
  int32_t clubBaseRecord = 0;  // record number of the club's player 1
  int16_t wins = 0;
  int16_t losses = 0;

  Bytes Encode() const;
  static UserRecord Decode(const Bytes& bytes);
  bool operator==(const UserRecord&) const = default;
};

}  // namespace records

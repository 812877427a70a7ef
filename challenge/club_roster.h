// A club as another board needs it for a game against it: the board's
// address, the owner's name (a club is known by the two) and its nine
// batters in batting order, each with the name, hitter type, speed and the
// figures the field screen shows. The roster travels in the league mail as
// text, every field of it checked when it comes in.
//
//   ballgame roster 1
//   board: 1:234/5
//   owner: Joe Caller
//   batter: 3 1 310 60 14 0 11 40 Ada Bytes
//   ... (nine batter lines in batting order)
//   crc32: 1a2b3c4d
//
// A batter line holds the hitter type (1 to 7), the speed (1 fast, 2
// average), at-bats, singles, doubles, triples, home runs and runs batted
// in (0 to 32767, the hits no more than the at-bats), then the batter's
// name (1 to 18 printable bytes) to the line's end. The last line is the
// CRC-32 of every byte before it, as in the standings packets; a signature
// around the whole text is the mail's business.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "club/club_data.h"
#include "interbbs/ftn_address.h"

namespace challenge {

inline constexpr size_t kBatterNameLength = 18;  // a batter record's name field
inline constexpr size_t kOwnerNameLength = club::kUserNameLength;
// The longest roster text: nine full batter lines and the rest.
inline constexpr size_t kMaxRosterBytes = 1024;

// A batter's counting figures: of his season in a roster, of one game in
// a result.
struct BatterCounts {
  int16_t atBats = 0;
  int16_t singles = 0;
  int16_t doubles = 0;
  int16_t triples = 0;
  int16_t homeRuns = 0;
  int16_t runsBattedIn = 0;

  int Hits() const { return singles + doubles + triples + homeRuns; }
  bool operator==(const BatterCounts&) const = default;
};

struct RosterBatter : BatterCounts {
  std::string name;  // 1 to 18 printable bytes, no blank at either end
  int16_t hitterType = 7;
  int16_t speed = 2;

  bool operator==(const RosterBatter&) const = default;
};

struct ClubRoster {
  interbbs::FtnAddress board;
  std::string owner;  // 1 to 25 printable bytes
  std::array<RosterBatter, club::kClubSize> batters;

  bool operator==(const ClubRoster&) const = default;
};

// "" when the roster could be sent and taken; else what is wrong with it.
std::string RosterFault(const ClubRoster& roster);

// The roster's text; the roster must be sound (RosterFault empty).
std::string EncodeRoster(const ClubRoster& roster);

struct RosterRead {
  std::optional<ClubRoster> roster;  // set when the text is sound
  std::string refusal;               // else why not
};

RosterRead DecodeRoster(std::string_view text);

// A stored name as rosters and results carry it: cut to `longest` bytes,
// trimmed of blanks, every control byte as '?', an empty name as "?".
std::string SendableName(std::string_view stored, size_t longest);

// A caller's club as a roster: names trimmed of blanks, a control byte
// shown as '?', an empty name as "?"; figures as the records hold them.
ClubRoster RosterOfClub(const interbbs::FtnAddress& board, std::string_view owner,
                        const club::Club& batters);

// The batters' records for a game against the club: names padded to the
// record's 18 bytes, the batting average hits / at-bats (0 without hits).
club::Club VisitorsOfRoster(const ClubRoster& roster);

}  // namespace challenge

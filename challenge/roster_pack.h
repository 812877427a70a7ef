// A parcel's payload of rosters. The second form carries the "club:"
// entries deflated (zlib) and in base64, 76 characters a line, at about a
// fifth of their bytes:
//
//   ballgame rosters 2
//   rosters: whole            (or changes)
//   size: 44576               (the entries' bytes once inflated)
//   z: eNrtnVtz2zgShd/9K1Rbs29ZqYsAmXc...
//
// The first form (doors before it, which refuse the second) is the line
// "rosters: whole" or "rosters: changes", then the entries as they are;
// both are read.
#pragma once

#include <string>
#include <string_view>

namespace challenge {

// The most bytes the entries of one payload inflate to.
inline constexpr size_t kMaxUnpackedRosterBytes = size_t{2} << 20;

std::string PackRosters(bool whole, std::string_view entries);

struct UnpackedRosters {
  bool whole = false;
  std::string entries;  // the "club:" entries
  std::string refusal;  // "" when the payload is sound
};
UnpackedRosters UnpackRosters(std::string_view payload);

}  // namespace challenge

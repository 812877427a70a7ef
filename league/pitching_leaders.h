// Pitching leaders, where the board keeps pitching figures: the best
// pitchers of every caller's club by wins, by ERA (over at least
// kEraLeastInnings innings) and by strike-outs, one list a page, reached
// from the LL menu by kPitchingLeadersKey. Each caller's staff is read
// where USER.LST names his club; nothing is written.
#pragma once

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

#include "records/record_types.h"

namespace door {
class Door;
}

namespace league {

inline constexpr const char* kPitchingLeadersKey = "P";
inline constexpr std::string_view kPitchingLeadersPrompt = "P shows the pitching leaders";
inline constexpr int kPitchingPromptRow = 21;
inline constexpr int kEraLeastInnings = 9;
inline constexpr size_t kPitchingLeadersShown = 10;

enum class PitchingCategory { kWins, kEra, kStrikeouts };
inline constexpr int kPitchingCategories = 3;

// "Most Wins by a Pitcher", ...
std::string_view PitchingHeading(PitchingCategory category);

struct PitchingLeader {
  records::PitcherRecord pitcher;
  records::FixedText<25> owner;
};

// Each category's best, best first: most wins (fewer losses, then more
// innings first among equals), lowest ERA of those with enough innings
// (more innings first), most strike-outs (fewer innings first); then by
// owner and pitcher. A pitcher without a win or a strike-out is in no
// list of those. Data file failures throw records::DataFileError.
using PitchingLists = std::array<std::vector<PitchingLeader>, kPitchingCategories>;
PitchingLists FindPitchingLeaders(const std::filesystem::path& gameDir);

// The three lists, a page each, a key after each.
void ShowPitchingLeaders(door::Door& door, const PitchingLists& lists);

}  // namespace league

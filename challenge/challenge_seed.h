// The random stream of a challenge game, which neither board picks alone:
// the defender's board publishes a value with every send of its rosters
// (made from its league key and the send's serial, so it keeps nothing
// per send and can make it again to check a result), and the challenger's
// board counts its challenges against each club, one after the other. The
// game's seed is a hash of the value, the club's owner and the count.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace challenge {

// The published value: 32 lower-case hex digits.
inline constexpr size_t kSeedValueDigits = 32;

// The value this board publishes with its rosters of `serial`. Throws
// interbbs::LeagueKeyError when LEAGUE.KEY cannot be made or read.
std::string PublishedSeedValue(const std::filesystem::path& gameDir, int64_t serial);

// True for 32 lower-case hex digits.
bool IsSeedValue(std::string_view text);

// The seed of the game: of the value, the defending club's owner and the
// challenger board's count of its challenges against that club.
uint64_t ChallengeGameSeed(std::string_view value, std::string_view owner, int64_t count);

}  // namespace challenge

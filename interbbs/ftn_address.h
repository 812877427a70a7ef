// A board's address in the mail network, zone:net/node, as INTERBBS.CFG
// and the standings packets write it.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace interbbs {

struct FtnAddress {
  int32_t zone = 0;
  int32_t net = 0;
  int32_t node = 0;

  // "1:234/5".
  std::string Text() const;
  auto operator<=>(const FtnAddress&) const = default;
};

// "zone:net/node" with decimal numbers without leading zeros (zone 1 to
// 32767, net and node 0 to 65535), nothing before or after; nullopt
// otherwise.
std::optional<FtnAddress> ParseFtnAddress(std::string_view text);

}  // namespace interbbs

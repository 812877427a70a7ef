// Reading and writing zone:net/node addresses.
#include "interbbs/ftn_address.h"

#include <charconv>

namespace interbbs {

namespace {

// Decimal digits only, within [low, high]; moves `text` past them.
std::optional<int32_t> TakeNumber(std::string_view& text, int32_t low, int32_t high) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, status] = std::from_chars(text.data(), end, value);
  if (text.empty() || text[0] < '0' || text[0] > '9' || status != std::errc() ||
      value < low || value > high) {
    return std::nullopt;
  }
  // No leading zeros: an address is written one way only.
  if (stop - text.data() > 1 && text[0] == '0') return std::nullopt;
  text.remove_prefix(static_cast<size_t>(stop - text.data()));
  return value;
}

bool TakeChar(std::string_view& text, char c) {
  if (text.empty() || text[0] != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::string FtnAddress::Text() const {
  return std::to_string(zone) + ":" + std::to_string(net) + "/" + std::to_string(node);
}

std::optional<FtnAddress> ParseFtnAddress(std::string_view text) {
  std::optional<int32_t> zone = TakeNumber(text, 1, 32767);
  if (!zone || !TakeChar(text, ':')) return std::nullopt;
  std::optional<int32_t> net = TakeNumber(text, 0, 65535);
  if (!net || !TakeChar(text, '/')) return std::nullopt;
  std::optional<int32_t> node = TakeNumber(text, 0, 65535);
  if (!node || !text.empty()) return std::nullopt;
  return FtnAddress{*zone, *net, *node};
}

}  // namespace interbbs

// Published values and game seeds, through BLAKE2b (libsodium's
// generichash) and the board's Ed25519 key, whose signatures are the same
// every time for one message.
#include "challenge/challenge_seed.h"

#include <sodium.h>

#include <array>

#include "interbbs/league_key.h"

namespace challenge {

namespace {

// The high four bits come first, so byte 0xa7 gives "a7" and n bytes give 2n digits.
std::string Hex(const unsigned char* bytes, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t k = 0; k < size; ++k) {
    text += kDigits[bytes[k] >> 4];
    text += kDigits[bytes[k] & 15];
  }
  return text;
}

}  // namespace

std::string PublishedSeedValue(const std::filesystem::path& gameDir, int64_t serial) {
  const interbbs::SigningKey key = interbbs::SigningKey::LoadOrMake(gameDir);
  // The same key and serial must give the same value again, so a change to this wording or a new
  // key changes the value of serials already sent.
  const interbbs::Signature signature =
      key.Sign("ballgame challenge stream " + std::to_string(serial));
  std::array<unsigned char, kSeedValueDigits / 2> value{};
  crypto_generichash(value.data(), value.size(), signature.data(), signature.size(), nullptr, 0);
  return Hex(value.data(), value.size());
}

// Capitals are refused because ChallengeGameSeed hashes the text itself: "A7" and "a7" would give
// different seeds.
bool IsSeedValue(std::string_view text) {
  return text.size() == kSeedValueDigits &&
         text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

uint64_t ChallengeGameSeed(std::string_view value, std::string_view owner, int64_t count) {
  // The line breaks keep the fields apart: without them owner "X1" with count 2 and owner "X" with
  // count 12 would both end in "X12".
  const std::string message = std::string(value) + '\n' + std::string(owner) + '\n' +
                              std::to_string(count);
  std::array<unsigned char, 8> hash{};
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(message.data()),
                     message.size(), nullptr, 0);
  uint64_t seed = 0;
  // The first hash byte ends up highest whatever the machine's byte order.
  for (unsigned char byte : hash) seed = seed << 8 | byte;
  return seed;
}

}  // namespace challenge

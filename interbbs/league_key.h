// The board's league key: an Ed25519 key pair (libsodium) with which this
// board signs what it sends a league run by a coordinator, and the public
// keys with which it checks what others signed. The secret half lives in
// LEAGUE.KEY in the game directory, made at its first use, readable by the
// board's user alone (mode 0600) and never shown, logged or sent; the
// public half is printed by `ballgame --league-key` for the coordinator.
//
//   ballgame league key 1
//   seed: <64 hex digits: the 32-byte seed the key pair is made from>
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace interbbs {

inline constexpr const char* kLeagueKeyFile = "LEAGUE.KEY";

// LEAGUE.KEY cannot be made, read or trusted.
class LeagueKeyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PublicKey {
  std::array<uint8_t, 32> bytes{};
  // 64 lower-case hex digits, as INTERBBS.CFG and the node list write it.
  std::string Text() const;
  bool operator==(const PublicKey&) const = default;
};
// 64 hex digits (either case); nullopt otherwise.
std::optional<PublicKey> ParsePublicKey(std::string_view text);

using Signature = std::array<uint8_t, 64>;
// 88 characters of base64 (with its padding).
std::string SignatureText(const Signature& signature);
std::optional<Signature> ParseSignature(std::string_view text);

// True when `signature` is `key`'s over exactly `message`.
bool Verify(std::string_view message, const Signature& signature, const PublicKey& key);

// This board's key pair, wiped from memory when it goes.
class SigningKey {
 public:
  // LEAGUE.KEY of the game directory, made (0600, never over a link or
  // another file) when there is none. Refused when it is no plain file,
  // not the board user's own, or readable or writable by others.
  static SigningKey LoadOrMake(const std::filesystem::path& gameDir);
  // A key made from a 32-byte seed, for tests.
  static SigningKey FromSeed(const std::array<uint8_t, 32>& seed);
  ~SigningKey();
  SigningKey(SigningKey&& other) noexcept;
  SigningKey& operator=(SigningKey&&) = delete;
  SigningKey(const SigningKey&) = delete;

  PublicKey Public() const;
  Signature Sign(std::string_view message) const;

 private:
  SigningKey() = default;
  std::array<uint8_t, 64> secret_{};
};

}  // namespace interbbs

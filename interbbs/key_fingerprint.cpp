// The short form of a public key.
#include "interbbs/key_fingerprint.h"

#include <sodium.h>

#include <stdexcept>

namespace interbbs {

// Shortens a key to eight bytes of unkeyed BLAKE2b, written as hex with a dash after every second
// byte but the last, and KeyShown puts that behind the full key.
std::string Fingerprint(const PublicKey& key) {
  if (sodium_init() < 0) throw std::runtime_error("the cryptography library cannot start");
  unsigned char hash[8];
  crypto_generichash(hash, sizeof hash, key.bytes.data(), key.bytes.size(), nullptr, 0);
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (size_t k = 0; k < sizeof hash; ++k) {
    if (k > 0 && k % 2 == 0) text += '-';
    text += digits[hash[k] >> 4];
    text += digits[hash[k] & 15];
  }
  return text;
}

std::string KeyShown(const PublicKey& key) {
  return key.Text() + " (fingerprint " + Fingerprint(key) + ")";
}

}  // namespace interbbs

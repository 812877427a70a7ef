// Making, keeping and using the league key.
#include "interbbs/league_key.h"

#include <errno.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "door/regular_file.h"
#include "records/record_file.h"

namespace interbbs {

namespace {

// Holds the header line and the label of the second line in one piece, 28 bytes in all, for both
// writing and checking the file. With 64 digits and a newline after it, a whole key file has
// exactly 93 bytes.
constexpr std::string_view kFirstLine = "ballgame league key 1\nseed: ";

// sodium_init may be called again and again: it returns 1 when the library is already up, so only
// a negative result is a failure. Public and Sign do not call this, because a SigningKey comes
// only from FromSeed or LoadOrMake, and both do.
void Start() {
  if (sodium_init() < 0) throw LeagueKeyError("the cryptography library cannot start");
}

std::string Hex(const uint8_t* bytes, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (size_t k = 0; k < size; ++k) {
    text += digits[bytes[k] >> 4];
    text += digits[bytes[k] & 15];
  }
  return text;
}

// Takes exactly two digits for each byte, the high one first: "a5" gives 10 * 16 + 5 = 165. A
// wrong length or one bad character refuses the whole text.
template <size_t N>
std::optional<std::array<uint8_t, N>> FromHex(std::string_view text) {
  if (text.size() != N * 2) return std::nullopt;
  std::array<uint8_t, N> bytes{};
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t k = 0; k < N; ++k) {
    int high = digit(text[2 * k]), low = digit(text[2 * k + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes[k] = static_cast<uint8_t>(high * 16 + low);
  }
  return bytes;
}

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& what) {
  throw LeagueKeyError(file.string() + " " + what);
}

}  // namespace

std::string PublicKey::Text() const { return Hex(bytes.data(), bytes.size()); }

// Checks the form only: 32 bytes that are no usable key still parse, and show up when Verify
// fails.
std::optional<PublicKey> ParsePublicKey(std::string_view text) {
  std::optional<std::array<uint8_t, 32>> bytes = FromHex<32>(text);
  if (!bytes) return std::nullopt;
  return PublicKey{*bytes};
}

std::string SignatureText(const Signature& signature) {
  Start();
  char text[sodium_base64_ENCODED_LEN(64, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(text, sizeof text, signature.data(), signature.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  return text;
}

std::optional<Signature> ParseSignature(std::string_view text) {
  Start();
  if (text.size() != 88) return std::nullopt;
  Signature signature{};
  size_t length = 0;
  const char* end = nullptr;
  // With an end pointer given, the decoder stops at the first character it cannot use and may
  // still return 0, so the length and the end position are compared as well.
  if (sodium_base642bin(signature.data(), signature.size(), text.data(), text.size(), nullptr,
                        &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      length != signature.size() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  // One text a signature: the writer's, with its padding and no spare bits.
  if (SignatureText(signature) != text) return std::nullopt;
  return signature;
}

bool Verify(std::string_view message, const Signature& signature, const PublicKey& key) {
  Start();
  return crypto_sign_ed25519_verify_detached(
             signature.data(), reinterpret_cast<const unsigned char*>(message.data()),
             message.size(), key.bytes.data()) == 0;
}

// libsodium's 64-byte secret holds the seed followed by the public key, so the separate public
// half can be dropped here and Public can get it back later.
SigningKey SigningKey::FromSeed(const std::array<uint8_t, 32>& seed) {
  Start();
  SigningKey key;
  std::array<uint8_t, 32> pk{};
  crypto_sign_ed25519_seed_keypair(pk.data(), key.secret_.data(), seed.data());
  return key;
}

// A key just made is not returned directly. It is written, then read back through the same checks
// as an old one, so the file alone decides which key this board has.
SigningKey SigningKey::LoadOrMake(const std::filesystem::path& gameDir) {
  Start();
  const std::filesystem::path file = gameDir / kLeagueKeyFile;
  SigningKey key;
  // O_NOFOLLOW makes a symbolic link fail with ELOOP. O_NONBLOCK keeps the open from hanging on a
  // pipe without a writer; the S_ISREG test below then refuses it.
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    // Made whole under a temporary name, then linked into place, so that
    // no reader ever sees half a key and two first uses keep one of them.
    std::array<uint8_t, 32> pk{};
    crypto_sign_ed25519_keypair(pk.data(), key.secret_.data());
    std::array<uint8_t, 32> seed{};
    crypto_sign_ed25519_sk_to_seed(seed.data(), key.secret_.data());
    std::string text = std::string(kFirstLine) + Hex(seed.data(), seed.size()) + "\n";
    sodium_memzero(seed.data(), seed.size());
    const std::filesystem::path temp = gameDir / (std::string(kLeagueKeyFile) + ".NEW");
    ::unlink(temp.c_str());
    std::string why;
    int out = door::OpenWrittenFile(temp.string(), O_WRONLY | O_CREAT | O_EXCL, 0600, &why);
    if (out < 0) Fail(temp, "cannot be made: " + why);
    int error = 0;
    records::WriteAt(out, 0, text.data(), text.size(), error);
    // Synced before the link, so that LEAGUE.KEY does not come to name a file whose bytes are not
    // yet on disk.
    if (error == 0 && ::fsync(out) != 0) error = errno;
    if (::close(out) != 0 && error == 0) error = errno;
    sodium_memzero(text.data(), text.size());
    // Unlike a rename, link does not replace an existing file. EEXIST means another run made its
    // key first: that is no error, and the open below reads that run's key.
    if (error == 0 && ::link(temp.c_str(), file.c_str()) != 0 && errno != EEXIST) error = errno;
    ::unlink(temp.c_str());
    if (error != 0) Fail(file, std::string("cannot be made: ") + std::strerror(error));
    records::SyncDirectory(gameDir);
    fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  }
  if (fd < 0) {
    if (errno == ELOOP) Fail(file, "is a symbolic link: the key is kept in a plain file only");
    Fail(file, std::string("cannot be read: ") + std::strerror(errno));
  }
  struct stat info{};
  std::string problem;
  // Asks about the open descriptor and not the path, so the checks and the read concern the same
  // file even if the name is changed in between.
  if (::fstat(fd, &info) != 0) {
    problem = std::string("cannot be read: ") + std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    problem = "is no plain file";
  } else if (info.st_uid != ::geteuid()) {
    problem = "belongs to another user: the board's user must own its key";
  } else if ((info.st_mode & 077) != 0) {
    // Any bit for group or others is enough: mode 0640 leaves 040 under the mask and is refused,
    // 0600 leaves 0.
    problem = "can be read or written by other users: make it the board user's alone "
              "(chmod 600) and think of it as known";
  }
  // Larger than a whole key file, so that one with extra bytes is seen as too long and not cut
  // down to a valid one.
  std::array<char, 256> buffer{};
  ssize_t n = problem.empty() ? ::read(fd, buffer.data(), buffer.size()) : 0;
  ::close(fd);
  if (!problem.empty()) Fail(file, problem);
  std::string_view text(buffer.data(), n > 0 ? static_cast<size_t>(n) : 0);
  std::optional<std::array<uint8_t, 32>> seed;
  if (text.size() == kFirstLine.size() + 65 && text.substr(0, kFirstLine.size()) == kFirstLine &&
      text.back() == '\n') {
    seed = FromHex<32>(text.substr(kFirstLine.size(), 64));
  }
  // Wiped before the test below, since Fail throws and would skip it. `text` still points into
  // this buffer and must not be read from here on.
  sodium_memzero(buffer.data(), buffer.size());
  if (!seed) Fail(file, "is damaged: it holds no league key");
  SigningKey made = FromSeed(*seed);
  sodium_memzero(seed->data(), seed->size());
  return made;
}

SigningKey::~SigningKey() { sodium_memzero(secret_.data(), secret_.size()); }

// Moving an array copies it, so the source is wiped at once to leave a single copy. A key moved
// from holds zeros and must not sign again.
SigningKey::SigningKey(SigningKey&& other) noexcept : secret_(other.secret_) {
  sodium_memzero(other.secret_.data(), other.secret_.size());
}

PublicKey SigningKey::Public() const {
  PublicKey key;
  crypto_sign_ed25519_sk_to_pk(key.bytes.data(), secret_.data());
  return key;
}

Signature SigningKey::Sign(std::string_view message) const {
  Signature signature{};
  crypto_sign_ed25519_detached(signature.data(), nullptr,
                               reinterpret_cast<const unsigned char*>(message.data()),
                               message.size(), secret_.data());
  return signature;
}

}  // namespace interbbs

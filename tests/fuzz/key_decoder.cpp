// Fuzz target: the sysop terminal's bytes arriving at moments of time,
// through the local key decoder.
//
// Input: steps of one control byte and the bytes that arrive together. The
// control byte's low three bits pick how much time passed before them
// (around the ESC window, where the decoder's decisions change), the next
// four give their number (1 to 16), and the top bit says the door takes
// the keys waiting afterwards.
//
// Each step is also fed to a second decoder one byte at a time at the same
// moment: how the bytes of one moment are grouped must not change any key.
#include <cstddef>
#include <cstdint>
#include <string>

#include "door/console.h"
#include "door/key_decoder.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int64_t kMs = 1'000'000;
constexpr int64_t kDelays[] = {0,       1 * kMs,  10 * kMs, 29 * kMs,
                               30 * kMs, 31 * kMs, 100 * kMs, 1000 * kMs};

bool IsScanCode(int scan) {
  return (scan >= 16 && scan <= 131) || scan == 0;
}

void CheckKey(const door::LocalKey& key) {
  fuzzing::Check(key.code >= 0 && key.code <= 255, "a key is one byte");
  fuzzing::Check(IsScanCode(key.scan), "scan codes are PC scan codes");
  fuzzing::Check(key.code != 0 || key.scan != 0, "a key is a character or a scan code");
  fuzzing::Check(key.code == 0 || key.scan == 0,
                 "no key carries both a character and a scan code");
}

// Takes every waiting key, as the door does, in a form two decoders can
// be compared by.
std::string TakeKeys(door::KeyDecoder& decoder) {
  std::string keys;
  size_t taken = 0;
  while (const door::LocalKey* key = decoder.Peek()) {
    CheckKey(*key);
    keys += std::to_string(key->code) + "/" + std::to_string(key->scan) +
            (key->alt ? "a " : " ");
    decoder.Pop();
    ++taken;
  }
  fuzzing::Check(taken <= door::KeyDecoder::kMaxKeys, "the key queue stays bounded");
  return keys;
}

void CheckDeadline(const door::KeyDecoder& decoder, int64_t nowNs) {
  int64_t deadline = decoder.DeadlineNs();
  fuzzing::Check(deadline == door::kNoDeadline ||
                     (deadline > nowNs && deadline <= nowNs + door::KeyDecoder::kEscapeWindowNs),
                 "a pending ESC is decided within its window");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::FuzzInput input(data, size);
  door::KeyDecoder together, oneByOne;
  int64_t now = 0;
  while (!input.empty()) {
    uint8_t step = input.Byte();
    now += kDelays[step & 7];
    std::string_view bytes = input.Bytes(((step >> 3) & 15) + 1u);
    together.Feed(bytes, now);
    oneByOne.Advance(now);  // as Feed does first, even with no bytes
    for (char c : bytes) oneByOne.Feed(std::string_view(&c, 1), now);
    CheckDeadline(together, now);
    if (step & 0x80) {
      fuzzing::Check(TakeKeys(together) == TakeKeys(oneByOne),
                     "grouping the bytes of a moment changes no key");
    }
  }
  // A second of quiet decides whatever is pending.
  now += 1000 * kMs;
  together.Advance(now);
  oneByOne.Advance(now);
  fuzzing::Check(together.DeadlineNs() == door::kNoDeadline, "nothing stays pending");
  fuzzing::Check(TakeKeys(together) == TakeKeys(oneByOne),
                 "grouping the bytes of a moment changes no key");
  return 0;
}

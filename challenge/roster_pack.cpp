// Deflating and inflating a payload of rosters.
#include "challenge/roster_pack.h"

#include <sodium.h>
#include <zlib.h>

#include <stdexcept>
#include <vector>

#include "challenge/line_fields.h"

namespace challenge {

namespace {

// Packing writes a marker line, the whole-or-changes line and the raw byte count, then the entries
// deflated and cut into short base64 lines. Unpacking moves through the same order, and the marker
// decides whether the rest is taken as it stands or decoded. Refusals go through one helper that
// empties the entries, so a caller must look at the refusal before using them.
constexpr std::string_view kPackedFirstLine = "ballgame rosters 2\n";
constexpr size_t kBase64Line = 76;

}  // namespace

std::string PackRosters(bool whole, std::string_view entries) {
  std::string payload(kPackedFirstLine);
  payload += whole ? "rosters: whole\n" : "rosters: changes\n";
  payload += "size: " + std::to_string(entries.size()) + "\n";
  // Empty entries end at "size: 0" with no "z: " line, which UnpackRosters reads back as a success
  // with nothing in it.
  if (entries.empty()) return payload;
  uLongf packedSize = compressBound(static_cast<uLong>(entries.size()));
  std::vector<unsigned char> packed(packedSize);
  if (compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(entries.data()),
                static_cast<uLong>(entries.size()), Z_BEST_COMPRESSION) != Z_OK) {
    throw std::runtime_error("the rosters could not be deflated");
  }
  std::string text(sodium_base64_ENCODED_LEN(packedSize, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), packed.data(), packedSize,
                    sodium_base64_VARIANT_ORIGINAL);
  // The encoded length counts the terminating zero; without this cut a zero byte would land in the
  // last "z: " line.
  text.resize(std::char_traits<char>::length(text.c_str()));
  // 200 characters make lines of 76, 76 and 48, since append stops at the end of the text.
  for (size_t at = 0; at < text.size(); at += kBase64Line) {
    payload += "z: ";
    payload.append(text, at, kBase64Line);
    payload += '\n';
  }
  return payload;
}

UnpackedRosters UnpackRosters(std::string_view payload) {
  UnpackedRosters u;
  auto refuse = [&](std::string why) {
    u.refusal = std::move(why);
    u.entries.clear();
    return u;
  };
  const bool packed = payload.starts_with(kPackedFirstLine);
  if (packed) payload.remove_prefix(kPackedFirstLine.size());
  if (payload.starts_with("rosters: whole\n")) {
    u.whole = true;
  } else if (!payload.starts_with("rosters: changes\n")) {
    return refuse("rosters without their first line");
  }
  payload.remove_prefix(payload.find('\n') + 1);
  if (!packed) {
    u.entries = std::string(payload);
    return u;
  }
  // Lines of this form ahead of the packed entries that this door does not
  // know are passed over, so that a later door may add some.
  size_t at = 0;
  std::optional<int64_t> size;
  while (at < payload.size() && !payload.substr(at).starts_with("z: ")) {
    const size_t end = payload.find('\n', at);
    if (end == std::string_view::npos) return refuse("a payload of rosters cut short");
    const std::string_view line = payload.substr(at, end - at);
    if (line.starts_with("size: ")) {
      // The limit is checked here, before memory is set aside for the entries. If the line comes
      // twice, the last one counts.
      size = CanonicalNumber(line.substr(6), 0, static_cast<int64_t>(kMaxUnpackedRosterBytes));
      if (!size) return refuse("no size of 0 to " + std::to_string(kMaxUnpackedRosterBytes));
    }
    at = end + 1;
  }
  if (!size) return refuse("packed rosters without their size");
  std::string text;
  while (at < payload.size()) {
    const size_t end = payload.find('\n', at);
    // Once the "z: " lines begin, no other line may follow, and the last one too must end in a
    // newline.
    if (end == std::string_view::npos || !payload.substr(at).starts_with("z: ")) {
      return refuse("a line among the packed rosters that is not theirs");
    }
    text.append(payload.substr(at + 3, end - at - 3));
    at = end + 1;
  }
  if (*size == 0) {
    if (!text.empty()) return refuse("packed rosters of size 0 with bytes");
    return u;
  }
  // Base64 turns four characters into at most three bytes, so a buffer as long as the text is
  // enough.
  std::vector<unsigned char> packedBytes(text.size());
  size_t packedSize = 0;
  if (sodium_base642bin(packedBytes.data(), packedBytes.size(), text.data(), text.size(), nullptr,
                        &packedSize, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
    return refuse("packed rosters that are not base64");
  }
  // Inflated into the size it names and no more: a payload that inflates
  // to more is refused before it takes the memory.
  u.entries.resize(static_cast<size_t>(*size));
  uLongf unpackedSize = static_cast<uLongf>(u.entries.size());
  uLong used = static_cast<uLong>(packedSize);
  const int status = uncompress2(reinterpret_cast<Bytef*>(u.entries.data()), &unpackedSize,
                                 packedBytes.data(), &used);
  // A stream shorter than its stated size shows in unpackedSize, and bytes left over after the
  // stream's end show in used.
  if (status != Z_OK || unpackedSize != u.entries.size() || used != packedSize) {
    return refuse("packed rosters that do not inflate to their size");
  }
  return u;
}

}  // namespace challenge

// Payloads of rosters: the deflated form reads back as it was written, the
// first form of older doors is still read, and a payload that would
// inflate past its size, or is not what it says, is refused.
#include "challenge/roster_pack.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

namespace challenge {
namespace {

// Apart from its number each entry repeats the same three lines, so the text deflates far below a
// quarter of its length, which the first size check of the test counts on.
std::string Entries(int count) {
  std::string text;
  for (int k = 0; k < count; ++k) {
    text += "club: " + std::to_string(k) + " 1 0 0\nballgame roster 1\nowner: Owner " +
            std::to_string(k) + "\n";
  }
  return text;
}

// A payload of the packed form whose deflated bytes are `entries`
// followed by `trailing`.
std::string PackedWithTrailing(const std::string& entries, const std::string& trailing) {
  // compressBound gives the most bytes the deflated text can take, so the buffer is large enough
  // whatever the entries; compress2 then sets size to the bytes it wrote, and the vector is cut to
  // that before the trailing bytes go on.
  uLongf size = compressBound(static_cast<uLong>(entries.size()));
  std::vector<unsigned char> bytes(size);
  compress2(bytes.data(), &size, reinterpret_cast<const Bytef*>(entries.data()),
            static_cast<uLong>(entries.size()), Z_BEST_COMPRESSION);
  bytes.resize(size);
  bytes.insert(bytes.end(), trailing.begin(), trailing.end());
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  // The encoded length counts the zero byte sodium_bin2base64 puts at the end. Cutting the string
  // there keeps that byte out of the z line.
  text.resize(std::char_traits<char>::length(text.c_str()));
  // The size counts the entries alone, so with trailing bytes the deflated data still inflates to
  // exactly its size and only what follows it can be the reason for a refusal.
  return "ballgame rosters 2\nrosters: changes\nsize: " + std::to_string(entries.size()) +
         "\nz: " + text + "\n";
}

TEST(RosterPack, ReadsBackBothFormsAndRefusesWhatIsNotSound) {
  const std::string entries = Entries(300);
  const std::string packed = PackRosters(false, entries);
  EXPECT_LT(packed.size(), entries.size() / 4);
  UnpackedRosters back = UnpackRosters(packed);
  EXPECT_EQ(back.refusal, "");
  EXPECT_FALSE(back.whole);
  EXPECT_EQ(back.entries, entries);
  EXPECT_EQ(UnpackRosters(PackRosters(true, "")).entries, "");
  EXPECT_TRUE(UnpackRosters(PackRosters(true, "")).whole);
  // A line a later door adds ahead of the packed entries is passed over.
  std::string later = packed;
  later.insert(later.find("size: "), "seed: 12345\n");
  EXPECT_EQ(UnpackRosters(later).entries, entries);
  // With nothing trailing the helper's payload must be read, or its refusal in the table below
  // would prove nothing about the added bytes.
  EXPECT_EQ(UnpackRosters(PackedWithTrailing(entries, "")).entries, entries);

  UnpackedRosters first = UnpackRosters("rosters: whole\n" + entries);
  EXPECT_EQ(first.refusal, "");
  EXPECT_TRUE(first.whole);
  EXPECT_EQ(first.entries, entries);

  // Every case edits its own copy, so packed stays sound for the next one.
  auto edited = [&](const std::function<void(std::string&)>& edit) {
    std::string text = packed;
    edit(text);
    return text;
  };
  // The 300 entries come to 15080 bytes: 45 fixed ones each, and each number twice, 1580 digits in
  // all. So 1000 is too small and 90000 too large, yet both lie within the bound of 2097152, and
  // only 99999999 is refused for the bound itself.
  const std::string size = "size: " + std::to_string(entries.size()) + "\n";
  const struct {
    const char* what;
    std::string payload;
    const char* refusal;
  } cases[] = {
      {"a smaller size", edited([&](std::string& t) { t.replace(t.find(size), size.size(), "size: 1000\n"); }),
       "packed rosters that do not inflate to their size"},
      {"a larger size", edited([&](std::string& t) { t.replace(t.find(size), size.size(), "size: 90000\n"); }),
       "packed rosters that do not inflate to their size"},
      {"past the bound", edited([&](std::string& t) { t.replace(t.find(size), size.size(), "size: 99999999\n"); }),
       "no size of 0 to 2097152"},
      {"no size", edited([&](std::string& t) { t.erase(t.find(size), size.size()); }),
       "packed rosters without their size"},
      {"not base64", edited([&](std::string& t) { t[t.find("z: ") + 5] = '*'; }),
       "packed rosters that are not base64"},
      {"a stray line", edited([&](std::string& t) { t.insert(t.rfind("z: "), "club: 1 1 0 0\n"); }),
       "a line among the packed rosters that is not theirs"},
      {"no kind", "ballgame rosters 2\nsize: 0\n", "rosters without their first line"},
      {"bytes after the deflated ones", PackedWithTrailing(entries, "more"),
       "packed rosters that do not inflate to their size"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UnpackedRosters read = UnpackRosters(c.payload);
    EXPECT_EQ(read.refusal, c.refusal);
    // A refusal comes with empty entries, so the caller is never handed a part of them.
    EXPECT_EQ(read.entries, "");
  }
}

}  // namespace
}  // namespace challenge

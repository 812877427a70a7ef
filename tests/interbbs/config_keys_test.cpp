// INTERBBS.CFG's table of keys is what the reader takes, and what the
// README's table, its samples and the shipped bulletin say of the keys.
#include "interbbs/config_keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "interbbs/interbbs_config.h"
#include "tests/support/temp_dir.h"

namespace interbbs {
namespace {

using testing_support::FileBytes;

// The build passes in the source tree's root, so the README and the bulletin are read from there
// and not from the working directory.
const std::filesystem::path kRoot = BALLGAME_SOURCE_DIR;

// A file of every needed key, and `more` after them.
ConfigRead Read(const std::string& more) {
  return ParseInterBbsConfig(
      "board = Byte Street BBS\naddress = 1:234/5\nleague = QZ World League\n"
      "outbound = /tmp/out\ninbound = /tmp/in\n" + more,
      "/tmp");
}

TEST(ConfigKeys, TheReaderTakesEveryKeyOfTheTableAndItsDefaultsAndRanges) {
  ConfigRead plain = Read("");
  ASSERT_TRUE(plain.config);
  const ChallengeLimits& limits = plain.config->challenges;
  for (const ConfigKey& key : kConfigKeys) {
    SCOPED_TRACE(std::string(key.name));
    // A needed key left out is named.
    if (key.needed) {
      // A key newly marked as needed must get a line here too: without one, find gives npos and
      // erase throws.
      std::string text =
          "board = B\naddress = 1:234/5\nleague = L\noutbound = /o\ninbound = /i\n";
      const size_t at = text.find(std::string(key.name) + " = ");
      // The newline goes with the line: for "board = B" at 0 the newline is at 9, so 10 bytes are
      // cut.
      text.erase(at, text.find('\n', at) + 1 - at);
      const ConfigRead read = ParseInterBbsConfig(text, "/tmp");
      ASSERT_EQ(read.errors.size(), 1u);
      EXPECT_EQ(read.errors[0], "INTERBBS.CFG: no '" + std::string(key.name) + "' line");
    }
    if (key.kind != ConfigKey::Kind::kNumber) continue;
    // The last branch takes any other number key as perBoard, so a new number key needs a branch
    // of its own.
    const int32_t given = key.name == "challenges-per-caller" ? limits.perCaller
                          : key.name == "challenges-per-club" ? limits.perClub
                                                              : limits.perBoard;
    EXPECT_EQ(std::to_string(given), key.fallback);
    const std::string line = std::string(key.name) + " = ";
    EXPECT_TRUE(Read(line + std::to_string(key.most) + "\n").config);
    EXPECT_TRUE(Read(line + std::to_string(key.least) + "\n").config);
    // Both ends of the range are allowed, so the first refused number is one above the most: 1001
    // for a most of 1000.
    const ConfigRead over = Read(line + std::to_string(key.most + 1) + "\n");
    ASSERT_EQ(over.errors.size(), 1u);
    EXPECT_EQ(over.errors[0], "INTERBBS.CFG line 6: '" + std::string(key.name) +
                                  "' is a number from " + std::to_string(key.least) + " to " +
                                  std::to_string(key.most));
  }
  // The loop compares defaults of number keys only, so the yes/no key is compared here.
  EXPECT_EQ(limits.open, FindConfigKey("challenges")->fallback == "yes");
  // One letter more than 'board' must not pass: a key matches whole, not by its beginning.
  EXPECT_EQ(Read("boards = 3\n").errors,
            std::vector<std::string>{"INTERBBS.CFG line 6: unknown key 'boards'"});
}

// The README is compared byte for byte, so a change of wording here needs the same change there.
std::string ValuesOf(const ConfigKey& key) {
  // With no default label, a compiler can warn when a new kind has no case.
  switch (key.kind) {
    case ConfigKey::Kind::kName:
      return "a name of " + std::to_string(key.least) + " to " + std::to_string(key.most) +
             " bytes";
    case ConfigKey::Kind::kAddress:
      return "zone:net/node";
    case ConfigKey::Kind::kFolder:
      return "a folder";
    case ConfigKey::Kind::kPeer:
      return "zone:net/node and a name";
    case ConfigKey::Kind::kCoordinator:
      return "zone:net/node and a key";
    case ConfigKey::Kind::kYesNo:
      return "`yes`, `no`";
    case ConfigKey::Kind::kNumber:
      return std::to_string(key.least) + " to " + std::to_string(key.most);
  }
  return "";
}

// The README's row of the key, as the table makes it.
std::string ReadmeRow(const ConfigKey& key) {
  // Needed is asked before repeats, so a key that is both would read "one, needed".
  const std::string lines = key.needed    ? "one, needed"
                            : key.repeats ? "any number"
                                          : "at most one";
  const std::string fallback =
      key.fallback.empty() ? "none" : "`" + std::string(key.fallback) + "`";
  // A number key with default 3 and range 0 to 1000, neither needed nor repeating, gives "| `name`
  // | at most one | `3` | 0 to 1000 | help |".
  return "| `" + std::string(key.name) + "` | " + lines + " | " + fallback + " | " +
         ValuesOf(key) + " | " + std::string(key.help) + " |\n";
}

TEST(ConfigKeys, TheReadmeTableAndSamplesSayWhatTheTableSays) {
  const std::string readme = FileBytes(kRoot / "README.md");
  const std::string head = "| key | lines | default | values | what it says |\n|---|---|---|---|---|\n";
  const size_t at = readme.find(head);
  ASSERT_NE(at, std::string::npos);
  std::string rows;
  // Rows follow the order of kConfigKeys, so moving a key there means moving its README row.
  for (const ConfigKey& key : kConfigKeys) rows += ReadmeRow(key);
  const size_t from = at + head.size();
  // The table ends at the first blank line; the + 1 keeps the last row's newline, which ReadmeRow
  // writes too.
  EXPECT_EQ(readme.substr(from, readme.find("\n\n", from) + 1 - from), rows);
  // The samples: "challenges-per-caller = 3     # ... (0 to 1000)",
  // "board    = Byte Street BBS   # this board's name (at most 40 bytes)".
  const std::regex sample(R"(\n    ([a-z-]+) *= *(\S+)[^#\n]*# [^\n]*?(\((\d+) to (\d+)\)|\(at most (\d+) bytes\))?(?=\n))");
  int seen = 0;
  // Group 1 is the key, 2 the value's first word, 4 and 5 a range, 6 a byte limit. The newline at
  // the end is only looked at, so it can begin the match of the next line.
  for (std::sregex_iterator i(readme.begin(), readme.end(), sample), end; i != end; ++i) {
    const ConfigKey* key = FindConfigKey((*i)[1].str());
    if (key == nullptr) continue;
    SCOPED_TRACE((*i)[0].str());
    ++seen;
    // Group 2 stops at a blank, "Byte" for "Byte Street BBS", so only these one-word values can be
    // compared with a default.
    if (key->kind == ConfigKey::Kind::kNumber || key->kind == ConfigKey::Kind::kYesNo) {
      EXPECT_EQ((*i)[2].str(), key->fallback);
    }
    if ((*i)[4].matched) {
      EXPECT_EQ((*i)[4].str(), std::to_string(key->least));
      EXPECT_EQ((*i)[5].str(), std::to_string(key->most));
    }
    if ((*i)[6].matched) {
      EXPECT_EQ((*i)[6].str(), std::to_string(key->most));
    }
  }
  // Without this floor, a pattern that matched nothing would let the test pass with no sample
  // checked.
  EXPECT_GE(seen, 10);
}

TEST(ConfigKeys, TheBulletinTellsTheDailyLimitOfACaller) {
  const std::string bulletin = FileBytes(kRoot / "art/QZBOL.DAT");
  // The match holds iterators into `bulletin`, which must therefore stay a named string that
  // outlives it.
  const std::smatch found = [&] {
    std::smatch m;
    std::regex_search(bulletin, m, std::regex(R"(start a day \((\w+) unless he says otherwise\))"));
    return m;
  }();
  ASSERT_FALSE(found.empty());
  // A word's index is its number, so words[3] is "three".
  const char* words[] = {"none", "one", "two",   "three", "four", "five",  "six",
                         "seven", "eight", "nine", "ten",  "eleven", "twelve"};
  const int32_t limit = DefaultNumber("challenges-per-caller");
  // The array has 13 words, 0 to 12; a greater default must stop here before it indexes past the
  // end.
  ASSERT_LT(limit, 13);
  EXPECT_EQ(found[1].str(), words[limit]);
}

}  // namespace
}  // namespace interbbs

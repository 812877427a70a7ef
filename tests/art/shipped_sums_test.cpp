// art/SHIPPED.SUM never loses a sum: every one kept in
// tests/art/shipped_ever.sum, the lines it held on every shipped version,
// is still in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

std::set<std::string> SumLines(const std::filesystem::path& file) {
  std::set<std::string> lines;
  std::istringstream in(testing_support::FileBytes(file));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') lines.insert(line);
  }
  return lines;
}

TEST(ShippedSums, NoSumEverShippedIsDropped) {
  const std::filesystem::path root = BALLGAME_SOURCE_DIR;
  const std::set<std::string> ever = SumLines(root / "tests/art/shipped_ever.sum");
  const std::set<std::string> now = SumLines(root / "art/SHIPPED.SUM");
  ASSERT_FALSE(ever.empty());
  for (const std::string& line : ever) {
    EXPECT_TRUE(now.count(line)) << "art/SHIPPED.SUM lost '" << line << "': an upgrade would "
                                 << "take that file for the sysop's own";
  }
  for (const std::string& line : now) {
    EXPECT_TRUE(ever.count(line)) << "add '" << line << "' to tests/art/shipped_ever.sum";
  }
}

}  // namespace

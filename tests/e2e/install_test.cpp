// `cmake --install` lays out a ready game directory and, run again over
// it, keeps what the sysop has there.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/temp_dir.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

int Install(const fs::path& prefix) {
  std::string command = "cmake --install '" + std::string(BALLGAME_BINARY_DIR) +
                        "' --prefix '" + prefix.string() + "' >/dev/null";
  return std::system(command.c_str());
}

TEST(Install, LaysOutTheGameDirectoryAndKeepsTheSysopsFiles) {
  TempDir dir;
  ASSERT_EQ(Install(dir.path()), 0);
  for (const char* name :
       {"ballgame", "botnine", "TITLE.ANS", "TITLE.ASC", "BASEBALL.ANS", "BASEBALL.ASC", "DIAMOND.ANS",
        "DIAMOND.ASC", "BO.ANS", "BO.ASC", "LL.ANS", "LL.ASC", "QZBOL.DAT",
        "COMPARM.DAT"}) {
    EXPECT_TRUE(fs::exists(dir / name)) << name;
  }
  EXPECT_EQ(FileBytes(dir / "COMPARM.DAT"), "0\r\n0\r\n");

  // The sysop's own bulletin, settings and club files survive a reinstall.
  WriteFileBytes(dir / "QZBOL.DAT", "My board's news\r\n");
  WriteFileBytes(dir / "COMPARM.DAT", "1\r\n4\r\n");
  WriteFileBytes(dir / "USER.LST", std::string(33, 'u'));
  WriteFileBytes(dir / "BASEBALL.ANS", "my menu");
  WriteFileBytes(dir / "TITLE.ANS", "my title");
  ASSERT_EQ(Install(dir.path()), 0);
  EXPECT_EQ(FileBytes(dir / "QZBOL.DAT"), "My board's news\r\n");
  EXPECT_EQ(FileBytes(dir / "COMPARM.DAT"), "1\r\n4\r\n");
  EXPECT_EQ(FileBytes(dir / "USER.LST"), std::string(33, 'u'));
  EXPECT_EQ(FileBytes(dir / "BASEBALL.ANS"), "my menu");
  EXPECT_EQ(FileBytes(dir / "TITLE.ANS"), "my title");
  EXPECT_FALSE(fs::exists(dir / "TEAMS.DAT"));
}

}  // namespace
}  // namespace testing_support

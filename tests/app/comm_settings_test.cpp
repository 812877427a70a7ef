// COMPARM.DAT: its two numbers, and the error when it cannot be read.
#include "app/comm_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "records/record_file.h"
#include "tests/support/temp_dir.h"

namespace app {
namespace {

using records::DataFileError;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Each case writes its text to the settings file and reads it back through ReadCommSettings.
// Blanks around a number and a final \x1a are dropped, and a missing or blank line gives 0. An
// empty line still counts as a line, so "\n\n5\n" gives 0 and 0, with the 5 on a third line that
// is not used. A number outside int16_t, such as 99999, also gives 0 instead of an error.
TEST(ReadCommSettings, ReadsLineOneThenLineTwoAndMissingAsZero) {
  struct Case {
    const char* text;
    int16_t flowControl;
    int16_t irq;
  } cases[] = {
      {"0\n0\n", 0, 0},         {"2\n5\n", 2, 5},      {"  1\r\n   4\r\n", 1, 4},
      {"3\n7", 3, 7},           {" 12 \t\n-1\x1a", 12, -1}, {"+4\n \n", 4, 0},
      {"", 0, 0},               {"2\n", 2, 0},         {"99999\n4\n", 0, 4},
      {"32767\n-32768\n", 32767, -32768},            {"\n\n5\n", 0, 0},
      // CR-only line ends, as some editors save them.
      {"1\r5\r", 1, 5},        {"2\r\r7\r", 2, 0},   {"3\r\n4\r", 3, 4},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteFileBytes(dir / kCommSettingsFile, c.text);
    CommSettings settings = ReadCommSettings(dir.path());
    EXPECT_EQ(settings.flowControl, c.flowControl) << c.text;
    EXPECT_EQ(settings.irq, c.irq) << c.text;
  }
}

// A setting the door cannot read is never taken as none.
TEST(ReadCommSettings, ALineThatHoldsNoNumberIsRefusedByNumber) {
  // `named` is only the part of the message that gives the line and its text; a control byte is
  // shown as '?', so "4\x01" is named as '4?'.
  struct Case {
    const char* text;
    const char* named;
  } cases[] = {
      {"fast\n0\n", "line 1 holds 'fast'"}, {"0\nnone\n", "line 2 holds 'none'"},
      {"12x\n0\n", "line 1 holds '12x'"},   {"1 2\n0\n", "line 1 holds '1 2'"},
      {"-\n0\n", "line 1 holds '-'"},       {"0\n4\x01\n", "line 2 holds '4?'"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteFileBytes(dir / kCommSettingsFile, c.text);
    try {
      ReadCommSettings(dir.path());
      // Reached only when nothing was thrown; ADD_FAILURE records it and lets the remaining cases
      // run.
      ADD_FAILURE() << c.text << " was taken";
    } catch (const DataFileError& error) {
      EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
    }
  }
}

TEST(ReadCommSettings, MissingOrUnreadableFileIsAnErrorNamingIt) {
  TempDir dir;
  EXPECT_THROW(ReadCommSettings(dir.path()), DataFileError);
  // With a directory of that name the path exists but cannot be read as a file, unlike the first
  // check, where nothing is there.
  std::filesystem::create_directory(dir / kCommSettingsFile);
  try {
    ReadCommSettings(dir.path());
    FAIL() << "a directory read as settings";
  } catch (const DataFileError& error) {
    EXPECT_NE(std::string(error.what()).find("COMPARM.DAT"), std::string::npos);
  }
}

}  // namespace
}  // namespace app

// BALLGAME.CFG: what each kind of line makes of the settings, the faults
// named with their line numbers, and the file that is missing or no file.
#include "app/game_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace app {
namespace {

using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Feeds configuration text to ParseGameSettings, or a directory to ReadGameSettings, and compares
// the settings and the list of faults that come back. A faulty line costs only itself: the setting
// keeps its default or the value it already has, and parsing goes on. Two tests walk
// GameSettingRows instead of naming settings, so a row added there is also held to the parser, to
// the defaults in GameSettings and to the README.
TEST(GameSettings, EachLineSetsItsSettingOrIsNamedWithItsNumber) {
  struct Case {
    // A '#' after blanks starts a comment, but one joined to the value belongs to it: "Yes   #
    // kept" reads as yes, while "yes#not a comment" is refused whole.
    const char* text;
    bool pitching;
    std::vector<std::string> faults;
  } cases[] = {
      {"", false, {}},
      {"pitching = yes\n", true, {}},
      {"  PITCHING=Yes   # kept\r\n", true, {}},
      {"# pitching = yes\npitching = no\n", false, {}},
      {"\r# pitching = yes\r\n", false, {}},
      {"pitching = yes#not a comment\n", false,
       {"BALLGAME.CFG line 1: 'pitching' takes yes or no, not 'yes#not a comment'; it stays no"}},
      {"\n\npitching = on\n", false,
       {"BALLGAME.CFG line 3: 'pitching' takes yes or no, not 'on'; it stays no"}},
      {"pitching\n", false, {"BALLGAME.CFG line 1: no '=' between name and value"}},
      {"pitchers = yes\npitching = yes\n", true,
       {"BALLGAME.CFG line 1: no setting is called 'pitchers'"}},
      {"pitching = yes\npitching = no\n", true,
       {"BALLGAME.CFG line 2: 'pitching' again (first on line 1)"}},
      {"pitching =\n", false,
       {"BALLGAME.CFG line 1: 'pitching' takes yes or no, not ''; it stays no"}},
  };
  for (const Case& c : cases) {
    const GameSettingsRead read = ParseGameSettings(c.text);
    EXPECT_EQ(read.settings.pitching, c.pitching) << c.text;
    EXPECT_EQ(read.faults, c.faults) << c.text;
  }
}

TEST(GameSettings, EveryRowHasADefaultItsSettingTakesAndHelp) {
  for (const GameSettingRow& row : GameSettingRows()) {
    SCOPED_TRACE(std::string(row.name));
    EXPECT_FALSE(row.help.empty());
    // The default is written as text in the row and again as the initial value in GameSettings;
    // parsing the text shows whether the two agree.
    const GameSettingsRead read =
        ParseGameSettings(std::string(row.name) + " = " + std::string(row.defaultValue) + "\n");
    EXPECT_TRUE(read.faults.empty());
    // The flag is a pointer to a bool member, so it is followed only for a yes/no row.
    if (row.kind == GameSettingRow::Kind::kYesNo) {
      EXPECT_EQ(read.settings.*row.flag, GameSettings{}.*row.flag);
    }
  }
}

TEST(GameSettings, AMissingFileIsEveryDefaultAndOneThatIsNoFileIsNamed) {
  TempDir dir;
  GameSettingsRead read = ReadGameSettings(dir.path());
  EXPECT_FALSE(read.settings.pitching);
  EXPECT_TRUE(read.faults.empty());

  // Shows that the name looked for is the right one; otherwise the defaults above would prove
  // nothing.
  WriteFileBytes(dir / kGameSettingsFile, "pitching = yes\n");
  EXPECT_TRUE(ReadGameSettings(dir.path()).settings.pitching);

  // The file must go first, as a directory cannot be created under a name already in use.
  std::filesystem::remove(dir / kGameSettingsFile);
  std::filesystem::create_directory(dir / kGameSettingsFile);
  read = ReadGameSettings(dir.path());
  EXPECT_FALSE(read.settings.pitching);
  // Stops here on an empty list, before faults[0] is read.
  ASSERT_EQ(read.faults.size(), 1u);
  EXPECT_EQ(read.faults[0],
            "BALLGAME.CFG cannot be read (not a regular file): every game setting stays at its "
            "default");
}

// The README's table of the settings names each row with its values and
// default, and no setting the table lacks.
TEST(GameSettings, TheReadmeTableHasEveryRowWithItsValuesAndDefault) {
  const std::string readme =
      testing_support::FileBytes(std::filesystem::path(BALLGAME_SOURCE_DIR) / "README.md");
  const std::string head = "| setting | values | default | what it does |\n|---|---|---|---|\n";
  const size_t at = readme.find(head);
  ASSERT_NE(at, std::string::npos);
  std::vector<std::string> shown, want;
  // The table ends at the first line that does not begin with "| ".
  for (size_t line = at + head.size(); readme.compare(line, 2, "| ") == 0;
       line = readme.find('\n', line) + 1) {
    // Finds the separators after name, values and default, stepping 3 characters past each, so the
    // help column is left out of the comparison.
    const size_t third = readme.find(" | ", readme.find(" | ", readme.find(" | ", line) + 3) + 3);
    shown.push_back(readme.substr(line, third - line));
  }
  for (const GameSettingRow& row : GameSettingRows()) {
    const std::string values = row.kind == GameSettingRow::Kind::kYesNo
                                   ? "`yes`, `no`"
                                   : std::to_string(row.least) + " to " + std::to_string(row.most);
    want.push_back("| `" + std::string(row.name) + "` | " + values + " | `" +
                   std::string(row.defaultValue) + "`");
    // The sample's line: "    pitching = yes      # yes or no; no unless told".
    const size_t sample = readme.find("\n    " + std::string(row.name) + " = ");
    ASSERT_NE(sample, std::string::npos) << row.name << " has no sample line";
    const std::string line = readme.substr(sample + 1, readme.find('\n', sample + 1) - sample - 1);
    EXPECT_NE(line.find("; " + std::string(row.defaultValue) + " unless told"), std::string::npos)
        << line;
  }
  // Order counts too: the README must list the rows in the order of GameSettingRows.
  EXPECT_EQ(shown, want);
}

}  // namespace
}  // namespace app

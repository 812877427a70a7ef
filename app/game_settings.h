// BALLGAME.CFG, the board's optional game settings: one "name = value" a
// line, "#" at the start of a line or after a blank beginning a comment,
// names not case-sensitive. Each setting is a row of kGameSettingRows
// (name, default, allowed values, help), so a reader, a help text or a
// settings screen can walk them all. A missing file leaves every setting
// at its default; a line that cannot be used is named with its number and
// leaves its setting at the default, the other lines still count.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

inline constexpr const char* kGameSettingsFile = "BALLGAME.CFG";

struct GameSettings {
  // Pitchers take turns, pitchers of record are named and every pitching
  // figure is kept.
  bool pitching = false;
};

// One setting the file may hold. A yes/no setting takes "yes" or "no"; a
// number takes a whole number from least to most.
struct GameSettingRow {
  enum class Kind { kYesNo, kNumber };
  std::string_view name;
  Kind kind = Kind::kYesNo;
  std::string_view defaultValue;
  int least = 0;
  int most = 0;
  std::string_view help;
  bool GameSettings::*flag = nullptr;  // where a yes/no setting goes
  int GameSettings::*number = nullptr;  // where a number goes
};

std::span<const GameSettingRow> GameSettingRows();

struct GameSettingsRead {
  GameSettings settings;
  // "BALLGAME.CFG line 3: 'pitching' takes yes or no, not 'maybe'", one
  // per line that was not used.
  std::vector<std::string> faults;
};

// The settings of the file's text.
GameSettingsRead ParseGameSettings(std::string_view text);

// The settings of the game directory's BALLGAME.CFG. A file that is there
// but cannot be read (no regular file, no permission) is one fault, and
// every setting keeps its default.
GameSettingsRead ReadGameSettings(const std::filesystem::path& gameDir);

}  // namespace app

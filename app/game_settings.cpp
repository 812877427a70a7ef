// Reading BALLGAME.CFG against its table of settings.
#include "app/game_settings.h"

#include <cerrno>
#include <charconv>
#include <map>
#include <optional>

#include "door/regular_file.h"
#include "door/text.h"

namespace app {
namespace {

// A setting's default is the one of GameSettings, written here as the file
// would give it.
constexpr GameSettingRow kRows[] = {
    {"pitching", GameSettingRow::Kind::kYesNo, GameSettings{}.pitching ? "yes" : "no", 0, 0,
     "pitchers take turns from game to game, the pitchers of record get the wins and losses, "
     "every pitching figure is kept and the league leaders show the best pitchers",
     &GameSettings::pitching, nullptr},
};

// Far more than a settings file needs; what lies past it is not read.
constexpr size_t kLongestFile = 64 * 1024;

// The line without its comment: "#" at the start or after a blank (a CR
// an editor left in the line counts as one).
std::string_view WithoutComment(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i) {
    // The start of the line counts as following a blank, so a leading "#" begins a comment. In
    // "pitching = yes#1" the "#" follows "s" and stays in the value, which Apply then turns down.
    const char before = i == 0 ? ' ' : line[i - 1];
    if (line[i] == '#' && (before == ' ' || before == '\t' || before == '\r')) {
      return line.substr(0, i);
    }
  }
  return line;
}

// The result is a view into `text`, so it is good only as long as the characters behind it.
std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  // A line of blanks alone has no first character to keep; substr at npos would throw.
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::string Fault(int line, const std::string& what) {
  return std::string(kGameSettingsFile) + " line " + std::to_string(line) + ": " + what;
}

// Stores `value` for the row; what is wrong with it otherwise.
std::optional<std::string> Apply(const GameSettingRow& row, std::string_view value,
                                 GameSettings& settings) {
  // Compared in lower case, so "YES" works; the fault text quotes `value` as the file has it.
  std::string word(value);
  door::LowerInPlace(word);
  if (row.kind == GameSettingRow::Kind::kYesNo) {
    if (word != "yes" && word != "no") {
      return "'" + std::string(row.name) + "' takes yes or no, not '" + std::string(value) + "'";
    }
    settings.*row.flag = word == "yes";
    return std::nullopt;
  }
  int number = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
  // from_chars stops at the first character that is no digit: "12x" gives 12 with `end` on the
  // "x", so the whole word must be used up. A number too big for int comes back as an error.
  if (error != std::errc() || end != word.data() + word.size() || number < row.least ||
      number > row.most) {
    return "'" + std::string(row.name) + "' takes a whole number from " +
           std::to_string(row.least) + " to " + std::to_string(row.most) + ", not '" +
           std::string(value) + "'";
  }
  settings.*row.number = number;
  return std::nullopt;
}

}  // namespace

std::span<const GameSettingRow> GameSettingRows() { return kRows; }

// Takes the text a line at a time, and a line that cannot be used adds a fault and is passed over,
// so the parse always reaches the end.
GameSettingsRead ParseGameSettings(std::string_view text) {
  GameSettingsRead read;
  std::map<std::string, int, std::less<>> seen;
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // The comment goes before "=" is looked for, so an "=" inside a comment does not count.
    const std::string_view line = Trimmed(WithoutComment(text.substr(0, end)));
    // The last line may lack its newline; npos + 1 would wrap to 0, remove nothing and loop
    // forever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counted before empty lines are skipped, so the numbers in the faults match the file's own
    // lines.
    ++number;
    if (line.empty()) continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      read.faults.push_back(Fault(number, "no '=' between name and value"));
      continue;
    }
    std::string name(Trimmed(line.substr(0, equals)));
    door::LowerInPlace(name);
    const std::string_view value = Trimmed(line.substr(equals + 1));
    const GameSettingRow* row = nullptr;
    for (const GameSettingRow& r : kRows) {
      if (r.name == name) row = &r;
    }
    if (!row) {
      read.faults.push_back(Fault(number, "no setting is called '" + name + "'"));
      continue;
    }
    if (auto first = seen.find(name); first != seen.end()) {
      read.faults.push_back(Fault(number, "'" + name + "' again (first on line " +
                                              std::to_string(first->second) + ")"));
      continue;
    }
    // Noted before the value is judged, so the first line claims the name even when its value is
    // refused: after "pitching = maybe", a later "pitching = yes" is only a repeat.
    seen.emplace(name, number);
    // Apply stores nothing when it refuses a value, and repeats never get here, so the setting
    // still holds its default as the message says.
    if (std::optional<std::string> wrong = Apply(*row, value, read.settings)) {
      read.faults.push_back(Fault(number, *wrong + "; it stays " + std::string(row->defaultValue)));
    }
  }
  return read;
}

GameSettingsRead ReadGameSettings(const std::filesystem::path& gameDir) {
  const std::string path = (gameDir / kGameSettingsFile).string();
  std::string why;
  // Cleared so that an ENOENT left by an earlier call cannot pass for a missing file below.
  errno = 0;
  std::optional<std::string> text = door::ReadRegularFile(path, kLongestFile, &why);
  if (text) {
    GameSettingsRead read = ParseGameSettings(*text);
    if (text->size() == kLongestFile) {
      read.faults.push_back(std::string(kGameSettingsFile) + ": only its first " +
                            std::to_string(kLongestFile) + " bytes are read");
    }
    return read;
  }
  GameSettingsRead read;
  // The file is optional: when it does not exist, the defaults are returned without a fault.
  if (errno != ENOENT) {
    read.faults.push_back(std::string(kGameSettingsFile) + " cannot be read (" + why +
                          "): every game setting stays at its default");
  }
  return read;
}

}  // namespace app

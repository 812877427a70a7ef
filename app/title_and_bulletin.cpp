// The title and the bulletin.
#include "app/title_and_bulletin.h"

#include <optional>
#include <string>
#include <string_view>

#include "door/display_file.h"
#include "door/door.h"

namespace app {

namespace {

// Where the title's art leaves room for the greeting (rows, from 1).
constexpr int kGreetingRow = 21;
constexpr int kNoteRow = 22;
constexpr int kPromptRow = 23;
// Just after "press any key", where the art leaves the cursor.
constexpr int kPromptEndCol = 47;
// The longest name the greeting shows whole.
constexpr size_t kLongestShownName = 50;

constexpr std::string_view kGreetingColour = "\x1b[0;1;36m";
constexpr std::string_view kNameColour = "\x1b[1;33m";
constexpr std::string_view kNoteColour = "\x1b[0;36m";
constexpr std::string_view kNewClubNote =
    "Your new club has been created - you might want to change the batting order";

// Starts `text` of `cells` cells so that it stands in the middle of a row.
void LocateCentred(door::Door& door, int row, size_t cells) {
  const int col = cells >= 80 ? 1 : 1 + static_cast<int>((80 - cells) / 2);
  door.DoorLocate(row, col);
}

// The art's bytes as the sysop's TITLE file holds them (its SAUCE record
// left off), or none when the game directory has no title of its own.
std::optional<std::string> TitleArt(door::Door& door) {
  std::string refusal;
  std::optional<door::DisplayFile> file;
  if (door.graphics() != 0) file = door::DisplayFile::Open("TITLE.ANS", &refusal);
  if (!file) file = door::DisplayFile::Open("TITLE.ASC", &refusal);
  door.TellRefusedFile(refusal);
  if (!file) return std::nullopt;
  std::string bytes = file->ReadAll();
  bytes.resize(door::ShownLength(bytes));
  return bytes;
}

// The title without its art: the door's name at the top and the prompt
// where the art has it, so the greeting stands where it always does.
void PlainTitle(door::Door& door) {
  constexpr std::string_view kName = "'QZ' Baseball version 1.15";
  constexpr std::string_view kPrompt = "press any key";
  door.DoorClearScreen();
  door.DoorPrint("\x1b[0;1;37m");
  LocateCentred(door, 2, kName.size());
  door.DoorPrint(kName);
  LocateCentred(door, kPromptRow, kPrompt.size());
  door.DoorPrint(kPrompt);
}

}  // namespace

void ShowTitle(door::Door& door, const TitleGreeting& greeting) {
  if (std::optional<std::string> art = TitleArt(door)) {
    door.DoorClearScreen();
    door.DoorPrint(*art);
  } else {
    door.Log().Write("no TITLE.ANS or TITLE.ASC in the game directory: a plain title instead");
    PlainTitle(door);
  }

  std::string name = door.Shown(greeting.callerName);
  if (name.size() > kLongestShownName) name.resize(kLongestShownName);
  const std::string_view words = greeting.newClub ? "Welcome, " : "Welcome back, ";
  LocateCentred(door, kGreetingRow, words.size() + name.size());
  door.DoorPrint(std::string(kGreetingColour) + std::string(words) + std::string(kNameColour) +
                 name);
  if (greeting.newClub) {
    LocateCentred(door, kNoteRow, kNewClubNote.size());
    door.DoorPrint(std::string(kNoteColour) + std::string(kNewClubNote));
  }
  door.DoorPrint("\x1b[0m");
  door.DoorLocate(kPromptRow, kPromptEndCol);

  // A slow link's answers to the probe may still come while the caller
  // reads the title; they are taken until his key.
  door.HoldForLateProbeAnswers(true);
  door.DoorGetKey();
  door.HoldForLateProbeAnswers(false);
  door.DoorPrint("\x1b[0m");
}

void ShowBulletin(door::Door& door) { door.DoorShowTextFile("QZBOL.DAT", 0); }

}  // namespace app

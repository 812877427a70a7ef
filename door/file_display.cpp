// Display files: DoorShowFile sends a menu or screen file (the ANSI form
// for an ANSI caller, else the plain form) and can end it early on a hot
// key; DoorShowTextFile shows a text file line by line with a "More"
// prompt every screenful, P to pause and S to stop, and a last prompt
// under its last line, so the last page is read before whatever comes
// next clears it. Both run on DoorTypeFile. Each file is opened once: the
// open is the existence test.
#include <optional>

#include "door/clock.h"
#include "door/display_file.h"
#include "door/door.h"
#include "door/text.h"

namespace door {

namespace {
constexpr size_t kPieceSize = 12;
constexpr size_t kLongestLine = 4096;
constexpr std::string_view kLastPagePrompt = "Press any key to go on ";

}  // namespace

size_t ShownLength(std::string_view bytes) {
  constexpr std::string_view kSauce = "SAUCE00";
  if (bytes.size() < 128) return bytes.size();
  size_t sauce = bytes.size() - 128;
  if (bytes.substr(sauce, kSauce.size()) != kSauce) {
    return bytes.size();
  }
  for (size_t i = sauce; i-- > 0;) {
    if (bytes[i] == 26) return i;
  }
  return sauce;
}

void Door::DoorShowFile(std::string_view baseName, std::string_view hotKeys,
                        std::string& outKey, int mode) {
  std::optional<DisplayFile> file;
  std::string refusal;
  if (graphics_ != 0) file = DisplayFile::Open(std::string(baseName) + ".ANS", &refusal);
  if (!file) file = DisplayFile::Open(std::string(baseName) + ".ASC", &refusal);
  // The sysop hears of a refused .ANS even when the .ASC stands in for it.
  TellRefusedFile(refusal);
  if (!file) {
    Log().Write("error: the display file " + std::string(baseName) +
                " (.ANS or .ASC) cannot be read");
    FileNotFoundNotice();
    return;
  }
  int displayMode = mode <= 0 ? display::kMenu : display::kShow;
  std::string keys(hotKeys);
  TypeDisplayFile(*file, displayMode, keys);
  outKey = keys;
}

void Door::DoorShowTextFile(std::string_view fileName, int flag) {
  int mode = flag == 0 ? display::kPagedStop : display::kPagedNoStop;
  std::string keys;
  DoorTypeFile(fileName, mode, keys);
}

void Door::TellRefusedFile(const std::string& refusal) {
  if (refusal.empty()) return;
  Log().Write("display file refused: " + refusal);
  StatusMessage(refusal);
}

void Door::FileNotFoundNotice() {
  DoorPrintLine(messages_[Message::kFileNotFound]);
  DelayTicks(settings_[Setting::kNotFoundTicks]);
}

void Door::DoorTypeFile(std::string_view nameOrText, int& mode,
                        std::string& hotKeys) {
  if (mode > 3) {
    std::string refusal;
    std::optional<DisplayFile> file = DisplayFile::Open(std::string(nameOrText), &refusal);
    if (file) {
      TypeDisplayFile(*file, mode, hotKeys);
      return;
    }
    TellRefusedFile(refusal);
    UpperInPlace(hotKeys);
    StatusUpdate(0);
    Log().Write("error: " + std::string(nameOrText) + " cannot be read");
    FileNotFoundNotice();
    return;
  }
  UpperInPlace(hotKeys);
  StatusUpdate(0);
  if (mode == display::kPrompt) {
    int stop = 0;
    for (size_t i = 0; i < nameOrText.size(); i += kPieceSize) {
      DoorPrint(nameOrText.substr(i, kPieceSize));
    }
    if (!hotKeys.empty()) WaitHotKey(mode, hotKeys, stop);
  }
}

void Door::TypeDisplayFile(DisplayFile& file, int& mode, std::string& hotKeys) {
  UpperInPlace(hotKeys);
  StatusUpdate(0);
  int stop = 0;
  if (mode == display::kPagedStop) DoorPrintLine(messages_[Message::kPagedStopHeader]);
  if (mode == display::kPagedNoStop) DoorPrintLine(messages_[Message::kPagedHeader]);
  if (mode == display::kMenu || mode == display::kShow) {
    TypeFileBytes(file, mode, hotKeys, stop);
  } else if (mode == display::kPagedStop || mode == display::kPagedNoStop) {
    TypeFileLines(file, mode, stop);
  }
}

void Door::TypeFileBytes(DisplayFile& file, int mode, std::string& hotKeys,
                         int& stop) {
  std::string bytes = file.ReadAll();
  std::string_view shown(bytes.data(), ShownLength(bytes));
  for (size_t i = 0; i < shown.size() && stop == 0; i += kPieceSize) {
    DoorPrint(shown.substr(i, kPieceSize));
    if (DoorKeyWaiting() != 0) KeyCheck(mode, hotKeys, stop);
  }
  if (mode == display::kMenu && stop == 0) WaitHotKey(mode, hotKeys, stop);
}

void Door::TypeFileLines(DisplayFile& file, int& mode, int& stop) {
  mode = mode == display::kPagedStop ? 6 : 7;
  std::string noHotKeys;
  std::string line;
  int counter = 2;  // the header took the top lines
  while (stop == 0 && file.ReadLine(line, kLongestLine)) {
    ++counter;
    if (counter == settings_[Setting::kCallerRows]) {
      counter = 1;
      std::string answer;
      MorePrompt(messages_[Message::kMorePrompt],
                 messages_[Message::kYesKey] + messages_[Message::kNoKey] + "\r ", answer, 0);
      if (answer != "\r" && answer != " ") DoorPrint(answer);
      DoorPrint(messages_[Message::kAfterMore]);
      // The backspaces bring the cursor back to the prompt's start; a line
      // shorter than the prompt would leave its tail standing beside it.
      if (graphics_ != 0) DoorPrint("\x1b[K");
      if (answer == messages_[Message::kNoKey]) return;
    }
    DoorPrintLine(line);
    if (DoorKeyWaiting() != 0) KeyCheck(mode, noHotKeys, stop);
  }
  if (stop != 0) return;  // the caller has stopped the file himself
  // The prompt's colours are the More prompt's.
  std::string_view green = graphics_ != 0 ? "\x1b[0m\x1b[1m\x1b[32m" : "";
  DoorPrint(std::string(green) + std::string(kLastPagePrompt));
  DoorGetKey();
  if (graphics_ != 0) DoorPrint("\x1b[0m");
}

void Door::MorePrompt(std::string_view prompt, std::string_view keys,
                      std::string& answer, int /*kind*/) {
  int mode = display::kPrompt;
  answer = keys;
  DoorTypeFile(prompt, mode, answer);
}

void Door::WaitHotKey(int mode, std::string& hotKeys, int& stop) {
  while (stop != 1) {
    DoorWaitInput();
    KeyCheck(mode, hotKeys, stop);
  }
}

void Door::KeyCheck(int mode, std::string& hotKeys, int& stop) {
  if (DoorKeyWaiting() == 0) return;
  std::string key = DoorGetKey();
  UpperInPlace(key);
  bool paged = mode == 6 || mode == 7;
  if (paged && key == messages_[Message::kPauseKey]) {
    Pause();
    return;
  }
  if (mode == 6 && key == messages_[Message::kStopKey]) {
    stop = 1;
    return;
  }
  if (paged) return;
  if (key.size() == 1 && hotKeys.find(key) != std::string::npos) {
    stop = 1;
    hotKeys = key;
  }
}

void Door::Pause() {
  int32_t t0 = DoorSeconds();
  DoorFlushInput();
  while (DoorSeconds() - t0 < settings_[Setting::kPagedPauseSeconds]) {
    if (DoorKeyWaiting() != 0) break;
    WaitForActivity(WatchedUntilNs(NsOfTick((int64_t{t0} + settings_[Setting::kPagedPauseSeconds]) * kTicksPerDoorSecond)));
  }
  // A caller's key that ends the pause is dropped; a local one stays.
  DoorFlushInput();
}

}  // namespace door

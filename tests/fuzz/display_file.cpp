// Fuzz target: display files and paged text files of any bytes, shown to a
// caller on fakes who types while they go out, so hot keys, the More
// prompt, pause and stop all run, and the call may end in any of its ways
// (inactivity, a hang-up) in the middle of a display.
//
// Input: a byte choosing the display (menu, screen, paged text with or
// without the stop key), whether the caller has ANSI and whether the file
// is the .ANS form; a byte with the number of keys the caller types (low
// four bits) and whether he hangs up after them (top bit); two bytes per
// key (a delay in tenths of a second, the key); then the file itself. The
// door's model of the caller's screen reads every byte that goes out, and
// must draw itself back cell for cell.
#include <cstddef>
#include <cstdint>
#include <string>

#include "door/door.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/test_call.h"

namespace {

constexpr std::string_view kHotKeys = "PBLIQR";

enum class Display { kMenu, kScreen, kPagedWithStop, kPagedWithoutStop };

struct Setup {
  Display display;
  bool ansi;
  bool ansFile;
  int keys;
  bool hangUp;
};

Setup ReadSetup(fuzzing::FuzzInput& input) {
  uint8_t how = input.Byte();
  uint8_t keys = input.Byte();
  return Setup{static_cast<Display>(how & 3), (how & 4) != 0, (how & 8) != 0,
               keys & 15, (keys & 0x80) != 0};
}

void ScriptCaller(fuzzing::FuzzInput& input, const Setup& setup,
                  testing_support::ScriptedCaller& caller) {
  for (int i = 0; i < setup.keys; ++i) {
    int64_t delay = testing_support::Seconds(input.Byte() / 10.0);
    caller.Type(std::string(1, static_cast<char>(input.Byte())), delay);
  }
  if (setup.hangUp) caller.HangUp();
}

void Show(door::Door& door, const Setup& setup, const std::string& base,
          std::string& outKey) {
  switch (setup.display) {
    case Display::kMenu: door.DoorShowFile(base, kHotKeys, outKey, 0); break;
    case Display::kScreen: door.DoorShowFile(base, kHotKeys, outKey, 1); break;
    case Display::kPagedWithStop: door.DoorShowTextFile(base + ".ASC", 0); break;
    case Display::kPagedWithoutStop: door.DoorShowTextFile(base + ".ASC", 1); break;
  }
}

bool IsHotKey(const std::string& key) {
  return key.size() == 1 && kHotKeys.find(key) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::FuzzInput input(data, size);
  Setup setup = ReadSetup(input);
  testing_support::TestCall call;
  ScriptCaller(input, setup, call.caller);

  const std::string base = (fuzzing::ScratchDir::Path() / "SHOW").string();
  std::filesystem::remove(base + ".ANS");
  std::filesystem::remove(base + ".ASC");
  std::string_view file = input.Rest();
  bool ansForm = setup.ansFile && setup.display <= Display::kScreen;
  fuzzing::WriteFile(base + (ansForm ? ".ANS" : ".ASC"), file);

  app::CallTexts texts = testing_support::RemoteCaller();
  texts.ansiFlag = setup.ansi ? "1" : "0";
  const std::string unchanged = "unchanged";
  std::string outKey = unchanged;
  int status = call.Run([&](door::Door& door) {
    call.Start(texts);
    Show(door, setup, base, outKey);
  });

  bool returned = status == -1;
  bool shown = setup.ansi || !setup.ansFile;
  // The door's model of the caller's screen draws itself back exactly:
  // what a notice or a chat covered comes back as it was.
  {
    const door::ScreenModel& model = call.door.screenModel();
    door::ScreenModel::CellSet all;
    all.set();
    door::ScreenModel copy;
    copy.Feed(model.Redraw(all));
    for (int row = 0; row < door::ScreenModel::kRows; ++row) {
      for (int col = 0; col < door::ScreenModel::kCols; ++col) {
        if (row == door::ScreenModel::kRows - 1 && col == door::ScreenModel::kCols - 1) continue;
        fuzzing::Check(copy.At(row, col).glyph == model.At(row, col).glyph &&
                           copy.At(row, col).attr == model.At(row, col).attr,
                       "a redraw gives every cell back");
      }
    }
    fuzzing::Check(copy.cursorRow() == model.cursorRow() && copy.cursorCol() == model.cursorCol(),
                   "a redraw puts the cursor back");
  }
  if (setup.display == Display::kMenu && returned) {
    fuzzing::Check(shown ? IsHotKey(outKey) : outKey == unchanged,
                   "a menu returns only with a hot key, or unchanged without its file");
  }
  if (setup.display == Display::kScreen) {
    if (!shown || !returned) {
      fuzzing::Check(outKey == unchanged, "a missing file or an ended call sets no key");
    } else {
      fuzzing::Check(outKey == kHotKeys || IsHotKey(outKey),
                     "a screen hands back its hot keys or the one pressed");
    }
  }
  if (setup.display == Display::kScreen && shown && setup.keys == 0 && !setup.hangUp &&
      file.find("SAUCE00") == std::string_view::npos) {
    // An ANSI caller's clear screen is the ANSI sequence, not a form feed.
    std::string sent(file);
    if (setup.ansi) {
      for (size_t at = 0; (at = sent.find('\f', at)) != std::string::npos; at += 7) {
        sent.replace(at, 1, "\x1b[2J\x1b[H");
      }
    }
    fuzzing::Check(call.caller.received().find(sent) != std::string::npos,
                   "a screen without keys is sent whole, byte for byte");
  }
  return 0;
}

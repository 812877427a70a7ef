// Sysop chat: Alt-C breaks into any screen and both sides type, the sysop
// in one colour and the caller in another, with lines wrapped at 80
// columns, on a screen of their own. The call clock stops while they talk;
// only the sysop's ESC ends the chat, and the screen it interrupted then
// comes back, drawn again from the door's model of it.
#include "door/clock.h"
#include "door/door.h"

namespace door {

namespace {
constexpr int kNone = 0;
constexpr int kSysop = 1;
constexpr int kCaller = 2;
constexpr int kChatEndTicks = kTicksPerDoorSecond;
}  // namespace

void Door::SysopChat() {
  // Start: stop the clock and greet the caller.
  minutesAtChat_ = DoorMinutesLeft();
  settings_[Setting::kTimeCheck] = 0;
  settings_[Setting::kChatActive] = 1;
  // The chat has a screen of its own; the one it interrupts comes back
  // when it ends.
  covered_.set();
  drawingOver_ = true;
  DoorPrint(graphics_ == 1 ? "\x1b[0m\f" : "\f");
  DoorPrintLine(messages_[Message::kChatEntered]);
  LocalWrite(messages_[Message::kChatEscHint]);
  DoorPrintLine(messages_[Message::kChatHello]);
  DoorFlushInput();

  std::string line;
  int colour = kNone;
  for (;;) {
    DoorIdleCheck();
    std::string remote = terminal_.ReadKey();
    std::string local;
    if (const LocalKey* key = console_.PeekKey(); key != nullptr && !key->alt) {
      local = KeyText(*key);
      console_.PopKey();
    }

    // When both sides typed in the same pass, the caller's byte is lost.
    std::string key;
    if (!local.empty()) {
      key = local;
      if (colour != kSysop) {
        DoorPrint(messages_[Message::kChatSysopColour]);
        colour = kSysop;
      }
    } else if (!remote.empty()) {
      key = remote;
      if (colour != kCaller) {
        DoorPrint(messages_[Message::kChatCallerColour]);
        colour = kCaller;
      }
    }

    if (key.size() == 2) continue;  // a cursor or function key
    if (key == "\r") {
      line.clear();
      DoorNewLines(1);
    } else if (key == "\b") {
      if (!line.empty()) {
        line.pop_back();
        DoorPrint("\b");
      }
    } else if (key == "\x1b") {
      if (colour == kSysop) break;  // the caller cannot end the chat
    } else {
      line += key;
      if (line.size() < 80) {
        DoorPrint(key);
      } else {
        // Wrap: carry the unfinished word to the next line.
        size_t blank = line.rfind(' ');
        int p = blank == std::string::npos ? 0 : static_cast<int>(blank) + 1;
        if (p != 0) {
          DoorBackspace(79 - p);
          DoorNewLines(1);
          line = line.substr(p);
          DoorPrint(line);
        } else {
          line.clear();
          DoorNewLines(1);
        }
      }
    }
    if (key.empty()) WaitForActivity(NextDoorSecondNs());
  }

  // End: the caller leaves chat with the minutes he had when it began.
  DoorPrintLine(messages_[Message::kChatEnded]);
  settings_[Setting::kRestartIdleTimer] = 1;
  settings_[Setting::kChatActive] = 0;
  drawingOver_ = false;
  // The caller reads that the chat is over, then has his screen back with
  // its prompt, the cursor and colours where they were.
  DelayTicks(kChatEndTicks);
  GiveScreenBack();
  timeLimit_ = minutesAtChat_ * 60;
  callStart_ = DoorSeconds() - 1;
  settings_[Setting::kTimeCheck] = 1;
  StatusUpdate(0);
}

}  // namespace door

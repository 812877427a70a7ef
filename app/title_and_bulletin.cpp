// The title and the bulletin.
#include "app/title_and_bulletin.h"

#include <string>
#include <string_view>

#include "door/door.h"

namespace app {

namespace {
constexpr std::string_view kTitle = "'QZ' Baseball version 1.15";
}

void ShowTitle(door::Door& door) {
  door.DoorLocate(2, 1);
  // Each character shows blue, then bright blue, then bright white. A key
  // skips the rest of the type-out and is dropped; the title stands whole.
  for (size_t i = 0; i < kTitle.size(); ++i) {
    const char c = kTitle[i];
    if (door.DoorKeyWaiting() != 0) {
      door.DoorInkey();
      door.DoorPrint(std::string("\x1b[0m\x1b[1m\x1b[37m") + std::string(kTitle.substr(i)));
      break;
    }
    door.DoorPrint(std::string("\x1b[0m\x1b[34m") + c);
    door.DelayTicks(2);
    door.DoorBackspace(1);
    door.DoorPrint(std::string("\x1b[1m") + c);
    door.DelayTicks(2);
    door.DoorBackspace(1);
    door.DoorPrint(std::string("\x1b[37m") + c);
    door.DelayTicks(2);
  }
  door.DoorPrint("\x1b[0m");
  door.DoorNewLines(2);
}

void ShowBulletin(door::Door& door) { door.DoorShowTextFile("QZBOL.DAT", 0); }

}  // namespace app

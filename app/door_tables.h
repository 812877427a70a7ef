// The door's message and settings tables as start-up fills them for a call.
#pragma once

#include "app/call_texts.h"
#include "door/door.h"

namespace app {

door::MessageTable BuildMessageTable(const CallTexts& call,
                                     const Colours& colours);
door::SettingsTable BuildSettingsTable();

}  // namespace app

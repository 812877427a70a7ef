// The whole-call test fixture.
#include "tests/support/test_call.h"

#include "app/door_tables.h"

namespace testing_support {

app::CallTexts RemoteCaller(std::string name, std::string minutes) {
  app::CallTexts texts;
  texts.callerName = std::move(name);
  texts.baudText = "9600 Baud";
  texts.commPortText = "1";
  texts.ansiFlag = "1";
  texts.minutesLeftText = std::move(minutes);
  return texts;
}

// The clock is declared first in the class, so it is built before the members that take a
// reference to it.
TestCall::TestCall(bool remote)
    : caller(clock, remote), console(clock), door(clock, caller, console) {}

void TestCall::Start(const app::CallTexts& texts) {
  // Compared as text: "1" sorts after "0" and gets the ANSI colours, while "0" or an empty flag
  // gets the default ones.
  app::Colours colours = texts.ansiFlag > "0" ? app::AnsiColours()
                                              : app::Colours{};
  door.DoorInit(app::BuildMessageTable(texts, colours),
                app::BuildSettingsTable(), 0, 0);
}

int TestCall::Run(const std::function<void(door::Door&)>& body) {
  try {
    body(door);
  } catch (const door::CallEnded& end) {
    // Only CallEnded is caught; other exceptions reach the test.
    return end.status();
  }
  return -1;
}

}  // namespace testing_support

// Sysop chat on the virtual clock.
#include <gtest/gtest.h>

#include "tests/support/test_call.h"

namespace testing_support {
namespace {

constexpr char kCyan[] = "\x1b[36m";
constexpr char kMagenta[] = "\x1b[35m";

// Starts a chat with Alt-C while the door waits for a key; the sysop's key
// that ends the wait comes after the test's own script, so after the chat.
struct ChatCall {
  TestCall call;
  ChatCall() {
    call.Start(RemoteCaller("Joe Caller", "30"));
    call.console.PressAlt(door::scan::kAltC);
  }
  std::string Run() {
    call.console.Press('k', Seconds(1));
    std::string key;
    call.Run([&](door::Door& door) { key = door.DoorGetKey(); });
    return key;
  }
  // What the caller received after the greeting.
  std::string Chat() {
    const std::string& got = call.caller.received();
    size_t at = got.find("this is the Sysop.\r\n\r\n");
    return at == std::string::npos ? "" : got.substr(at + 22);
  }
};

TEST(SysopChat, ColoursAlternateWithTheTypist) {
  ChatCall chat;
  chat.call.console.Press('h', Seconds(1)).Press('i', 0);
  chat.call.caller.Type("y", Seconds(3)).Type("o", 0);
  chat.call.console.Press('!', Seconds(5)).Press('\x1b', 0);
  EXPECT_EQ(chat.Run(), "k");
  std::string expected = std::string(kCyan) + "hi" + kMagenta + "y" + "o" +
                         kCyan + "!";
  EXPECT_EQ(chat.Chat().substr(0, expected.size()), expected);
  EXPECT_NE(chat.call.caller.received().find("Sysop Chat Mode Ended."), std::string::npos);
  EXPECT_NE(chat.call.console.written().find("\xFE ESC to End Chat Mode"), std::string::npos);
  EXPECT_EQ(chat.call.caller.received().find("ESC to End Chat Mode"), std::string::npos);
}

TEST(SysopChat, EscFromTheCallerIsIgnored) {
  ChatCall chat;
  chat.call.caller.Type("\x1b", Seconds(1)).Type("a", 0);
  chat.call.console.Press('\x1b', Seconds(5));
  chat.Run();
  std::string got = chat.Chat();
  EXPECT_NE(got.find("a"), std::string::npos) << "chat went on after ESC";
}

TEST(SysopChat, MinutesAfterChatEqualMinutesBefore) {
  ChatCall chat;
  chat.call.console.Press('\x1b', Seconds(600));
  chat.Run();
  EXPECT_EQ(chat.call.door.DoorMinutesLeft(), 30);
  EXPECT_EQ(chat.call.console.StatusText(25).substr(71, 8), " 30 min.");
}

// More minutes than 16 bits hold: chat hands back every one of them
// instead of ending the call for a wrapped time limit.
TEST(SysopChat, GivesBackMinutesBeyond16Bits) {
  for (const char* minutes : {"32768", "40000", "1000000"}) {
    TestCall call;
    call.Start(RemoteCaller("Joe Caller", minutes));
    call.console.PressAlt(door::scan::kAltC);
    call.console.Press('\x1b', Seconds(60));
    call.console.Press('k', Seconds(1));
    std::string key;
    int status = call.Run([&](door::Door& door) { key = door.DoorGetKey(); });
    EXPECT_EQ(status, -1) << minutes << ": the call ended";
    EXPECT_EQ(key, "k") << minutes;
    EXPECT_EQ(call.door.DoorMinutesLeft(), std::stoi(minutes)) << minutes;
    EXPECT_FALSE(call.screen().Contains("Your time for this call is up")) << minutes;
  }
}

TEST(SysopChat, LongLinesWrapAtTheLastBlank) {
  struct Case {
    std::string typed;
    std::string tail;  // what the caller gets after the 79th character
  } cases[] = {
      // No blank: the 80th character is dropped and a new line starts.
      {std::string(80, 'x') + "y", std::string(79, 'x') + "\r\ny"},
      // A blank as the 80th character: nothing carried over.
      {std::string(79, 'x') + " y", std::string(79, 'x') + "\r\ny"},
      // The unfinished word moves to the next line; its last letter, the
      // 80th character, shows only there.
      {std::string(70, 'x') + " " + std::string(9, 'w') + "Z",
       std::string(70, 'x') + " " + std::string(8, 'w') +
           std::string(8, '\b') + "\r\n" + std::string(9, 'w') + "Z"},
  };
  for (const Case& c : cases) {
    ChatCall chat;
    bool first = true;
    for (char ch : c.typed) {
      chat.call.console.Press(ch, first ? Seconds(1) : 0);
      first = false;
    }
    chat.call.console.Press('\x1b');
    chat.Run();
    std::string got = chat.Chat();
    std::string body = got.substr(std::string(kCyan).size());
    EXPECT_EQ(body.substr(0, c.tail.size()), c.tail) << c.typed.size();
  }
}

TEST(SysopChat, AltCDuringChatAndClockKeysDoNothing) {
  ChatCall chat;
  chat.call.console.PressAlt(door::scan::kAltC, Seconds(1));
  chat.call.console.PressAlt(door::scan::kAltMinus, Seconds(1));
  chat.call.console.Press('\x1b', Seconds(1));
  chat.Run();
  EXPECT_EQ(chat.call.door.DoorMinutesLeft(), 30);
  const std::string& got = chat.call.caller.received();
  EXPECT_EQ(got.find("Sysop Chat Mode Entered"),
            got.rfind("Sysop Chat Mode Entered"));
}

}  // namespace
}  // namespace testing_support

// The idle warning and a sysop chat in the middle of a pitch: after the
// next key, and after the sysop's ESC, the field is what it was, marker,
// menu, figures and all, with the cursor back in its place.
#include "game_screens/choice_menus.h"
#include "game_screens/field_display.h"
#include "tests/game_screens/screen_fixture.h"

namespace testing_support {
namespace {

class NoticesInGame : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Art over the rows a notice covers.
    std::string art(kDiamondFixture);
    for (int row = 10; row <= 14; ++row) {
      art += "\x1b[" + std::to_string(row) + ";1H\x1b[0;32;42m" + std::string(79, '\xB1');
    }
    WriteFileBytes(dir_ / "DIAMOND.ANS", art);
    StartCall(RemoteCaller());
  }

  // The pitch menu over a drawn field; every q the caller presses takes a
  // picture of his screen.
  void PlayAPitch() {
    hook().onForfeit = [this] { looks_.push_back(screen().Look()); };
    call().Run([&](door::Door& d) {
      game::FieldDisplay view(d, "Joe Caller", hook());
      game::Bases bases;
      bases.at(2) = 1;
      view.ShowField();
      view.DrawFielders(true);
      view.DrawRunners(bases);
      game::ChoosePitch(d, hook());
    });
  }
  std::vector<std::string> looks_;
};

TEST_F(NoticesInGame, IdleWarningGoesWithTheNextKey) {
  call().caller.Type("q", Seconds(1)).Type("q", DoorSecondsNs(100)).Type("\r").Type("\r");
  PlayAPitch();
  ASSERT_EQ(looks_.size(), 2u);
  EXPECT_NE(call().caller.received().find("the call ends in 30 seconds."), std::string::npos);
  EXPECT_EQ(looks_[1], looks_[0]);
}

TEST_F(NoticesInGame, ChatEndsWithTheFieldAndItsMenu) {
  call().caller.Type("q", Seconds(1)).Type("q", Seconds(30)).Type("\r").Type("\r");
  call().console.PressAlt(door::scan::kAltC, Seconds(3))
      .Press('o', Seconds(1))
      .Press('k', 0)
      .Press('\x1b', Seconds(1));
  PlayAPitch();
  ASSERT_EQ(looks_.size(), 2u);
  EXPECT_NE(call().caller.received().find("Sysop Chat Mode Ended."), std::string::npos);
  EXPECT_EQ(looks_[1], looks_[0]);
  EXPECT_EQ(screen().Text(17, 25, 12), "Fast ball  [");
}

}  // namespace
}  // namespace testing_support

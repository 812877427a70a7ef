// The caller's menus as he sees and works them: labels and marker on the
// field screen, the keys of the numeric keypad, beeps at the edges, the
// steal offer and prompts, typed-ahead keys dropped, and q answered "no"
// at the forfeit prompt.
#include "game_screens/choice_menus.h"

#include "game_screens/screen_output.h"
#include "tests/game_screens/screen_fixture.h"

namespace testing_support {
namespace {

using game::Pitch;
using game::StealBase;
using game::Swing;

class ChoiceMenus : public ScreenTest {
 protected:
  Pitch RunPitch(std::string_view keys) {
    Keys(keys);
    Pitch pitch;
    EXPECT_EQ(call().Run([&](door::Door& d) { pitch = game::ChoosePitch(d, hook()); }), -1);
    return pitch;
  }
  Swing RunSwing(std::string_view keys, bool anyBaseOccupied) {
    Keys(keys);
    Swing swing;
    EXPECT_EQ(call().Run([&](door::Door& d) {
      swing = game::ChooseSwing(d, hook(), anyBaseOccupied);
    }), -1);
    return swing;
  }
};

TEST_F(ChoiceMenus, PitchKeysMoveTheMarkerAndBeepAtTheEdges) {
  struct Case {
    const char* keys;
    int16_t kind, location;
    int beeps;
  } cases[] = {
      {"\r\r", game::kFastBall, 5, 0},
      {"8\r\r", game::kFastBall, 5, 1},            // already on the top line
      {"46 x\r\r", game::kFastBall, 5, 0},         // 4 and 6 mean nothing there
      {"222\r8844\r", game::kChangeUp, 1, 3},      // bottom line, top row, left
      {"2\r6622\r", game::kCurveBall, 9, 2},       // right column, bottom row
      {"\r2\r", game::kFastBall, 8, 0},
      // The cursor keys move as 8 2 4 6 do, each byte typed at the next
      // wait, as a slow line gives them.
      {"\x1b[B\r\x1b[C\x1b[C\x1b[B\x1b[B\r", game::kCurveBall, 9, 2},
      {"\x1bOB\x1bOB\x1bOB\r\x1bOA\x1bOA\x1bOD\x1bOD\r", game::kChangeUp, 1, 3},
      {"\x1b[1;2B\r\x1b[D\r", game::kCurveBall, 4, 0},
  };
  for (const Case& c : cases) {
    StartCall(RemoteCaller());
    Pitch pitch = RunPitch(c.keys);
    EXPECT_EQ(pitch.kind, c.kind) << c.keys;
    EXPECT_EQ(pitch.location, c.location) << c.keys;
    EXPECT_EQ(Beeps(), c.beeps) << c.keys;
    EXPECT_TRUE(call().caller.scriptDone()) << c.keys;
  }
}

TEST_F(ChoiceMenus, PitchMenuLabelsBracketsAndMarker) {
  RunPitch("2\r6\r");
  Screen& s = screen();
  EXPECT_EQ(s.Text(17, 25, 14), "Fast ball  [ ]");
  EXPECT_EQ(s.Text(18, 25, 14), "Curve ball [*]");
  EXPECT_EQ(s.Text(19, 25, 14), "Change up  [ ]");
  EXPECT_EQ(ColourName(s.At(18, 25)), "bright green on blue");
  EXPECT_EQ(ColourName(s.At(18, 36)), "bright green on blue");  // "["
  EXPECT_EQ(ColourName(s.At(18, 38)), "bright green on blue");  // "]", seen
  EXPECT_EQ(s.Describe(18, 37, 1), "row 18 col 37: '*' bright white on blue");
  // The grid's marker starts in the centre, steps four columns and is
  // taken away once the location is chosen.
  auto centre = ScreenAt("\x1b[12;34H*");
  ASSERT_TRUE(centre);
  EXPECT_EQ(centre->Describe(12, 34, 1), "row 12 col 34: '*' bright white on blue");
  auto right = ScreenAt("\x1b[12;38H*");
  ASSERT_TRUE(right);
  EXPECT_EQ(right->Text(12, 34, 5), "    *");
  EXPECT_EQ(s.Text(12, 30, 9), "         ");
}

TEST_F(ChoiceMenus, SwingKeysChooseKindAndHeight) {
  struct Case {
    const char* keys;
    bool anyBaseOccupied;
    int16_t kind, height;
    int beeps;
  } cases[] = {
      {"\r\r", false, game::kHardSwing, 1, 0},
      {"22\r2\r", false, game::kContactSwing, 2, 0},
      {"8\r8\r", false, game::kHardSwing, 1, 2},
      {"\r222\r", false, game::kHardSwing, 3, 1},
      {"46\r\r", true, game::kHardSwing, 1, 0},
      // S asks for a steal, also when no runner could try one.
      {"\rs", false, game::kHardSwing, game::kStealHeight, 0},
      {"2\r2S", true, game::kNormalSwing, game::kStealHeight, 0},
      {"s\r\r", true, game::kHardSwing, 1, 0},  // not in the kind menu
  };
  for (const Case& c : cases) {
    StartCall(RemoteCaller());
    Swing swing = RunSwing(c.keys, c.anyBaseOccupied);
    EXPECT_EQ(swing.kind, c.kind) << c.keys;
    EXPECT_EQ(swing.height, c.height) << c.keys;
    EXPECT_EQ(Beeps(), c.beeps) << c.keys;
    EXPECT_TRUE(call().caller.scriptDone()) << c.keys;
  }
}

TEST_F(ChoiceMenus, SwingMenusOneAfterTheOther) {
  Keys("2\r2");
  call().caller.HangUp();  // stops the call in the height menu
  call().Run([&](door::Door& d) { game::ChooseSwing(d, hook(), false); });
  auto kinds = ScreenAt("\x1b[18;35H*");
  ASSERT_TRUE(kinds);
  EXPECT_EQ(kinds->Text(17, 24, 15), "  Hard    [ ]  ");
  EXPECT_EQ(kinds->Text(18, 24, 15), "  Normal  [*]  ");
  EXPECT_EQ(kinds->Text(19, 24, 15), "  Contact [ ]  ");
  EXPECT_EQ(ColourName(kinds->At(18, 26)), "bright green on blue");
  // The heights are written over the kinds from one column further right.
  Screen& s = screen();
  EXPECT_EQ(s.Text(17, 24, 15), "   High   [ ]  ");
  EXPECT_EQ(s.Text(18, 24, 15), "   Middle [*]  ");
  EXPECT_EQ(s.Text(19, 24, 15), "   Low    [ ]  ");
  EXPECT_EQ(ColourName(s.At(19, 36)), "bright green on blue");
}

TEST_F(ChoiceMenus, StealOfferShownWithRunnersOnlyAndTakenAway) {
  RunSwing("\r\r", true);
  auto offered = ScreenAt("[S]teal");
  ASSERT_TRUE(offered);
  EXPECT_EQ(offered->Describe(21, 28, 7), "row 21 col 28: '[S]teal' bright white on blue");
  EXPECT_EQ(screen().Text(21, 27, 9), "         ");

  StartCall(RemoteCaller());
  RunSwing("\r\r", false);
  EXPECT_FALSE(ScreenAt("[S]teal"));
}

TEST_F(ChoiceMenus, KeysTypedAheadOfEachSwingMenuAreDropped) {
  call().caller.TypeNow("22");
  call().caller.Type("\r2");  // the 2 arrives with the Enter that ends the kinds
  call().caller.Type("\r");
  Swing swing;
  call().Run([&](door::Door& d) { swing = game::ChooseSwing(d, hook(), false); });
  EXPECT_EQ(swing.kind, game::kHardSwing);
  EXPECT_EQ(swing.height, 1);
  EXPECT_EQ(call().caller.flushes(), 2);
}

// q in each of the four key loops; the hook answers "no" by returning
// after writing over row 23 in its own colours, as the prompt does.
TEST_F(ChoiceMenus, QuitDeclinedGoesOnWhereTheMenuWas) {
  struct Case {
    const char* keys;
    bool pitch;
    int16_t kind, second;  // location or height
    int markerRow, markerCol;  // where the marker is seen after the hook
  } cases[] = {
      {"2q\r\r", true, game::kCurveBall, 5, 18, 37},
      {"\r6Q\r", true, game::kFastBall, 6, 12, 38},
      {"22Q\r\r", false, game::kContactSwing, 1, 19, 35},
      {"\r2q\r", false, game::kHardSwing, 2, 18, 35},
  };
  for (const Case& c : cases) {
    StartCall(RemoteCaller());
    hook().onForfeit = [&] {
      door().DoorPrint("\x1b[0m\x1b[33m");
      door().DoorLocate(23, 14);
      door().DoorPrint("Are you sure?");
    };
    int16_t kind = 0, second = 0;
    Keys(c.keys);
    call().Run([&](door::Door& d) {
      if (c.pitch) {
        Pitch pitch = game::ChoosePitch(d, hook());
        kind = pitch.kind;
        second = pitch.location;
      } else {
        Swing swing = game::ChooseSwing(d, hook(), false);
        kind = swing.kind;
        second = swing.height;
      }
    });
    EXPECT_EQ(hook().calls, 1) << c.keys;
    EXPECT_EQ(kind, c.kind) << c.keys;
    EXPECT_EQ(second, c.second) << c.keys;
    const std::string& sent = call().caller.received();
    EXPECT_EQ(sent.substr(hook().sentWhenDone, game::colour::kAfterForfeitPrompt.size()),
              game::colour::kAfterForfeitPrompt)
        << c.keys;
    auto back = ScreenAt("Are you sure?");
    ASSERT_TRUE(back) << c.keys;
    EXPECT_EQ(back->Text(c.markerRow, c.markerCol, 1), "*") << c.keys;
  }
}

TEST_F(ChoiceMenus, StealPromptsTakeYOrNAndRedrawTheLine) {
  const std::string line = [] {
    std::string l;
    for (int i = 0; i < 34; ++i) l += "─";
    return l;
  }();
  struct Case {
    StealBase steal;
    const char* keys;
    const char* prompt;
    bool yes;
  } cases[] = {
      {StealBase::kHome, "x\rqy", " Attempt to steal home (Y/N) ", true},
      {StealBase::kThird, "N", " Attempt to steal third (Y/N) ", false},
      {StealBase::kSecond, " Y", " Attempt to steal second (Y/N) ", true},
  };
  for (const Case& c : cases) {
    StartCall(RemoteCaller());
    Keys(c.keys);
    bool yes = !c.yes;
    call().Run([&](door::Door& d) {
      d.DoorPrint("\x1b[0m\x1b[31m\x1b[42m");  // whatever came before
      yes = game::OfferSteal(d, c.steal);
    });
    EXPECT_EQ(yes, c.yes) << c.prompt;
    EXPECT_TRUE(call().caller.scriptDone()) << c.prompt;
    EXPECT_EQ(hook().calls, 0) << c.prompt;
    auto asked = ScreenAt(c.prompt);
    ASSERT_TRUE(asked) << c.prompt;
    const int length = static_cast<int>(std::string_view(c.prompt).size());
    EXPECT_EQ(asked->Describe(22, 4, length),
              "row 22 col 4: '" + std::string(c.prompt) + "' bright white on blue");
    // The panel's edge comes back in the frame's colour.
    EXPECT_EQ(screen().Describe(22, 4, 34), "row 22 col 4: '" + line + "' cyan on blue")
        << c.prompt;
    EXPECT_EQ(screen().Text(22, 38, 1), " ") << c.prompt;
  }
}

}  // namespace
}  // namespace testing_support

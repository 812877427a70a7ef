// Pictures of the door's screens as the sysop's terminal shows them during
// one local call of the real ballgame: the title, the main menu, the
// clubhouse, League leaders, the field in a game and at its end, the idle
// notice, the bulletin and the farewell. Each is kept in
// build/artefacts/screens/ as NAME.ANS and, where ansilove is installed,
// NAME.png: the README's pictures of the screens are these.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/driven_call.h"
#include "tests/e2e/game_dir.h"
#include "tests/support/screen_picture.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

fs::path Artefacts() { return fs::path(BALLGAME_BINARY_DIR) / "artefacts" / "screens"; }

struct Shot {
  Step step;         // the keys that lead there and the text that shows it is
  const char* name;  // the picture's name, empty for a step without one
};

TEST(ScreenPictures, EveryScreenOfACallIsKeptAsAPicture) {
  GameDir dir;
  LocalCall call(dir);
  const Shot shots[] = {
      {{"", "press any key"}, "title"},
      {{"x", "Your call, skipper"}, "main-menu"},
      {{"b", "YOUR NINE"}, "batting-order"},
      {{"\x1b", "Your call, skipper", kAgain}, ""},
      {{"r", "Ws"}, "pitching-staff"},
      {{"\x1b", "Your call, skipper", kAgain}, ""},
      {{"l", "cursor keys"}, "leaders-menu"},
      {{"\r", "Press a key for the menu"}, "leaders-list"},
      {{"k", "cursor keys"}, ""},
      {{"8", "Return to the main menu"}, ""},
      {{"\r", "Your call, skipper"}, ""},
      {{"p", "Change up"}, "field"},
      {{"\r", "Your call, skipper", kPlayOn}, ""},
      {{"", "Still there?"}, "idle-notice"},
      {{"i", "More"}, "bulletin"},
      {{"n", "Your call, skipper"}, ""},
      {{"q", "Thank you for playing"}, "farewell"},
  };
  auto keep = [](const Screen& screen, const std::string& name) {
    KeepScreenPicture(screen, Artefacts(), name);
    const fs::path ans = Artefacts() / (name + ".ANS");
    ASSERT_TRUE(fs::exists(ans)) << ans;
    EXPECT_GT(fs::file_size(ans), 2000u) << name << " is nearly empty";
  };
  size_t gameFrom = 0;
  for (const Shot& shot : shots) {
    ASSERT_EQ(call.ReachAll({shot.step}), "") << call.Seen().Dump();
    if (shot.step.waitFor == "Change up") gameFrom = call.door().output().size();
    if (*shot.name != '\0') keep(call.Seen(), shot.name);
    if (gameFrom != 0 && shot.step.retype == kPlayOn) {
      // The game's end stood only until the next key: the screen as it was
      // when its key prompt came, from what the door sent.
      const std::string& sent = call.door().output();
      const size_t end = sent.rfind("Press any key");
      ASSERT_NE(end, std::string::npos);
      ASSERT_GT(end, gameFrom);
      Screen over(25, 80);
      over.FeedUtf8(std::string_view(sent).substr(0, end + 13));
      keep(over, "game-over");
    }
  }
  EXPECT_EQ(call.door().WaitExit(), 0);
}

}  // namespace
}  // namespace testing_support

// ballgame --bulletins run for real, and its pages opened in headless
// Chromium as a visitor's browser opens them: at 1280 and at 400 pixels
// wide, the screenshots kept in the build tree (artefacts/bulletins) with
// SCORES.ANS drawn by ansilove when it is there; the page text read back
// from the browser's DOM holds the league's figures and shows a hostile
// name as text; and at 400 pixels nothing on the page is wider than the
// window. Without Chromium the browser tests are skipped, saying so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "interbbs/league_store.h"
#include "tests/bulletins/html_tree.h"
#include "tests/e2e/game_dir.h"
#include "tests/e2e/png_image.h"
#include "tests/e2e/run_program.h"
#include "tests/league/league_files.h"
#include "tests/support/temp_dir.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChromium = "/usr/bin/chromium";
constexpr const char* kAnsilove = "/usr/bin/ansilove";
constexpr const char* kHostile = "<script>x</script>&\x1b\x07";

fs::path Artefacts() {
  fs::path dir = fs::path(BALLGAME_BINARY_DIR) / "artefacts" / "bulletins";
  fs::create_directories(dir);
  return dir;
}

// A league whose figures the pages must show: wins 30 down to 19, and a
// hostile name among the owners.
std::vector<ClubSpec> League() {
  std::vector<ClubSpec> clubs;
  for (int k = 0; k < 12; ++k) {
    std::string owner = k == 3 ? kHostile : "Owner Number " + std::to_string(k + 1);
    clubs.push_back({owner, static_cast<int16_t>(30 - k), static_cast<int16_t>(k),
                     static_cast<int16_t>(10 + k), 2, 1, 60, static_cast<int16_t>(k)});
  }
  return clubs;
}

class Bulletins : public ::testing::Test {
 protected:
  Bulletins() {
    WriteClubs(game_.path(), League());
    const Ran ran = testing_support::Run(game_.path(), {game_.ballgame(), "--bulletins", web_.path().string()},
                        scratch_.path());
    EXPECT_EQ(ran.status, 0) << ran.err;
  }

  // Chromium on a file of the web folder with `options`; its standard
  // output. Skips the test without Chromium.
  Ran Browse(const std::string& page, const std::vector<std::string>& options) {
    TempDir profile;
    std::vector<std::string> argv = {kChromium, "--headless", "--disable-gpu", "--disable-quic",
                                      "--no-first-run", "--disable-background-networking",
                                      "--disable-component-update", "--disable-sync",
                                      "--user-data-dir=" + profile.path().string()};
    if (::geteuid() == 0) argv.push_back("--no-sandbox");
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back("file://" + (web_.path() / page).string());
    Ran ran = testing_support::Run(web_.path(), argv, scratch_.path(), 60);
    EXPECT_EQ(ran.status, 0) << ran.err;
    return ran;
  }

  // A screenshot of the page at `width` pixels; the picture.
  PngImage Screenshot(const std::string& page, int width, int height, const fs::path& keep) {
    Browse(page, {"--window-size=" + std::to_string(width) + "," + std::to_string(height),
                  "--screenshot=" + keep.string()});
    std::optional<PngImage> image = ReadPng(FileBytes(keep));
    EXPECT_TRUE(image) << keep;
    return image.value_or(PngImage{});
  }

  GameDir game_;
  TempDir web_;
  TempDir scratch_;
};

bool HaveChromium() { return ::access(kChromium, X_OK) == 0; }
#define NEED_CHROMIUM()                                                                       \
  if (!HaveChromium())                                                                         \
  GTEST_SKIP() << kChromium << " is not installed (Debian's chromium package, tools/deps test):" \
               << " the pages are not opened in a browser"

TEST_F(Bulletins, TheBrowsersTextOfThePageHoldsTheFiguresAndTheHostileNameAsText) {
  NEED_CHROMIUM();
  const Ran dom = Browse("scores.html", {"--dump-dom"});
  HtmlTree page(dom.out);
  ASSERT_TRUE(page.parsed());
  EXPECT_EQ(page.Texts("//script").size(), 0u);
  const auto wins = page.Rows(1);
  ASSERT_EQ(wins.size(), 10u);
  EXPECT_EQ(wins[0], (std::vector<std::string>{"1", "Owner Number 1", "30", "0"}));
  EXPECT_EQ(wins[3], (std::vector<std::string>{"4", "<script>x</script>&??", "27", "3"}));
  EXPECT_EQ(wins[9], (std::vector<std::string>{"10", "Owner Number 10", "21", "9"}));
  // Hits 24 in 60 at-bats for the twelfth owner: .400.
  EXPECT_EQ(page.Rows(2).at(0), (std::vector<std::string>{"1", "Owner Number 12", ".400", "24"}));
  EXPECT_EQ(page.Rows(3).at(1), (std::vector<std::string>{"Most Losses", "Owner Number 12", "11"}));
}

TEST_F(Bulletins, ScreenshotsAt1280And400PixelsAreKept) {
  NEED_CHROMIUM();
  for (int width : {1280, 400}) {
    const fs::path keep = Artefacts() / ("scores-" + std::to_string(width) + ".png");
    const PngImage image = Screenshot("scores.html", width, 900, keep);
    EXPECT_EQ(image.width, width);
    // The title bar in the door's blue, across the top.
    int blue = 0;
    for (int y = 0; y < 40 && y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) blue += image.At(x, y) == Rgb{0, 0, 0xaa} ? 1 : 0;
    }
    EXPECT_GT(blue, 20 * 300) << keep;
  }
  for (const char* name : {"SCORES.ANS", "SCORES.ASC", "scores.html"}) {
    fs::copy_file(web_.path() / name, Artefacts() / name, fs::copy_options::overwrite_existing);
  }
  if (::access(kAnsilove, X_OK) == 0) {
    const Ran drawn = testing_support::Run(web_.path(),
                          {kAnsilove, "-q", "-o", (Artefacts() / "SCORES.ANS.png").string(),
                           (web_.path() / "SCORES.ANS").string()},
                          scratch_.path());
    EXPECT_EQ(drawn.status, 0) << drawn.err;
  }
}

// At a phone's width the page is laid out with its root 400 pixels wide
// in a window of 600 (a headless window is at least 500 wide, and every
// width rule of the page holds alike at 400 and 600): whatever is wider
// than 400 pixels would be drawn right of the root, on the black beyond it.
// A page with one over-wide line shows that the check sees it.
TEST_F(Bulletins, AtFourHundredPixelsNothingIsWiderThanTheWindow) {
  NEED_CHROMIUM();
  const std::string html = FileBytes(web_.path() / "scores.html");
  const size_t head = html.find("</head>");
  ASSERT_NE(head, std::string::npos);
  const std::string narrow = html.substr(0, head) + "<style>html { width: 400px; }</style>" +
                             html.substr(head);
  const size_t end = narrow.find("</body>");
  WriteFileBytes(web_.path() / "narrow.html", narrow);
  WriteFileBytes(web_.path() / "wide.html",
                 narrow.substr(0, end) + "<p>" + std::string(80, 'W') + "</p>" + narrow.substr(end));

  auto drawnPast400 = [&](const std::string& page) {
    const PngImage image = Screenshot(page, 600, 1600, Artefacts() / ("check-" + page + ".png"));
    int drawn = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 400; x < image.width; ++x) drawn += image.At(x, y) == Rgb{} ? 0 : 1;
    }
    return drawn;
  };
  EXPECT_EQ(drawnPast400("narrow.html"), 0);
  EXPECT_GT(drawnPast400("wide.html"), 0) << "the check does not see a line that is too wide";
}

}  // namespace
}  // namespace testing_support

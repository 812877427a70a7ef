// ballgame --bulletins run for real, and its pages opened in headless
// Chromium as a visitor's browser opens them: at 1280 and at 400 pixels
// wide, the screenshots kept in the build tree (artefacts/bulletins) with
// SCORES.ANS drawn by ansilove when it is there; the page text read back
// from the browser's DOM holds the league's figures and shows a hostile
// name as text; and at 400 pixels nothing on the page is wider than the
// window. Without Chromium the browser tests are skipped, saying so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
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
    // And the league across boards, with one peer's standings.
    game_.Write("INTERBBS.CFG",
                "board = Byte Street BBS\naddress = 1:234/5\nleague = QZ World League\n"
                "outbound = out\ninbound = in\npeer = 1:234/6 Night Owl BBS\n");
    interbbs::LeagueStore store;
    store.Replace({{1, 234, 6}, "Night Owl BBS", 17, 1798090000,
                   {{"Owl One", 40, 1, 40, 20, 2, 1, 9}, {"Owl Two", 4, 5, 50, 10, 1, 0, 3}}});
    interbbs::WriteLeagueStore(game_.path(), store);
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

TEST_F(Bulletins, TheBrowsersTextOfTheWorldPageHoldsTheBoardsAndClubs) {
  NEED_CHROMIUM();
  HtmlTree page(Browse("world.html", {"--dump-dom"}).out);
  ASSERT_TRUE(page.parsed());
  EXPECT_EQ(page.Texts("//script").size(), 0u);
  EXPECT_EQ(page.Rows(1).at(0),
            (std::vector<std::string>{"1", "Byte Street BBS", "12", "294", "66", page.Rows(1)[0][5]}));
  EXPECT_EQ(page.Rows(1).at(1),
            (std::vector<std::string>{"2", "Night Owl BBS", "2", "44", "6", "2026-12-24"}));
  EXPECT_EQ(page.Rows(2).at(0),
            (std::vector<std::string>{"1", "Owl One", "Night Owl BBS", "40", "1"}));
  EXPECT_EQ(page.Rows(2).at(4),
            (std::vector<std::string>{"5", "<script>x</script>&??", "Byte Street BBS", "27", "3"}));
  EXPECT_EQ(page.Rows(2).size(), 14u);
  EXPECT_EQ(page.Rows(3).at(0),
            (std::vector<std::string>{"1", "Owl One", "Night Owl BBS", ".500", "20"}));
}

class BulletinPages : public Bulletins, public ::testing::WithParamInterface<const char*> {};

TEST_P(BulletinPages, ScreenshotsAt1280And400PixelsAreKept) {
  NEED_CHROMIUM();
  const std::string page = GetParam();
  for (int width : {1280, 400}) {
    const fs::path keep = Artefacts() / (page + "-" + std::to_string(width) + ".png");
    const PngImage image = Screenshot(page + ".html", width, 900, keep);
    EXPECT_EQ(image.width, width);
    // The title bar in the door's blue, across the top.
    int blue = 0;
    for (int y = 0; y < 40 && y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) blue += image.At(x, y) == Rgb{0, 0, 0xaa} ? 1 : 0;
    }
    EXPECT_GT(blue, 20 * 300) << keep;
  }
  std::string upper = page;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const std::string& name : {upper + ".ANS", upper + ".ASC", page + ".html"}) {
    fs::copy_file(web_.path() / name, Artefacts() / name, fs::copy_options::overwrite_existing);
  }
  if (::access(kAnsilove, X_OK) == 0) {
    const Ran drawn = testing_support::Run(
        web_.path(),
        {kAnsilove, "-q", "-o", (Artefacts() / (upper + ".ANS.png")).string(),
         (web_.path() / (upper + ".ANS")).string()},
        scratch_.path());
    EXPECT_EQ(drawn.status, 0) << drawn.err;
  }
}

// At a phone's width the page is laid out with its root 400 pixels wide
// in a window of 600 (a headless window is at least 500 wide, and every
// width rule of the page holds alike at 400 and 600): whatever is wider
// than 400 pixels would be drawn right of the root, on the black beyond it.
// A page with one over-wide line shows that the check sees it.
TEST_P(BulletinPages, AtFourHundredPixelsNothingIsWiderThanTheWindow) {
  NEED_CHROMIUM();
  const std::string page = GetParam();
  const std::string html = FileBytes(web_.path() / (page + ".html"));
  const size_t head = html.find("</head>");
  ASSERT_NE(head, std::string::npos);
  const std::string narrow = html.substr(0, head) + "<style>html { width: 400px; }</style>" +
                             html.substr(head);
  const size_t end = narrow.find("</body>");
  WriteFileBytes(web_.path() / (page + "-narrow.html"), narrow);
  WriteFileBytes(web_.path() / (page + "-wide.html"),
                 narrow.substr(0, end) + "<p>" + std::string(80, 'W') + "</p>" + narrow.substr(end));

  auto drawnPast400 = [&](const std::string& file) {
    const PngImage image = Screenshot(file, 600, 4000, Artefacts() / ("check-" + file + ".png"));
    int drawn = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 400; x < image.width; ++x) drawn += image.At(x, y) == Rgb{} ? 0 : 1;
    }
    return drawn;
  };
  EXPECT_EQ(drawnPast400(page + "-narrow.html"), 0);
  EXPECT_GT(drawnPast400(page + "-wide.html"), 0) << "the check does not see a line that is too wide";
}

INSTANTIATE_TEST_SUITE_P(ScoresAndWorld, BulletinPages, ::testing::Values("scores", "world"));

}  // namespace
}  // namespace testing_support

// The owner's challenge news.
#include "challenge/challenge_news.h"

#include <stdexcept>

#include "door/door.h"
#include "door/window_frames.h"

namespace challenge {

namespace {

// A window of the door's colours over rows 2 to 8 + the games: its title
// in the top edge, a line of heading, a game a line, the key prompt.
constexpr int kTopRow = 2;
constexpr int kLeftCol = 2;
constexpr int kInnerWidth = 76;
constexpr int kHeadingRow = 4;
constexpr int kFirstNewsRow = 6;
constexpr int kNewsCol = 4;
// Columns 4 to 77, which leaves a blank column inside each side of the frame.
constexpr size_t kNewsWidth = 74;
// With 15 games the last one is on row 20 and the prompt on row 22, which is also the window's
// bottom edge.
constexpr size_t kNewsRows = 15;
constexpr std::string_view kTitle = " While You Were Away ";
// Each colour string starts with a reset, so that the bold or colour of the text before it doesn't
// carry over.
constexpr std::string_view kFrameColours = "\x1b[0m\x1b[1m\x1b[36m\x1b[44m";
constexpr std::string_view kTitleColours = "\x1b[0m\x1b[1m\x1b[33m\x1b[44m";
constexpr std::string_view kHeadingColours = "\x1b[0m\x1b[36m\x1b[44m";
// A game the owner's club won in bright green, one it lost in bright red.
constexpr std::string_view kWonColours = "\x1b[0m\x1b[1m\x1b[32m\x1b[44m";
constexpr std::string_view kLostColours = "\x1b[0m\x1b[1m\x1b[31m\x1b[44m";
constexpr std::string_view kPromptColours = "\x1b[0m\x1b[1m\x1b[33m\x1b[44m";

// A forfeit is the owner's win whatever the score stood at; any other ending goes by the runs.
bool OwnerWon(const ChallengeNews& n) {
  return n.ending == Ending::kForfeit || n.ownRuns > n.theirRuns;
}

std::string Score(const ChallengeNews& n) {
  return std::to_string(n.ownRuns) + "-" + std::to_string(n.theirRuns);
}

}  // namespace

// The owner's runs come first in the score, so a rained out game lost by two reads "rained out,
// you lost 2-4". A forfeit returns early because its wording puts the score before the outcome; a
// rescheduled game reads like a played one.
std::string NewsLine(const ChallengeNews& n) {
  std::string line = n.challenger + " of " + n.boardName + " (" + n.board.Text() + "): ";
  const std::string checked = n.replayed ? ", checked by replay" : "";
  switch (n.ending) {
    case Ending::kForfeit:
      return line + "forfeited at " + Score(n) + ", you won" + checked;
    case Ending::kRainOut:
      line += "rained out, ";
      break;
    case Ending::kPlayed:
    case Ending::kRescheduled:
      break;
  }
  return line + (OwnerWon(n) ? "you won " : "you lost ") + Score(n) + checked;
}

void ShowChallengeNews(door::Door& door, const std::filesystem::path& gameDir,
                       std::string_view owner) {
  std::vector<ChallengeNews> news;
  try {
    // When the news can't be read, the caller sees the error and no window is drawn.
    news = NewsFor(gameDir, owner);
  } catch (const std::runtime_error& error) {
    door.Log().Write(std::string("challenge news: ") + error.what());
    door.StatusMessage(error.what());
    return;
  }
  if (news.empty()) return;
  // The newest games when there are more than the window holds.
  const size_t first = news.size() > kNewsRows ? news.size() - kNewsRows : 0;
  const int games = static_cast<int>(news.size() - first);
  // One blank row separates the last game from the prompt: 20 stored games give first = 5, games =
  // 15 and promptRow = 22.
  const int promptRow = kFirstNewsRow + games + 1;
  door.DoorPrint("\x1b[0m");
  door.DoorClearScreen();
  door::Wind(door, kTopRow, promptRow, kLeftCol, kInnerWidth, door::frame::kDouble,
             kFrameColours, "", 0);
  // The first column of a text centred between the frame's sides; the 41 characters of the heading
  // start at 3 + 35 / 2 = 20.
  auto centred = [](std::string_view text) {
    return kLeftCol + 1 + (kInnerWidth - static_cast<int>(text.size())) / 2;
  };
  // Drawn after the frame, since it overwrites part of the top edge; one column further left makes
  // room for the joining character before the title.
  door.DoorLocate(kTopRow, centred(kTitle) - 1);
  door.DoorPrint(std::string(kFrameColours) + "\xB5" + std::string(kTitleColours) +
                 std::string(kTitle) + std::string(kFrameColours) + "\xC6");
  const std::string_view heading = "Callers of other boards played your club:";
  door.DoorLocate(kHeadingRow, centred(heading));
  door.DoorPrint(std::string(kHeadingColours) + std::string(heading));
  for (size_t k = first; k < news.size(); ++k) {
    door.DoorLocate(kFirstNewsRow + static_cast<int>(k - first), kNewsCol);
    door.DoorPrint(OwnerWon(news[k]) ? kWonColours : kLostColours);
    // A line too long for the window loses its end first, so the replay note goes before the score
    // does.
    door.DoorPrint(door.Shown(NewsLine(news[k]).substr(0, kNewsWidth)));
  }
  const std::string_view prompt = "Press a key for the main menu";
  door.DoorLocate(promptRow, centred(prompt));
  door.DoorPrint(std::string(kPromptColours) + std::string(prompt));
  door.DoorPrint("\x1b[0m");
  door.DoorGetKey();
  try {
    // Only after the key press, and with the whole list, so older games that didn't fit the window
    // are forgotten too. A failure here is just logged, as the caller has already seen the news.
    ForgetNews(gameDir, news);
  } catch (const std::runtime_error& error) {
    door.Log().Write(std::string("challenge news: ") + error.what());
  }
}

}  // namespace challenge

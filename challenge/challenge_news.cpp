// The owner's challenge news.
#include "challenge/challenge_news.h"

#include <stdexcept>

#include "door/door.h"

namespace challenge {

namespace {

constexpr int kFirstNewsRow = 6;
constexpr size_t kNewsRows = 15;

std::string Score(const ChallengeNews& n) {
  return std::to_string(n.ownRuns) + "-" + std::to_string(n.theirRuns);
}

}  // namespace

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
  return line + (n.ownRuns > n.theirRuns ? "you won " : "you lost ") + Score(n) + checked;
}

void ShowChallengeNews(door::Door& door, const std::filesystem::path& gameDir,
                       std::string_view owner) {
  std::vector<ChallengeNews> news;
  try {
    news = NewsFor(gameDir, owner);
  } catch (const std::runtime_error& error) {
    door.Log().Write(std::string("challenge news: ") + error.what());
    door.StatusMessage(error.what());
    return;
  }
  if (news.empty()) return;
  door.DoorPrint("\x1b[0m");
  door.DoorClearScreen();
  door.DoorLocate(2, 1);
  door.DoorPrint("\x1b[1m\x1b[34m" + door.CenterText("While You Were Away"));
  door.DoorLocate(4, 1);
  door.DoorPrint("\x1b[0m\x1b[36m" +
                 door.CenterText("Callers of other boards played your club:"));
  // The newest games when there are more than the screen holds.
  const size_t first = news.size() > kNewsRows ? news.size() - kNewsRows : 0;
  door.DoorPrint("\x1b[0m\x1b[1m\x1b[37m");
  for (size_t k = first; k < news.size(); ++k) {
    door.DoorLocate(kFirstNewsRow + static_cast<int>(k - first), 3);
    door.DoorPrint(door.Shown(NewsLine(news[k]).substr(0, 76)));
  }
  door.DoorPrint("\x1b[0m\x1b[1m\x1b[33m");
  door.DoorLocate(22, 4);
  door.DoorPrint("Press a key for the main menu");
  door.DoorPrint("\x1b[0m");
  door.DoorGetKey();
  try {
    ForgetNews(gameDir, news);
  } catch (const std::runtime_error& error) {
    door.Log().Write(std::string("challenge news: ") + error.what());
  }
}

}  // namespace challenge

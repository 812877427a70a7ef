// The challenge screen's two lists.
#include "challenge/challenge_screen.h"

#include <algorithm>
#include <functional>

#include "door/door.h"
#include "door/text.h"
#include "game/rules/statistics.h"

namespace challenge {

namespace {

constexpr const char* kBoardColumns =
    "     Board                                            Wins   Losses";
constexpr const char* kClubColumns =
    "     Owner                      Wins   Losses  Avg    Challenges";

void WriteAt(door::Door& door, int row, int col, const std::string& text) {
  door.DoorLocate(row, col);
  door.DoorPrint(text);
}

// The lists' heading, in the World league's colours: the title, the
// league, a rule, what to pick and the column names.
void WriteHeading(door::Door& door, const std::string& league, const std::string& heading,
                  const char* columns) {
  struct HeadingLine {
    int row;
    const char* colour;
    std::string text;
  };
  const HeadingLine lines[] = {
      {1, "\x1b[1m\x1b[34m", door.CenterText("Challenge")},
      {2, "\x1b[0m\x1b[36m", door.CenterText(door.Shown(league))},
      {4, "\x1b[0m\x1b[37m", std::string(80, '-')},
      {5, "\x1b[1m\x1b[33m", door.CenterText(heading)},
      {7, "\x1b[0m\x1b[1m\x1b[37m", columns},
  };
  door.DoorPrint("\x1b[0m");
  door.DoorClearScreen();
  for (const HeadingLine& line : lines) WriteAt(door, line.row, 1, line.colour + line.text);
}

// Shows `count` rows a page at a time; the index picked, or nothing when
// the caller went back.
std::optional<size_t> PickFromPages(door::Door& door, size_t count,
                                    const std::function<void()>& heading,
                                    const std::function<void(int, size_t)>& writeRow) {
  const size_t pages = (count + kRowsPerPage - 1) / kRowsPerPage;
  size_t page = 0;
  for (;;) {
    heading();
    const size_t first = page * kRowsPerPage;
    const size_t rows = std::min<size_t>(kRowsPerPage, count - first);
    for (size_t k = 0; k < rows; ++k) {
      const int row = kFirstPickRow + static_cast<int>(k);
      door.DoorPrint("\x1b[0m\x1b[1m\x1b[37m");
      WriteAt(door, row, 2, std::string(1, static_cast<char>('A' + k)));
      door.DoorPrint("\x1b[0m\x1b[1m\x1b[34m");
      writeRow(row, first + k);
    }
    const char last = static_cast<char>('A' + rows - 1);
    std::string prompt = std::string("A-") + last + " picks";
    if (page + 1 < pages) prompt += std::string(", ") + kNextPage + " next page";
    if (page > 0) prompt += std::string(", ") + kPageBefore + " page before";
    prompt += std::string(", ") + kBack + " goes back";
    door.DoorPrint("\x1b[0m\x1b[1m\x1b[33m");
    WriteAt(door, 22, 4, prompt);
    if (pages > 1) {
      WriteAt(door, 22, 66, "page " + std::to_string(page + 1) + " of " + std::to_string(pages));
    }
    door.DoorPrint("\x1b[0m");
    for (;;) {
      std::string key = door.DoorGetKey();
      door::UpperInPlace(key);
      if (key.size() != 1) continue;
      const char c = key[0];
      if (c >= 'A' && c <= last && c != kNextPage && c != kPageBefore && c != kBack) {
        return first + static_cast<size_t>(c - 'A');
      }
      if (c == kBack || c == '\x1b') return std::nullopt;
      if (c == kNextPage && page + 1 < pages) {
        ++page;
        break;
      }
      if (c == kPageBefore && page > 0) {
        --page;
        break;
      }
    }
  }
}

// The text to show, cut to `width` first.
std::string ShownCut(door::Door& door, const std::string& text, size_t width) {
  return door.Shown(text.substr(0, width));
}

float RosterAverage(const ClubRoster& roster) {
  int hits = 0, atBats = 0;
  for (const RosterBatter& b : roster.batters) {
    hits += b.Hits();
    atBats += b.atBats;
  }
  return hits > 0 && atBats > 0 ? static_cast<float>(hits) / static_cast<float>(atBats) : 0.0f;
}

void NothingToPick(door::Door& door, const std::string& text) {
  door.DoorPrint("\x1b[0m\x1b[1m\x1b[33m");
  WriteAt(door, kFirstPickRow, 1, door.CenterText(text));
  WriteAt(door, 22, 4, "Press a key for the menu");
  door.DoorPrint("\x1b[0m");
  door.DoorGetKey();
}

}  // namespace

std::optional<PickedClub> PickOpponent(door::Door& door, RosterSource& source,
                                       const std::string& league) {
  std::vector<RosterBoard> boards = source.Boards();
  std::stable_sort(boards.begin(), boards.end(), [](const RosterBoard& x, const RosterBoard& y) {
    if (x.wins != y.wins) return x.wins > y.wins;
    if (x.losses != y.losses) return x.losses < y.losses;
    return x.name < y.name;
  });
  auto boardHeading = [&] { WriteHeading(door, league, "Pick a Board", kBoardColumns); };
  if (boards.empty()) {
    boardHeading();
    NothingToPick(door, "No board has sent its clubs yet: they come with each board's next send.");
    return std::nullopt;
  }
  for (;;) {
    std::optional<size_t> b = PickFromPages(door, boards.size(), boardHeading, [&](int row, size_t i) {
      WriteAt(door, row, 6, ShownCut(door, boards[i].name, 40));
      WriteAt(door, row, 54, door::IntToText(static_cast<long>(boards[i].wins)));
      WriteAt(door, row, 61, door::IntToText(static_cast<long>(boards[i].losses)));
    });
    if (!b) return std::nullopt;
    const RosterBoard& board = boards[*b];
    std::vector<RosterClub> clubs = source.Clubs(board.address);
    std::stable_sort(clubs.begin(), clubs.end(), [](const RosterClub& x, const RosterClub& y) {
      if (x.wins != y.wins) return x.wins > y.wins;
      if (x.losses != y.losses) return x.losses < y.losses;
      return x.roster.owner < y.roster.owner;
    });
    const std::string heading = "Pick a Club of " + ShownCut(door, board.name, 40);
    // A board sends the rosters of its clubs the World lists show: one new
    // to them since its last send comes with its next.
    auto clubHeading = [&] {
      WriteHeading(door, league, heading, kClubColumns);
      door.DoorPrint("\x1b[0m\x1b[36m");
      WriteAt(door, 21, 4, "A club new to the World lists comes with its board's next send.");
    };
    if (clubs.empty()) {
      clubHeading();
      NothingToPick(door, "That board has sent no clubs yet: they come with its next send.");
      continue;
    }
    std::optional<size_t> c = PickFromPages(door, clubs.size(), clubHeading, [&](int row, size_t i) {
      WriteAt(door, row, 6, ShownCut(door, clubs[i].roster.owner, 25));
      WriteAt(door, row, 33, door::IntToText(clubs[i].wins));
      WriteAt(door, row, 40, door::IntToText(clubs[i].losses));
      WriteAt(door, row, 48, game::LeagueAverageText(RosterAverage(clubs[i].roster)));
      // Won-lost against other boards' callers.
      WriteAt(door, row, 55,
              door::IntToText(clubs[i].challengesWon) + "-" +
                  door::IntToText(clubs[i].challengesLost));
    });
    if (c) return PickedClub{board, clubs[*c]};
  }
}

}  // namespace challenge

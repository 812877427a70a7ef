// The challenge screen's two lists.
#include "challenge/challenge_screen.h"

#include <algorithm>
#include <functional>

#include "door/door.h"
#include "door/list_window.h"
#include "door/text.h"
#include "game/rules/statistics.h"

namespace challenge {

namespace {

// The rank, the letter that picks the row, then the row's own columns.
constexpr door::ListColumn kBoardColumns[] = {
    {"#", 3, 4, true},      {"", 9, 1, false},       {"Board", 12, 40, false},
    {"Wins", 53, 7, true},  {"Losses", 61, 8, true},
};
constexpr door::ListColumn kClubColumns[] = {
    {"#", 3, 4, true},       {"", 9, 1, false},       {"Owner", 12, 25, false},
    {"Wins", 38, 6, true},   {"Losses", 45, 7, true}, {"Avg", 53, 6, true},
    {"Challenges", 61, 10, true},
};
// Both lists are ranked by wins.
constexpr int kBoardWins = 3;
constexpr int kClubWins = 3;
constexpr int kLetterColumn = 9;

// What a page's letters pick: "[A] picks this board" for one row, else
// "[A]-[K] picks a board"; then the page keys the list has, and the way back.
std::string PickPrompt(char last, const char* what, bool nextPage, bool pageBefore) {
  std::string prompt = last == 'A' ? std::string("[A] picks this ") + what
                                   : std::string("[A]-[") + last + "] picks a " + what;
  if (nextPage) prompt += std::string("  [") + kNextPage + "] next page";
  if (pageBefore) prompt += std::string("  [") + kPageBefore + "] page before";
  return prompt + "  [" + kBack + "] goes back";
}

// Shows `count` rows a page at a time; the index picked, or nothing when
// the caller went back. `writeRow` draws a row's fields after its rank and
// letter, and says whether it is the caller's own.
std::optional<size_t> PickFromPages(
    door::Door& door, door::ListWindow& window, const char* what, size_t count,
    const std::function<void()>& heading,
    const std::function<void(int, size_t, const std::string&, const std::string&)>& rank) {
  const size_t pages = (count + kRowsPerPage - 1) / kRowsPerPage;
  size_t page = 0;
  for (;;) {
    heading();
    const size_t first = page * kRowsPerPage;
    const size_t rows = std::min<size_t>(kRowsPerPage, count - first);
    for (size_t k = 0; k < rows; ++k) {
      const int row = kFirstPickRow + static_cast<int>(k);
      std::string place = std::to_string(first + k + 1);
      std::string letter(1, static_cast<char>('A' + k));
      rank(row, first + k, place, letter);
      // The letter is a key, drawn as the prompts draw keys.
      door.DoorLocate(row, kLetterColumn);
      door.DoorPrint(std::string(door::kListKeyColour) + letter);
    }
    const char last = static_cast<char>('A' + rows - 1);
    window.Prompt(PickPrompt(last, what, page + 1 < pages, page > 0), page, pages);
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

void NothingToPick(door::Door& door, door::ListWindow& window, const std::string& text) {
  window.Note(kFirstPickRow, text);
  window.Prompt("Press a key for the menu");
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
  door::ListWindow boardList(door, kBoardColumns, kBoardWins);
  auto boardHeading = [&] { boardList.Frame("Challenge", door.Shown(league), "Pick a Board"); };
  if (boards.empty()) {
    boardHeading();
    NothingToPick(door, boardList,
                  "No board has sent its clubs yet: they come with each board's next send.");
    return std::nullopt;
  }
  for (;;) {
    std::optional<size_t> b = PickFromPages(
        door, boardList, "board", boards.size(), boardHeading,
        [&](int row, size_t i, const std::string& place, const std::string& letter) {
          const std::string fields[] = {
              place, letter, ShownCut(door, boards[i].name, 40),
              door::IntToText(static_cast<long>(boards[i].wins)),
              door::IntToText(static_cast<long>(boards[i].losses)),
          };
          boardList.Row(row, fields, static_cast<int>(i % 2), false);
        });
    if (!b) return std::nullopt;
    const RosterBoard& board = boards[*b];
    // The list holds each club's figures, not its roster: a board may have
    // sent a great many, and the one picked is read again.
    struct ClubRow {
      std::string owner;
      int32_t wins, losses, challengesWon, challengesLost;
      float average;
      bool older;
    };
    std::vector<ClubRow> clubs;
    if (!source.ForEachClub(board.address, [&](RosterClub& c) {
          clubs.push_back({std::move(c.roster.owner), c.wins, c.losses, c.challengesWon,
                           c.challengesLost, RosterAverage(c.roster), c.seed.empty()});
        })) {
      clubs.clear();
    }
    clubs.shrink_to_fit();
    std::stable_sort(clubs.begin(), clubs.end(), [](const ClubRow& x, const ClubRow& y) {
      if (x.wins != y.wins) return x.wins > y.wins;
      if (x.losses != y.losses) return x.losses < y.losses;
      return x.owner < y.owner;
    });
    const std::string heading = "Pick a Club of " + ShownCut(door, board.name, 40);
    door::ListWindow clubList(door, kClubColumns, kClubWins);
    // What a game against the board's clubs is worth: a board of an older
    // door publishes no seed, and its results cannot be checked. A board
    // sends the rosters of its clubs the World lists show: one new to them
    // since its last send comes with its next.
    const bool older =
        std::any_of(clubs.begin(), clubs.end(), [](const ClubRow& c) { return c.older; });
    auto clubHeading = [&] {
      clubList.Frame("Challenge", door.Shown(league), heading);
      clubList.Note(3, "A club new to the World lists comes with its board's next send.", true);
      clubList.Note(kFirstPickRow - 1,
                    older ? "This board runs an older door: its clubs can be challenged once "
                            "it updates."
                          : "Games against these clubs are checked by replay.");
    };
    if (clubs.empty()) {
      clubHeading();
      NothingToPick(door, clubList, "That board has sent no clubs yet: they come with its next send.");
      continue;
    }
    std::optional<size_t> c = PickFromPages(
        door, clubList, "club", clubs.size(), clubHeading,
        [&](int row, size_t i, const std::string& place, const std::string& letter) {
          // Won-lost against other boards' callers.
          const std::string fields[] = {
              place,
              letter,
              ShownCut(door, clubs[i].owner, 25),
              door::IntToText(clubs[i].wins),
              door::IntToText(clubs[i].losses),
              game::LeagueAverageText(clubs[i].average),
              door::IntToText(clubs[i].challengesWon) + "-" +
                  door::IntToText(clubs[i].challengesLost),
          };
          clubList.Row(row, fields, static_cast<int>(i % 2), false);
        });
    if (!c) continue;
    // The roster as it is on file now: a receive may have brought a newer
    // one since the list was read.
    std::optional<RosterClub> picked;
    const bool whole = source.ForEachClub(board.address, [&](RosterClub& club) {
      if (club.roster.owner == clubs[*c].owner) picked = std::move(club);
    });
    if (whole && picked) return PickedClub{board, std::move(*picked)};
    clubHeading();
    NothingToPick(door, clubList, "That club's roster is no longer on file.");
  }
}

}  // namespace challenge

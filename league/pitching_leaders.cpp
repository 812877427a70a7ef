// The pitching leaders: one pass over the callers' staffs keeping the best
// few of each category, then a page a category.
#include "league/pitching_leaders.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "door/door.h"
#include "door/text.h"
#include "game/rules/statistics.h"
#include "records/record_file.h"

namespace league {
namespace {

// The most pitcher records read for one club, counted from its clubBaseRecord.
constexpr int kClubSize = 9;
// Users are read in runs of this many, so memory holds one run of them however long USER.LST is.
constexpr int32_t kUsersPerRead = 512;

// The bar for entering a list, applied by Offer before any ranking. For ERA it also guarantees at
// least 9 innings, so the cross-multiplication in Before never meets a zero or negative innings
// figure.
bool Qualifies(PitchingCategory category, const records::PitcherRecord& p) {
  switch (category) {
    case PitchingCategory::kWins: return p.wins > 0;
    case PitchingCategory::kEra: return p.inningsPitched >= kEraLeastInnings;
    case PitchingCategory::kStrikeouts: return p.strikeouts > 0;
  }
  return false;
}

// Whether a ranks before b.
bool Before(PitchingCategory category, const PitchingLeader& a, const PitchingLeader& b) {
  const records::PitcherRecord& p = a.pitcher;
  const records::PitcherRecord& q = b.pitcher;
  // The tuple holds references into the leader passed in, so comparing names copies no text.
  auto names = [](const PitchingLeader& l) { return std::tie(l.owner.bytes, l.pitcher.name.bytes); };
  switch (category) {
    case PitchingCategory::kWins:
      if (p.wins != q.wins) return p.wins > q.wins;
      if (p.losses != q.losses) return p.losses < q.losses;
      if (p.inningsPitched != q.inningsPitched) return p.inningsPitched > q.inningsPitched;
      break;
    // With positive innings, a/b < c/d exactly when a*d < c*b: 3 runs in 10 innings against 4 in
    // 12 gives 36 < 40, so the first ranks ahead. Equal rates compare equal without rounding,
    // which lets the innings decide.
    case PitchingCategory::kEra:
      // runs / innings compared without dividing.
      if (int64_t{p.runsAllowed} * q.inningsPitched != int64_t{q.runsAllowed} * p.inningsPitched) {
        return int64_t{p.runsAllowed} * q.inningsPitched < int64_t{q.runsAllowed} * p.inningsPitched;
      }
      if (p.inningsPitched != q.inningsPitched) return p.inningsPitched > q.inningsPitched;
      break;
    case PitchingCategory::kStrikeouts:
      if (p.strikeouts != q.strikeouts) return p.strikeouts > q.strikeouts;
      if (p.inningsPitched != q.inningsPitched) return p.inningsPitched < q.inningsPitched;
      break;
  }
  // Two leaders alike in everything compared give false both ways, as the strict ordering needed
  // by upper_bound requires.
  return names(a) < names(b);
}

// Keeps the list at its best kPitchingLeadersShown.
void Offer(PitchingCategory category, std::vector<PitchingLeader>& list,
           const PitchingLeader& leader) {
  if (!Qualifies(category, leader.pitcher)) return;
  auto before = [category](const PitchingLeader& a, const PitchingLeader& b) {
    return Before(category, a, b);
  };
  // A full list turns away a newcomer that does not rank before its last entry, so a complete tie
  // leaves the earlier one in place.
  if (list.size() == kPitchingLeadersShown && !before(leader, list.back())) return;
  // upper_bound inserts after equals, keeping them in the order they were read. The list may reach
  // 11 entries here until the next line drops the last.
  list.insert(std::upper_bound(list.begin(), list.end(), leader, before), leader);
  if (list.size() > kPitchingLeadersShown) list.pop_back();
}

void WriteAt(door::Door& door, int row, int col, const std::string& text) {
  door.DoorLocate(row, col);
  door.DoorPrint(text);
}

constexpr const char* kColumns =
    "    Pitcher            Owner                     W    L    IP   ERA    K's";

void ShowList(door::Door& door, PitchingCategory category,
              const std::vector<PitchingLeader>& list, bool last) {
  door.DoorPrint("\x1b[0m");
  door.DoorClearScreen();
  door.DoorPrintLine("\x1b[1m\x1b[34m" + door.CenterText("Pitching Leaders"));
  door.DoorPrint("\x1b[0m\x1b[37m");
  door.DoorNewLines(2);
  door.DoorPrintLine(std::string(80, '-'));
  door.DoorPrint("\x1b[1m\x1b[33m");
  door.DoorPrint(door.CenterText(PitchingHeading(category)));
  door.DoorPrint("\x1b[0m\x1b[1m\x1b[37m");
  WriteAt(door, 8, 1, kColumns);
  door.DoorPrint("\x1b[0m\x1b[1m\x1b[34m");
  // Ten entries fill rows 10 to 19, clear of the foot line on row 22.
  int row = 10;
  for (size_t k = 0; k < list.size(); ++k, ++row) {
    const records::PitcherRecord& p = list[k].pitcher;
    std::string owner = door.Shown(list[k].owner.Text());
    // Pads or cuts the name to columns 24 to 47, short of the wins at column 50.
    owner.resize(24, ' ');
    WriteAt(door, row, 1, door::IntToText(static_cast<int>(k + 1)));
    WriteAt(door, row, 5, door.Shown(p.name.Text()));
    WriteAt(door, row, 24, owner);
    WriteAt(door, row, 50, door::IntToText(p.wins));
    WriteAt(door, row, 55, door::IntToText(p.losses));
    WriteAt(door, row, 60, door::IntToText(p.inningsPitched));
    WriteAt(door, row, 64, game::PitchingEraText(p.runsAllowed, p.inningsPitched));
    WriteAt(door, row, 72, door::IntToText(p.strikeouts));
  }
  if (list.empty()) WriteAt(door, row, 5, "No pitcher has a place in this list yet.");
  WriteAt(door, 22, 4, last ? "Press a key for menu" : "Press a key for the next list");
  door.DoorGetKey();
}

}  // namespace

std::string_view PitchingHeading(PitchingCategory category) {
  switch (category) {
    case PitchingCategory::kWins: return "Most Wins by a Pitcher";
    case PitchingCategory::kEra: return "Lowest ERA (at least 9 innings)";
    case PitchingCategory::kStrikeouts: return "Most Strike-outs";
  }
  return {};
}

PitchingLists FindPitchingLeaders(const std::filesystem::path& gameDir) {
  // Changing the least innings stops the build here until the heading's wording is changed too.
  static_assert(kEraLeastInnings == 9, "the ERA heading names the least innings");
  records::RecordFile<records::UserRecord> users(gameDir / records::kUserFile);
  records::RecordFile<records::PitcherRecord> pitchers(gameDir / records::kPitchersFile);
  const int64_t userCount = users.RecordCount();
  const int64_t pitcherCount = pitchers.RecordCount();
  PitchingLists lists;
  for (int64_t first = 1; first <= userCount; first += kUsersPerRead) {
    // Record numbers start at 1, hence the + 1: with 600 users the second run starts at 513 and
    // takes 88.
    const int64_t n = std::min<int64_t>(kUsersPerRead, userCount - first + 1);
    for (const records::UserRecord& user : users.ReadRange(first, n)) {
      const int64_t base = user.clubBaseRecord;
      // A base --check would name as damaged holds no staff to rank.
      if (user.userName.Trimmed().empty() || base < 1 || base > pitcherCount) continue;
      // A staff cut off by the end of the file is ranked with what is there: base 95 of 100
      // records gives 6 pitchers.
      const int64_t count = std::min<int64_t>(kClubSize, pitcherCount - base + 1);
      for (const records::PitcherRecord& pitcher : pitchers.ReadRange(base, count)) {
        // The leader holds its own copies, so the lists outlive the read buffers.
        const PitchingLeader leader{pitcher, user.userName};
        // The category's number is also its index in the lists, here and in ShowPitchingLeaders,
        // so the enum must keep counting from 0 without gaps.
        for (int c = 0; c < kPitchingCategories; ++c) {
          Offer(static_cast<PitchingCategory>(c), lists[static_cast<size_t>(c)], leader);
        }
      }
    }
  }
  users.Close();
  pitchers.Close();
  return lists;
}

void ShowPitchingLeaders(door::Door& door, const PitchingLists& lists) {
  for (int c = 0; c < kPitchingCategories; ++c) {
    ShowList(door, static_cast<PitchingCategory>(c), lists[static_cast<size_t>(c)],
             c == kPitchingCategories - 1);
  }
}

}  // namespace league

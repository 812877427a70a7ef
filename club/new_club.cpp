// A new club's built-in names, its random ratings and its creation on disk
// under the USER.LST lock, through the journal.
#include "club/new_club.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "club/club_files.h"

namespace club {
namespace {

struct NewSlot {
  const char* batter;
  const char* pitcher;
};

// Entry k - 1 names both the batter and the pitcher of slot k.
constexpr std::array<NewSlot, kClubSize> kNewClubNames{{
    {"Peter Punch", "Ken Kofax"},
    {"Stanley Stout", "Gene Gibson"},
    {"Danny Devout", "Sam Seaver"},
    {"Ronnie Ranch", "Burt Brown"},
    {"Jim Jackshaw", "Pepper Pascual"},
    {"Bob Billows", "Chris Carlton"},
    {"Franky Fortune", "Herm Higurea"},
    {"Rick Rush", "Stuart Smith"},
    {"John Jonstone", "Neil Niekro"},
}};

// Slots 1 to 4 are the starters, 5 to 9 the relievers.
constexpr int kStarters = 4;

// R(n): a draw times n, truncated, so R(n) + k is uniform over k to k + n - 1.
int16_t R(const UniformDraw& draw, int n) {
  // With n = 7 a draw of 0.99 gives 6.93 and so 6; a draw of 1.0 would give 7, one past the range,
  // which is why draws must stay below 1.
  return static_cast<int16_t>(draw() * n);
}

}  // namespace

void FillNewClub(const UniformDraw& draw, ClubData& data) {
  for (int k = 1; k <= kClubSize; ++k) {
    bool starter = k <= kStarters;
    records::BatterRecord batter;
    batter.name.Set(kNewClubNames[k - 1].batter);
    batter.hitterType = static_cast<int16_t>(R(draw, 7) + 1);
    batter.speed = static_cast<int16_t>(R(draw, 2) + 1);

    records::PitcherRecord pitcher;
    pitcher.name.Set(kNewClubNames[k - 1].pitcher);
    // Starters get 4 to 8, relievers 1 to 4. Either branch takes exactly one draw, so the later
    // slots receive the same draws whichever is chosen.
    pitcher.endurance =
        static_cast<int16_t>(starter ? R(draw, 5) + 4 : R(draw, 4) + 1);
    pitcher.cnt = static_cast<int16_t>(R(draw, 4) + 5);
    pitcher.roleCode = starter ? 1 : 2;
    pitcher.staffCode = starter ? 3 : 1;

    data.userClub[k - 1] = batter;
    data.userStaff[k - 1] = pitcher;
  }
}

int64_t NextClubBase(const records::RecordFile<records::BatterRecord>& teams,
                     const records::RecordFile<records::PitcherRecord>& pitchers,
                     const records::RecordFile<records::UserRecord>& users) {
  // One base serves both files, so the longer one decides.
  const int64_t filesEnd = std::max(teams.RecordsTouched(), pitchers.RecordsTouched());
  const int64_t count = users.RecordsTouched();
  // A damaged base (--check names it) is passed over.
  const int64_t farthest = FarthestClubBase(filesEnd, count);
  int64_t end = filesEnd;
  constexpr int64_t kUsersPerRead = 512;
  for (int64_t first = 1; first <= count; first += kUsersPerRead) {
    const int64_t n = std::min(kUsersPerRead, count - first + 1);
    for (const records::UserRecord& user : users.ReadRange(first, n)) {
      // For files of 18 records and two callers the farthest base is 18 + 2 * 9 + 1 = 37. A
      // caller's base of 19 moves the end to 27, so the new club starts at 28, while a base of 40
      // is ignored.
      if (user.clubBaseRecord > 0 && user.clubBaseRecord <= farthest) {
        end = std::max(end, int64_t{user.clubBaseRecord} + kClubSize - 1);
      }
    }
  }
  return end + 1;
}

NewClubResult CreateNewClub(const std::filesystem::path& gameDir,
                            std::string_view callerName,
                            const UniformDraw& draw, ClubData& data) {
  // All work is done on a copy, so an exception at any later step leaves the caller's data as it
  // was.
  ClubData made = data;
  FillNewClub(draw, made);

  ClubFiles files(gameDir);
  // Recovery must precede the search below, since a leftover journal may hold this very caller's
  // record.
  files.LockAndRecover();

  if (std::optional<FoundCaller> found = FindCaller(files.users, callerName)) {
    LoadClub(files.teams, files.pitchers, found->user.clubBaseRecord, made);
    made.currentUser = found->user;
    data = made;
    return NewClubResult::kFound;
  }

  int64_t base = NextClubBase(files.teams, files.pitchers, files.users);
  // The limit is tested in 64 bits before the base is narrowed to 32 for the caller's record.
  if (base + kClubSize > records::RawRecordFile::kMostRecords) {
    throw records::DataFileError(files.teams.path().string() + ": no room for another club");
  }
  made.currentUser = records::UserRecord{};
  made.currentUser.userName.Set(callerName);
  made.currentUser.clubBaseRecord = static_cast<int32_t>(base);

  using records::JournalTarget;
  std::vector<records::JournalRecord> changes;
  AddClubRecords(changes, base, made);
  // Counting a torn last record as a place taken puts the new record behind it, so the torn
  // caller's name and base are not overwritten. The record travels in the same change as the club,
  // so no caller is left naming a club that was not written.
  changes.push_back(
      JournalOf(JournalTarget::kUsers, files.users.RecordsTouched() + 1, made.currentUser));
  files.Write(changes);
  files.Close();
  data = made;
  return NewClubResult::kCreated;
}

}  // namespace club

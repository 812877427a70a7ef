// A new club's built-in names, its random ratings and its creation on disk
// under the USER.LST lock.
#include "club/new_club.h"

#include <array>
#include <optional>

namespace club {
namespace {

struct NewSlot {
  const char* batter;
  const char* pitcher;
};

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
  return static_cast<int16_t>(draw() * n);
}

// What must be cut off again if writing the new club fails part-way.
class AppendUndo {
 public:
  AppendUndo(records::RecordFile<records::BatterRecord>& teams, records::RecordFile<records::PitcherRecord>& pitchers,
             records::RecordFile<records::UserRecord>& users)
      : teams_(teams), pitchers_(pitchers), users_(users),
        teamsLength_(teams.ByteLength()),
        pitchersLength_(pitchers.ByteLength()),
        usersLength_(users.ByteLength()) {}

  // Best effort: the write error that brought us here is what gets reported.
  void Undo() noexcept {
    CutBack(teams_, teamsLength_);
    CutBack(pitchers_, pitchersLength_);
    CutBack(users_, usersLength_);
  }

 private:
  template <class File>
  static void CutBack(File& file, int64_t length) noexcept {
    try {
      if (file.ByteLength() > length) file.Truncate(length);
    } catch (const records::DataFileError&) {
    }
  }

  records::RecordFile<records::BatterRecord>& teams_;
  records::RecordFile<records::PitcherRecord>& pitchers_;
  records::RecordFile<records::UserRecord>& users_;
  int64_t teamsLength_, pitchersLength_, usersLength_;
};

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
    pitcher.endurance =
        static_cast<int16_t>(starter ? R(draw, 5) + 4 : R(draw, 4) + 1);
    pitcher.cnt = static_cast<int16_t>(R(draw, 4) + 5);
    pitcher.roleCode = starter ? 1 : 2;
    pitcher.staffCode = starter ? 3 : 1;

    data.userClub[k - 1] = batter;
    data.userStaff[k - 1] = pitcher;
  }
}

NewClubResult CreateNewClub(const std::filesystem::path& gameDir,
                            std::string_view callerName,
                            const UniformDraw& draw, ClubData& data) {
  ClubData made = data;
  FillNewClub(draw, made);

  records::RecordFile<records::UserRecord> users(gameDir / records::kUserFile);
  records::RecordFile<records::BatterRecord> teams(gameDir / records::kTeamsFile);
  records::RecordFile<records::PitcherRecord> pitchers(gameDir / records::kPitchersFile);
  // Held until `users` is closed at the end; USER.LST must not be opened
  // anywhere else meanwhile, since closing that would drop the lock.
  users.Lock();

  if (std::optional<FoundCaller> found = FindCaller(users, callerName)) {
    LoadClub(teams, pitchers, found->user.clubBaseRecord, made);
    made.currentUser = found->user;
    data = made;
    return NewClubResult::kFound;
  }

  int32_t base = teams.RecordCount() + 1;
  made.currentUser = records::UserRecord{};
  made.currentUser.userName.Set(callerName);
  made.currentUser.clubBaseRecord = base;

  AppendUndo undo(teams, pitchers, users);
  try {
    for (int k = 1; k <= kClubSize; ++k) {
      teams.Write(base + k - 1, made.userClub[k - 1]);
      pitchers.Write(base + k - 1, made.userStaff[k - 1]);
    }
    // The caller's record last: until it exists, no one points at the club.
    users.Write(users.RecordCount() + 1, made.currentUser);
    teams.Close();
    pitchers.Close();
  } catch (const records::DataFileError&) {
    undo.Undo();
    throw;
  }
  users.Close();
  data = made;
  return NewClubResult::kCreated;
}

}  // namespace club

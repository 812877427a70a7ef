// A game directory for the screens that change a caller's club: it is the
// working directory while it lives and holds a plain BO.ANS and two
// callers' clubs on disk, "Other Caller" at records 1-9 and "Joe Caller"
// at records 10-18. Save() writes the caller's club through the real club
// save, so tests read back the data files' bytes.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "club/club_data.h"
#include "records/record_file.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

inline constexpr const char* kClubCaller = "Joe Caller";
inline constexpr const char* kOtherCaller = "Other Caller";
inline constexpr int32_t kClubBase = 10;

// A small stand-in for the BO art: clears the screen and names itself.
inline constexpr const char* kBoScreen =
    "\x1b[0m\x1b[2J\x1b[1;1HBO TEST SCREEN\x1b[0m";

// The bytes of records laid end to end, as a data file holds them.
template <class Record, size_t N>
std::string Encoded(const std::array<Record, N>& records) {
  std::string bytes;
  for (const Record& r : records) {
    auto raw = r.Encode();
    bytes.append(raw.begin(), raw.end());
  }
  return bytes;
}

class ClubGameDir {
 public:
  // Writes `other` as the other caller's club and `data` as the caller's.
  ClubGameDir(const club::ClubData& other, club::ClubData& data)
      : data_(data), old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_.path());
    WriteFileBytes(dir_ / "BO.ANS", kBoScreen);
    data_.currentUser.userName.Set(kClubCaller);
    data_.currentUser.clubBaseRecord = kClubBase;
    records::UserRecord otherUser = other.currentUser;
    otherUser.userName.Set(kOtherCaller);
    otherUser.clubBaseRecord = 1;
    records::RecordFile<records::UserRecord> users(dir_ / records::kUserFile);
    users.Write(1, otherUser);
    users.Write(2, data_.currentUser);
    users.Close();
    WriteClub(other, 1);
    WriteClub(data_, kClubBase);
    saved_ = data_;
  }
  ~ClubGameDir() { std::filesystem::current_path(old_); }
  ClubGameDir(const ClubGameDir&) = delete;
  ClubGameDir& operator=(const ClubGameDir&) = delete;

  // The club save the app wires into its screens, counting its calls.
  std::function<void()> Save() {
    return [this] {
      club::SaveClub(dir_.path(), data_, saved_, kClubCaller);
      ++saves_;
    };
  }
  int saves() const { return saves_; }
  std::string Bytes(const char* file) const { return FileBytes(dir_ / file); }
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  void WriteClub(const club::ClubData& club, int32_t base) {
    records::RecordFile<records::BatterRecord> teams(dir_ / records::kTeamsFile);
    records::RecordFile<records::PitcherRecord> pitchers(dir_ / records::kPitchersFile);
    for (int k = 0; k < club::kClubSize; ++k) {
      teams.Write(base + k, club.userClub[k]);
      pitchers.Write(base + k, club.userStaff[k]);
    }
    teams.Close();
    pitchers.Close();
  }

  TempDir dir_;
  club::ClubData& data_;
  club::ClubData saved_;  // the club as on disk before the screen's change
  std::filesystem::path old_;
  int saves_ = 0;
};

}  // namespace testing_support

// Club data on disk: finding callers, loading clubs, the club save and the
// season test.
#include "club/club_data.h"

#include "records/journal.h"

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/temp_dir.h"

namespace club {
namespace {

using testing_support::FileBytes;
using testing_support::RunInChild;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

records::UserRecord User(std::string_view name, int32_t base, int16_t wins = 0, int16_t losses = 0) {
  records::UserRecord user;
  user.userName.Set(name);
  user.clubBaseRecord = base;
  user.wins = wins;
  user.losses = losses;
  return user;
}

void WriteUsers(const TempDir& dir, std::initializer_list<records::UserRecord> users) {
  records::RecordFile<records::UserRecord> file(dir / records::kUserFile);
  int32_t n = 1;
  for (const records::UserRecord& user : users) file.Write(n++, user);
}

Club NamedClub(const std::string& prefix) {
  Club club;
  for (int k = 0; k < kClubSize; ++k) {
    club[k].name.Set(prefix + std::to_string(k + 1));
    club[k].atBats = static_cast<int16_t>(k * 10);
  }
  return club;
}

TEST(FindCaller, MatchesTheTrimmedNameCutTo25WithCaseAndTakesTheFirst) {
  const std::string longName = "Alexandra Catherine Wellington";
  ASSERT_EQ(longName.size(), 30u);
  TempDir dir;
  WriteUsers(dir, {User("John Smith", 1), User("  Ann Lee", 10), User("Ann Lee", 19),
                   User(longName, 28), User("mary jones", 37)});
  struct Case {
    std::string callerName;
    int32_t record;  // 0: not found
  } cases[] = {
      {"John Smith", 1},  // ten letters padded with 15 blanks
      {"Ann Lee", 2},     // leading blanks on disk; the first of two matches
      {longName, 4},      // stored cut to 25, found by the full name
      {longName.substr(0, 25), 4},
      {"Mary Jones", 0},  // case matters
      {"John", 0},
  };
  for (const Case& c : cases) {
    std::optional<FoundCaller> found = FindCaller(dir.path(), c.callerName);
    EXPECT_EQ(found ? found->recordNumber : 0, c.record) << c.callerName;
  }
  EXPECT_EQ(FindCaller(dir.path(), "Ann Lee")->user.clubBaseRecord, 10);
}

TEST(FindCaller, FindsCallersAcrossALongUserListUpToItsLastRecord) {
  TempDir dir;
  {
    records::RecordFile<records::UserRecord> file(dir / records::kUserFile);
    for (int32_t n = 1; n <= 1100; ++n) {
      file.Write(n, User("Caller " + std::to_string(n), 9 * n - 8, static_cast<int16_t>(n)));
    }
  }
  for (int32_t n : {1, 512, 513, 1024, 1025, 1100}) {
    std::optional<FoundCaller> found = FindCaller(dir.path(), "Caller " + std::to_string(n));
    ASSERT_TRUE(found) << n;
    EXPECT_EQ(found->recordNumber, n);
    EXPECT_EQ(found->user.wins, n);
  }
  EXPECT_FALSE(FindCaller(dir.path(), "Caller 1101"));
}

TEST(LoadCallerClub, LoadsTheNineRecordsFromTheCallersBase) {
  TempDir dir;
  WriteUsers(dir, {User("John Smith", 1, 3, 4), User("Ann Lee", 10, 5, 6)});
  Club batters = NamedClub("Batter ");
  {
    records::RecordFile<records::BatterRecord> teams(dir / records::kTeamsFile);
    records::RecordFile<records::PitcherRecord> pitchers(dir / records::kPitchersFile);
    for (int k = 0; k < kClubSize; ++k) {
      records::PitcherRecord pitcher;
      pitcher.name.Set("Pitcher " + std::to_string(k + 1));
      teams.Write(10 + k, batters[k]);
      pitchers.Write(10 + k, pitcher);
    }
  }
  ClubData data;
  ASSERT_TRUE(LoadCallerClub(dir.path(), "Ann Lee", data));
  EXPECT_EQ(data.userClub, batters);
  EXPECT_EQ(data.userStaff[8].name.Trimmed(), "Pitcher 9");
  EXPECT_EQ(data.currentUser, User("Ann Lee", 10, 5, 6));

  ClubData untouched;
  untouched.currentUser = User("Someone", 55);
  ClubData before = untouched;
  EXPECT_FALSE(LoadCallerClub(dir.path(), "Nobody Here", untouched));
  EXPECT_EQ(untouched.currentUser, before.currentUser);
}

// A club base from a damaged USER.LST must not send the club's records, and
// so the next save, past the end of TEAMS.DAT.
TEST(LoadCallerClub, RefusesABaseWhereNoClubCanStart) {
  struct Case {
    int32_t base;
    bool loads;
  } cases[] = {
      {1, true},  {10, true},  // the caller's own club, and one wholly missing
      {0, false}, {-9, false}, {11, false}, {1'052'566'959, false}, {INT32_MAX, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteUsers(dir, {User("Ann Lee", c.base)});
    WriteFileBytes(dir / records::kTeamsFile, std::string(9 * 38, 'T'));
    ClubData data;
    data.currentUser = User("Someone", 55);
    if (c.loads) {
      EXPECT_TRUE(LoadCallerClub(dir.path(), "Ann Lee", data)) << c.base;
    } else {
      EXPECT_THROW(LoadCallerClub(dir.path(), "Ann Lee", data), records::DataFileError) << c.base;
      EXPECT_EQ(data.currentUser, User("Someone", 55)) << c.base;
    }
    EXPECT_EQ(FileBytes(dir / records::kTeamsFile).size(), 9u * 38) << c.base;
  }
}

// A directory holding three users, Ann Lee's club at records 10 to 18
// among other records, and the computer club followed by three more
// records, for the save tests. data_ is her call's data as loaded, saved_
// what the save counts from.
class SaveClubTest : public ::testing::Test {
 protected:
  void SetUp() override { Lay(10, 27); }

  void Lay(int32_t base, int32_t records) {
    // The second caller is stored with a leading blank; the save finds her
    // by the trimmed name and keeps the stored bytes.
    WriteUsers(dir_, {User("John Smith", 1, 1, 1), User(" Ann Lee", base, 2, 3),
                      User("Bob Stone", 19, 4, 4)});
    WriteFileBytes(dir_ / records::kTeamsFile, std::string(records * 38, 'T'));
    WriteFileBytes(dir_ / records::kPitchersFile, std::string(records * 54, 'P'));
    WriteFileBytes(dir_ / records::kBotnineFile, std::string(12 * 38, 'B'));
    records::RecordFile<records::BatterRecord> teams(dir_ / records::kTeamsFile);
    records::RecordFile<records::PitcherRecord> pitchers(dir_ / records::kPitchersFile);
    records::RecordFile<records::BatterRecord> botnine(dir_ / records::kBotnineFile);
    Club mine = NamedClub("Mine ");
    Club bots = NamedClub("Bot ");
    for (int k = 0; k < kClubSize; ++k) {
      records::PitcherRecord arm;
      arm.name.Set("Arm " + std::to_string(k));
      teams.Write(base + k, mine[k]);
      pitchers.Write(base + k, arm);
      botnine.Write(k + 1, bots[k]);
    }
    teams.Close();
    pitchers.Close();
    botnine.Close();
    data_ = ClubData{};
    ASSERT_TRUE(LoadCallerClub(dir_.path(), "Ann Lee", data_));
    LoadComputerClub(dir_.path(), data_);
    saved_ = data_;
    before_ = Files();
  }

  // A game: a single and two at bats for her batter in `slot`, one at bat
  // for each computer batter, and a win.
  void PlayAGame(int slot) {
    ++data_.userClub[slot - 1].singles;
    data_.userClub[slot - 1].atBats += 2;
    for (records::BatterRecord& batter : data_.computerClub) ++batter.atBats;
    ++data_.currentUser.wins;
  }

  // The bytes of the four record files (a directory in a file's place
  // reads as nothing).
  std::vector<std::string> Files() const {
    std::vector<std::string> bytes;
    for (const char* file : {records::kTeamsFile, records::kPitchersFile, records::kUserFile, records::kBotnineFile}) {
      bool regular = std::filesystem::is_regular_file(dir_ / file);
      bytes.push_back(regular ? FileBytes(dir_ / file) : "");
    }
    return bytes;
  }

  // Which records of a file differ from before the save, "10 11".
  std::string ChangedRecords(int file, size_t length) const {
    std::string now = Files()[file];
    std::string changed;
    for (size_t at = 0; at < now.size(); at += length) {
      if (now.compare(at, length, before_[file], at, length) != 0) {
        changed += (changed.empty() ? "" : " ") + std::to_string(at / length + 1);
      }
    }
    return changed;
  }

  TempDir dir_;
  ClubData data_;
  ClubData saved_;
  std::vector<std::string> before_;
};

TEST_F(SaveClubTest, WritesWhatTheGameChangedAndNothingElse) {
  PlayAGame(3);
  const ClubData played = data_;
  EXPECT_TRUE(SaveClub(dir_.path(), data_, saved_, "Ann Lee").recordKept);

  // Her club, the computer club and her won-lost record; not the other
  // callers' records, not BOTNINE.DAT past record 9.
  EXPECT_EQ(ChangedRecords(0, 38), "12");
  EXPECT_EQ(ChangedRecords(1, 54), "");  // the same pitchers, written again
  EXPECT_EQ(ChangedRecords(2, 33), "2");
  EXPECT_EQ(ChangedRecords(3, 38), "1 2 3 4 5 6 7 8 9");
  records::RecordFile<records::BatterRecord> teams(dir_ / records::kTeamsFile);
  records::BatterRecord third = played.userClub[2];
  third.battingAverage = 1.0f / 22.0f;  // one hit in 20 + 2 at bats
  EXPECT_EQ(teams.Read(12), third);
  // Offsets 29 to 32 of record 2: wins 3, losses 3; the stored name stays.
  std::string users = before_[2];
  users.replace(33 + 29, 4, std::string("\x03\x00\x03\x00", 4));
  EXPECT_EQ(Files()[2], users);
  // The call goes on with the records as saved.
  EXPECT_EQ(data_.userClub[2], third);
  EXPECT_EQ(data_.currentUser.userName.Text().substr(0, 8), " Ann Lee");
  EXPECT_EQ(saved_.userClub, data_.userClub);
  EXPECT_EQ(saved_.computerClub, data_.computerClub);

  // A save with nothing new writes nothing.
  before_ = Files();
  EXPECT_TRUE(SaveClub(dir_.path(), data_, saved_, "Ann Lee").recordKept);
  EXPECT_EQ(Files(), before_);
}

TEST_F(SaveClubTest, AClubARepairMovedDuringTheCallIsSavedAtItsNewBase) {
  // --check --repair moved Ann Lee's club from 10 to 28 (its records
  // copied there) while her call, loaded from 10, went on.
  Lay(28, 36);
  data_.currentUser.clubBaseRecord = 10;
  saved_.currentUser.clubBaseRecord = 10;
  PlayAGame(1);
  SaveClub(dir_.path(), data_, saved_, "Ann Lee");

  EXPECT_EQ(ChangedRecords(0, 38), "28");
  records::RecordFile<records::UserRecord> users(dir_ / records::kUserFile);
  EXPECT_EQ(users.Read(2).clubBaseRecord, 28);
  EXPECT_EQ(users.Read(2).wins, 3);
  EXPECT_EQ(data_.currentUser.clubBaseRecord, 28);
}

TEST_F(SaveClubTest, ABaseNoClubCanStartAtKeepsTheClubWhereItWasLoaded) {
  // USER.LST is damaged during the call: it names record 5000.
  WriteUsers(dir_, {User("John Smith", 1, 1, 1), User(" Ann Lee", 5000, 2, 3),
                    User("Bob Stone", 19, 4, 4)});
  before_ = Files();
  for (int slot : {1, 2}) {
    PlayAGame(slot);
    EXPECT_TRUE(SaveClub(dir_.path(), data_, saved_, "Ann Lee").recordKept);
    EXPECT_EQ(ChangedRecords(0, 38), std::to_string(10 + slot - 1)) << slot;
    before_ = Files();
  }
}

TEST_F(SaveClubTest, AWonLostRecordWithoutItsCallerWaitsForTheNextSave) {
  PlayAGame(1);
  EXPECT_FALSE(SaveClub(dir_.path(), data_, saved_, "Ann Leeds").recordKept);
  EXPECT_EQ(Files()[2], before_[2]);
  EXPECT_EQ(ChangedRecords(0, 38), "10");
  EXPECT_EQ(ChangedRecords(3, 38), "1 2 3 4 5 6 7 8 9");

  // Found again, the record gets the win once and the figures are not
  // added twice.
  const std::vector<std::string> figures = Files();
  EXPECT_TRUE(SaveClub(dir_.path(), data_, saved_, "Ann Lee").recordKept);
  records::RecordFile<records::UserRecord> users(dir_ / records::kUserFile);
  EXPECT_EQ(users.Read(2).wins, 3);
  EXPECT_EQ(Files()[0], figures[0]);
  EXPECT_EQ(Files()[3], figures[3]);
}

TEST_F(SaveClubTest, ASaveThatFailsPartWayLeavesEveryFileAsItWas) {
  // The save first writes its journal (about 1.3 KB), then Ann Lee's nine
  // batters, her nine pitchers, USER.LST and BOTNINE.DAT. Her club lies at
  // record 1000 here, far past where the journal ends, so that a file-size
  // limit can let the journal through and fail a record write. A directory
  // in a file's place cannot be opened, not even by root.
  constexpr int32_t kBase = 1000;
  struct Case {
    const char* what;
    rlim_t sizeLimit;
    const char* directoryInstead;
  } cases[] = {
      {"the journal itself", 200, nullptr},
      {"inside the first batter", (kBase - 1) * 38 + 5, nullptr},
      {"at the first pitcher, after nine batters", (kBase - 1) * 54, nullptr},
      {"inside the fifth pitcher", (kBase - 1 + 4) * 54 + 7, nullptr},
      {"USER.LST cannot be opened", RLIM_INFINITY, records::kUserFile},
      {"BOTNINE.DAT cannot be opened", RLIM_INFINITY, records::kBotnineFile},
  };
  for (const Case& c : cases) {
    Lay(kBase, kBase + 8);
    PlayAGame(1);
    if (c.directoryInstead != nullptr) {
      std::filesystem::remove(dir_ / c.directoryInstead);
      std::filesystem::create_directory(dir_ / c.directoryInstead);
    }
    std::vector<std::string> before = Files();
    const ClubData played = data_;
    const ClubData saved = saved_;
    int result = RunInChild([&] {
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{c.sizeLimit, c.sizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
      try {
        SaveClub(dir_.path(), data_, saved_, "Ann Lee");
      } catch (const records::DataFileError&) {
        // What the call would save next time is kept.
        return data_.userClub == played.userClub && saved_.userClub == saved.userClub &&
                       data_.currentUser == played.currentUser
                   ? 0
                   : 3;
      }
      return 1;
    });
    EXPECT_EQ(result, 0) << c.what << ": the failed save was reported as success (1) or lost "
                         << "the call's changes (3)";
    EXPECT_TRUE(Files() == before) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir_ / records::kJournalFile)) << c.what;
    if (c.directoryInstead != nullptr) std::filesystem::remove(dir_ / c.directoryInstead);
  }
}

TEST_F(SaveClubTest, ClubWithoutABaseRecordIsAnErrorNotAWriteBeforeRecordOne) {
  data_.currentUser.clubBaseRecord = 0;
  PlayAGame(1);
  EXPECT_THROW(SaveClub(dir_.path(), data_, saved_, "Ann Lee"), records::DataFileError);
  EXPECT_EQ(Files(), before_);
}

TEST(ComputerClub, ShortOrMissingBotnineGivesEmptyBattersAndNoSeasonEnd) {
  TempDir dir;
  ClubData data;
  data.computerClub[0].atBats = 700;
  LoadComputerClub(dir.path(), data);
  for (const records::BatterRecord& batter : data.computerClub) EXPECT_EQ(batter, records::BatterRecord{});
  EXPECT_FALSE(SeasonOver(data.computerClub));

  // A torn file: five whole records and part of a sixth.
  Club club = NamedClub("Bot ");
  std::string bytes;
  for (int k = 0; k < 5; ++k) {
    auto record = club[k].Encode();
    bytes.append(record.begin(), record.end());
  }
  bytes += "Half";
  WriteFileBytes(dir / records::kBotnineFile, bytes);
  LoadComputerClub(dir.path(), data);
  EXPECT_EQ(data.computerClub[4], club[4]);
  EXPECT_EQ(data.computerClub[5].name.Text(), "Half" + std::string(14, '\0'));
  EXPECT_EQ(data.computerClub[8], records::BatterRecord{});
}

TEST(SeasonOver, OnlyMoreThan622AtBatsInAnySlotEndsTheSeason) {
  struct Case {
    int slot;
    int16_t atBats;
    bool over;
  } cases[] = {
      {1, 0, false}, {1, 622, false}, {1, 623, true},    {9, 623, true},
      {5, 622, false}, {5, 32767, true}, {3, -700, false},
  };
  for (const Case& c : cases) {
    Club club{};
    for (records::BatterRecord& batter : club) batter.atBats = 600;
    club[c.slot - 1].atBats = c.atBats;
    EXPECT_EQ(SeasonOver(club), c.over) << "slot " << c.slot << " " << c.atBats;
  }
}

}  // namespace
}  // namespace club

// New clubs: names, ratings and draw order, records on disk for the first
// and later callers, undoing a failed creation, and many lines creating
// clubs at once.
#include "club/new_club.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "club/club_files.h"
#include "tests/support/child.h"
#include "tests/support/temp_dir.h"

namespace club {
namespace {

using testing_support::FileBytes;
using testing_support::StartChild;
using testing_support::TempDir;
using testing_support::WaitChild;
using testing_support::WriteFileBytes;

// Creates clubs in temporary directories and compares the returned ClubData with the bytes of the
// three data files. Scripted functions stand in for the random draws, so the ratings are known
// beforehand and can mark whose club a record belongs to. A user record holds the number, counted
// from 1, of its club's first record; the nine batters and nine pitchers lie from that number on
// in their two files. Where several callers compete, each runs in a child process that reports by
// exit code, and the parent reads the files once all children have ended.
constexpr const char* kBatters[] = {"Peter Punch",  "Stanley Stout", "Danny Devout",
                                    "Ronnie Ranch", "Jim Jackshaw",  "Bob Billows",
                                    "Franky Fortune", "Rick Rush",   "John Jonstone"};
constexpr const char* kPitchers[] = {"Ken Kofax",     "Gene Gibson",   "Sam Seaver",
                                     "Burt Brown",    "Pepper Pascual", "Chris Carlton",
                                     "Herm Higurea",  "Stuart Smith",  "Neil Niekro"};

// Draws from a list, then 0.0 once it runs out; counts every draw.
struct ScriptedDraws {
  std::vector<double> values;
  size_t used = 0;
  UniformDraw Function() {
    // The function keeps a pointer to this object, so the script must outlive it. Copies of the
    // function share the one position and count, and `used` goes on rising after the values have
    // run out.
    return [this] { return used < values.size() ? values[used++] : (++used, 0.0); };
  }
};

// The draw that makes R(n) come out as `value`.
double DrawFor(int value, int n) { return (value + 0.5) / n; }

TEST(FillNewClub, DrawsFourTimesPerSlotInOrderWithinTheRatingRanges) {
  ScriptedDraws draws;
  // Slot 1: hitterType, speed, endurance, cnt.
  draws.values = {0.5, 0.9, 0.1, 0.3};
  // Slots 2 and 3 low; slots 4 (the last starter) and 5 (the first
  // reliever) at the top of every range.
  draws.values.resize(12, 0.0);
  draws.values.resize(20, 0.9999);
  ClubData data;
  FillNewClub(draws.Function(), data);
  EXPECT_EQ(draws.used, 36u);

  struct Case {
    int slot, hitterType, speed, endurance, cnt, roleCode, staffCode;
  } cases[] = {
      {1, 4, 2, 4, 6, 1, 3},  // R(7)+1=4, R(2)+1=2, R(5)+4=4, R(4)+5=6
      {2, 1, 1, 4, 5, 1, 3},  // the lowest of a starter
      {3, 1, 1, 4, 5, 1, 3},
      {4, 7, 2, 8, 8, 1, 3},  // the highest of a starter: endurance R(5)+4=8
      {5, 7, 2, 4, 8, 2, 1},  // the highest of a reliever: endurance R(4)+1
      {9, 1, 1, 1, 5, 2, 1},  // the lowest of a reliever
  };
  for (const Case& c : cases) {
    const records::BatterRecord& batter = data.userClub[c.slot - 1];
    const records::PitcherRecord& pitcher = data.userStaff[c.slot - 1];
    SCOPED_TRACE("slot " + std::to_string(c.slot));
    std::string name = kBatters[c.slot - 1];
    EXPECT_EQ(batter.name.Text(), name + std::string(18 - name.size(), ' '));
    EXPECT_EQ(pitcher.name.Trimmed(), kPitchers[c.slot - 1]);
    EXPECT_EQ(batter.hitterType, c.hitterType);
    EXPECT_EQ(batter.speed, c.speed);
    EXPECT_EQ(pitcher.endurance, c.endurance);
    EXPECT_EQ(pitcher.cnt, c.cnt);
    EXPECT_EQ(pitcher.roleCode, c.roleCode);
    EXPECT_EQ(pitcher.staffCode, c.staffCode);
  }
  // Everything else of a new player is zero.
  records::BatterRecord batter = data.userClub[0];
  batter.name = {}, batter.hitterType = 0, batter.speed = 0;
  EXPECT_EQ(batter, records::BatterRecord{});
  records::PitcherRecord pitcher = data.userStaff[4];
  pitcher.name = {}, pitcher.endurance = 0, pitcher.cnt = 0;
  pitcher.roleCode = 0, pitcher.staffCode = 0;
  EXPECT_EQ(pitcher, records::PitcherRecord{});
}

// A draw function for R(7), R(2), R(5) or R(4), R(4) that gives every slot
// the same ratings, so a club's records can be told from another's.
UniformDraw Signature(int hitterType, int speed, int cnt) {
  // The counter is shared so that copies of the returned function go on with one sequence; a copy
  // that started again at 0 could hand a hitterType draw to another rating. The order of the cases
  // must match the order in which FillNewClub draws. Signature(3, 1, 6) gives 2.5 / 7 for
  // hitterType, and 7 times that, cut to 2, plus 1 is 3 again.
  auto turn = std::make_shared<int>(0);
  return [=] {
    switch ((*turn)++ % 4) {
      case 0: return DrawFor(hitterType - 1, 7);
      case 1: return DrawFor(speed - 1, 2);
      case 2: return 0.0;
      default: return DrawFor(cnt - 5, 4);
    }
  };
}

TEST(CreateNewClub, FirstAndSecondClubsGoBehindTheLastOnDisk) {
  TempDir dir;
  ClubData first, second;
  EXPECT_EQ(CreateNewClub(dir.path(), "John Smith", Signature(3, 1, 6), first),
            NewClubResult::kCreated);
  EXPECT_EQ(CreateNewClub(dir.path(), "Ann Lee", Signature(5, 2, 8), second),
            NewClubResult::kCreated);

  std::string teams = FileBytes(dir / records::kTeamsFile);
  std::string pitchers = FileBytes(dir / records::kPitchersFile);
  std::string users = FileBytes(dir / records::kUserFile);
  // Two clubs of nine make 18 records, of 38 bytes for a batter and 54 for a pitcher. The sizes
  // are asserted first because the substr calls below rely on them.
  ASSERT_EQ(teams.size(), 18u * 38);
  ASSERT_EQ(pitchers.size(), 18u * 54);
  ASSERT_EQ(users.size(), 2u * 33);
  // A user record is 25 bytes of padded name and 8 more, of which the first four are the base, low
  // byte first: 1 for the first club, 10 (0x0A) for the second. The explicit length 8 keeps the
  // zero bytes, at which a plain literal would end.
  EXPECT_EQ(users, "John Smith" + std::string(15, ' ') + std::string("\1\0\0\0\0\0\0\0", 8) +
                       "Ann Lee" + std::string(18, ' ') + std::string("\x0A\0\0\0\0\0\0\0", 8));
  for (int n = 1; n <= 18; ++n) {
    SCOPED_TRACE("record " + std::to_string(n));
    const ClubData& club = n <= 9 ? first : second;
    // Record 9 is the first club's slot 9 (k = 8), and record 10 begins the second club at k = 0.
    int k = (n - 1) % 9;
    auto batter = club.userClub[k].Encode();
    auto pitcher = club.userStaff[k].Encode();
    EXPECT_EQ(teams.substr((n - 1) * 38, 38), std::string(batter.begin(), batter.end()));
    EXPECT_EQ(pitchers.substr((n - 1) * 54, 54), std::string(pitcher.begin(), pitcher.end()));
    EXPECT_EQ(club.userClub[k].name.Trimmed(), kBatters[k]);
    EXPECT_EQ(club.userClub[k].hitterType, n <= 9 ? 3 : 5);
  }
  EXPECT_EQ(second.currentUser.clubBaseRecord, 10);
  EXPECT_EQ(second.currentUser.userName.Text(), "Ann Lee" + std::string(18, ' '));
}

// Stray bytes at the end of USER.LST: a piece too short to hold a name and
// a base is cut before the new caller's record is written (at start-up
// too, and said); a longer one is a caller's torn record and keeps its
// place, as the repair keeps it.
TEST(CreateNewClub, AStrayPieceOfUserListIsCutAndATornRecordKept) {
  const struct {
    std::string piece;
    size_t annAt;  // where the new caller's record starts
    const char* said;
  } cases[] = {
      {"Torn Rec", 33, "cut the 8 bytes at the end of USER.LST, too short to be a caller's record"},
      {"T", 33, "cut the 1 byte at the end of USER.LST, too short to be a caller's record"},
      {std::string(28, 'T'), 33,
       "cut the 28 bytes at the end of USER.LST, too short to be a caller's record"},
      {"Torn Rec" + std::string(17, ' ') + std::string("\x0A\0\0\0", 4), 66, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.piece.size());
    TempDir dir;
    ClubData first, second;
    ASSERT_EQ(CreateNewClub(dir.path(), "John Smith", Signature(3, 1, 6), first),
              NewClubResult::kCreated);
    WriteFileBytes(dir / records::kUserFile, FileBytes(dir / records::kUserFile) + c.piece);

    TempDir copy;
    std::filesystem::copy(dir.path(), copy.path(), std::filesystem::copy_options::recursive |
                                                       std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(RecoveryNote(RecoverClubFiles(copy.path())), c.said);
    EXPECT_EQ(FileBytes(copy / records::kUserFile).size(), c.piece.size() < 29 ? 33u : 33u + c.piece.size());

    ASSERT_EQ(CreateNewClub(dir.path(), "Ann Lee", Signature(5, 2, 8), second),
              NewClubResult::kCreated);
    const std::string users = FileBytes(dir / records::kUserFile);
    ASSERT_EQ(users.size(), c.annAt + 33);
    EXPECT_EQ(users.substr(c.annAt, 25), "Ann Lee" + std::string(18, ' '));
    EXPECT_EQ(users.substr(0, 33), FileBytes(copy / records::kUserFile).substr(0, 33));
  }
}

TEST(CreateNewClub, ReturningCallersAreFoundAgainAndGetNoSecondClub) {
  TempDir dir;
  // The name field holds 25 characters, so the stored name is cut. A lookup with the full name
  // must still match it, or this caller would get a new club on each call.
  const std::string longName = "Alexandra Catherine Wellington";  // 30 characters
  ClubData made;
  CreateNewClub(dir.path(), longName, Signature(2, 2, 7), made);
  EXPECT_EQ(FileBytes(dir / records::kUserFile).substr(0, 25), longName.substr(0, 25));

  ClubData loaded;
  ASSERT_TRUE(LoadCallerClub(dir.path(), longName, loaded));
  EXPECT_EQ(loaded.userClub, made.userClub);
  EXPECT_EQ(loaded.userStaff, made.userStaff);
  EXPECT_EQ(loaded.currentUser, made.currentUser);

  // Asked to create the club again, it loads the one on disk.
  std::string teams = FileBytes(dir / records::kTeamsFile);
  std::string users = FileBytes(dir / records::kUserFile);
  ClubData again;
  // These ratings differ from the first club's 2, 2, 7, so a club rolled anew would show in the
  // comparison below even if it were never written.
  EXPECT_EQ(CreateNewClub(dir.path(), longName, Signature(7, 1, 5), again),
            NewClubResult::kFound);
  EXPECT_EQ(again.userClub, made.userClub);
  EXPECT_EQ(again.currentUser, made.currentUser);
  EXPECT_EQ(FileBytes(dir / records::kTeamsFile), teams);
  EXPECT_EQ(FileBytes(dir / records::kUserFile), users);
}

TEST(CreateNewClub, BaseLiesPastEveryRecordOnDiskAndEveryClubUserListNames) {
  // USER.LST as a sysop may have it: bases of earlier clubs, a club that
  // reached past a TEAMS.DAT restored from an older copy, a wild number.
  struct Case {
    // The base is one past the furthest record taken by either data file or by a club that
    // USER.LST names. A partial record counts as taken: 9 * 38 + 10 bytes reach into record 10, so
    // the new club starts at 11. A listed base takes nine records: with 12 records on disk and a
    // club at 10, which ends at 18, the answer is 19 and not 13.
    const char* what;
    size_t teamsBytes;
    size_t pitchersBytes;
    std::vector<int32_t> userBases;
    int32_t base;
  } cases[] = {
      {"whole records", 9 * 38, 9 * 54, {1}, 10},
      {"a torn tenth batter", 9 * 38 + 10, 9 * 54, {1}, 11},
      {"a torn tenth batter of 37 bytes", 9 * 38 + 37, 9 * 54, {1}, 11},
      {"PITCHERS.DAT longer", 9 * 38, 18 * 54, {1}, 19},
      {"TEAMS.DAT lost, USER.LST kept", 0, 0, {1, 10, 19}, 28},
      {"TEAMS.DAT cut inside the second club", 12 * 38, 12 * 54, {1, 10}, 19},
      {"bases out of order", 27 * 38, 27 * 54, {19, 1, 28}, 37},
      {"a wild base is not followed", 9 * 38, 9 * 54, {1, 1'052'566'959}, 10},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFileBytes(dir / records::kTeamsFile, std::string(c.teamsBytes, 'x'));
    WriteFileBytes(dir / records::kPitchersFile, std::string(c.pitchersBytes, 'x'));
    std::string users;
    for (int32_t base : c.userBases) {
      records::UserRecord user;
      // None of these names is "John Smith", so the caller below is new and a club is really
      // created.
      user.userName.Set("Caller " + std::to_string(base));
      user.clubBaseRecord = base;
      auto bytes = user.Encode();
      users.append(bytes.begin(), bytes.end());
    }
    WriteFileBytes(dir / records::kUserFile, users);
    ClubData data;
    CreateNewClub(dir.path(), "John Smith", Signature(1, 1, 5), data);
    EXPECT_EQ(data.currentUser.clubBaseRecord, c.base) << c.what;
    // The club fills records base to base + 8, so the file must end exactly there. For base 11
    // that is 19 * 38 bytes, with the torn record 10 made up to full length.
    EXPECT_EQ(FileBytes(dir / records::kTeamsFile).size(), (c.base + 8u) * 38) << c.what;
    EXPECT_EQ(FileBytes(dir / records::kTeamsFile).substr(0, c.teamsBytes), std::string(c.teamsBytes, 'x'))
        << c.what << ": no byte on disk is taken";
    EXPECT_EQ(FileBytes(dir / records::kUserFile).substr(0, users.size()), users) << c.what;
  }
}

TEST(CreateNewClub, AFailedWriteLeavesNothingOfTheNewClub) {
  TempDir dir;
  ClubData first;
  CreateNewClub(dir.path(), "John Smith", Signature(1, 1, 5), first);
  std::string teams = FileBytes(dir / records::kTeamsFile);
  std::string pitchers = FileBytes(dir / records::kPitchersFile);
  std::string users = FileBytes(dir / records::kUserFile);
  // The size limit applies to a whole process, so it is set in a child; the test process keeps its
  // own limit and signal handling. Exit code 0 means the expected error was thrown, 1 that
  // creation went through, and 2 that the limit could not be set.
  int result = testing_support::RunInChild([&] {
    // PITCHERS.DAT runs into the size limit at the new club's third pitcher,
    // after TEAMS.DAT has taken three batters.
    ::signal(SIGXFSZ, SIG_IGN);
    // The limit is 600 bytes. Two new pitchers end at 594 and the third would need 648, so its
    // write fails partway, while three new batters bring TEAMS.DAT to just 456. SIGXFSZ has to be
    // ignored before this, since by default it kills the process where an error from the write is
    // wanted.
    rlimit limit{9 * 54 + 2 * 54 + 6, 9 * 54 + 2 * 54 + 6};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    ClubData second;
    try {
      CreateNewClub(dir.path(), "Ann Lee", Signature(2, 2, 6), second);
    } catch (const records::DataFileError&) {
      return 0;
    }
    return 1;
  });
  EXPECT_EQ(result, 0);
  // All three files must be byte for byte as they were, including TEAMS.DAT, whose own writes had
  // succeeded up to that point.
  EXPECT_EQ(FileBytes(dir / records::kTeamsFile), teams);
  EXPECT_EQ(FileBytes(dir / records::kPitchersFile), pitchers);
  EXPECT_EQ(FileBytes(dir / records::kUserFile), users);
}

// Starts `count` children that wait at a gate and then each run `body(i)`.
std::vector<pid_t> StartTogether(int count, const std::function<int(int)>& body) {
  // The gate is a pipe to which nothing is written. A read on it ends when the last copy of the
  // write end is closed, so each child closes its own copy first, and the parent closes its copy
  // after starting them all. An empty result means the pipe could not be made, which callers catch
  // by checking the number of children.
  int gate[2];
  if (::pipe(gate) != 0) return {};
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    children.push_back(StartChild([&, i] {
      ::close(gate[1]);
      char byte;
      // A read interrupted by a signal returns a negative value and is tried again; the end of the
      // pipe returns 0 and lets the child go.
      while (::read(gate[0], &byte, 1) < 0) {
      }
      return body(i);
    }));
  }
  ::close(gate[0]);
  ::close(gate[1]);  // opens the gate: every child's read ends
  return children;
}

TEST(CreateNewClub, SixteenLinesAtOnceGetSixteenWholeSeparateClubs) {
  TempDir dir;
  // Child i's ratings: a combination no other child has.
  auto signatureOf = [](int i) {
    // The three figures are built like digits of i, so no two of the 16 agree in all: child 1 gets
    // 2, 1, 5 and child 15 gets 2, 1, 6. Each stays within its rating's range.
    return std::array<int, 3>{i % 7 + 1, (i / 7) % 2 + 1, i / 14 + 5};
  };
  std::vector<pid_t> children = StartTogether(16, [&](int i) {
    auto s = signatureOf(i);
    ClubData data;
    NewClubResult result =
        CreateNewClub(dir.path(), "Caller " + std::to_string(i), Signature(s[0], s[1], s[2]), data);
    return result == NewClubResult::kCreated ? 0 : 1;
  });
  ASSERT_EQ(children.size(), 16u);
  for (pid_t child : children) EXPECT_EQ(WaitChild(child), 0);

  records::RecordFile<records::UserRecord> users(dir / records::kUserFile);
  records::RecordFile<records::BatterRecord> teams(dir / records::kTeamsFile);
  records::RecordFile<records::PitcherRecord> pitchers(dir / records::kPitchersFile);
  ASSERT_EQ(users.ByteLength(), 16 * 33);
  ASSERT_EQ(teams.ByteLength(), 144 * 38);
  ASSERT_EQ(pitchers.ByteLength(), 144 * 54);
  std::set<std::string> names;
  std::set<int32_t> bases;
  for (int32_t n = 1; n <= 16; ++n) {
    records::UserRecord user = users.Read(n);
    names.insert(user.userName.Trimmed());
    bases.insert(user.clubBaseRecord);
    // The order of the user records depends on which child came first, so the child's number is
    // taken from the name: "Caller 12" gives 12 after the first 7 characters.
    int i = std::stoi(user.userName.Trimmed().substr(7));
    auto s = signatureOf(i);
    for (int k = 0; k < 9; ++k) {
      records::BatterRecord batter = teams.Read(user.clubBaseRecord + k);
      records::PitcherRecord pitcher = pitchers.Read(user.clubBaseRecord + k);
      SCOPED_TRACE(user.userName.Trimmed() + " slot " + std::to_string(k + 1));
      EXPECT_EQ(batter.name.Trimmed(), kBatters[k]);
      EXPECT_EQ(pitcher.name.Trimmed(), kPitchers[k]);
      EXPECT_EQ(batter.hitterType, s[0]);
      EXPECT_EQ(batter.speed, s[1]);
      EXPECT_EQ(pitcher.cnt, s[2]);
    }
  }
  EXPECT_EQ(names.size(), 16u);
  std::set<int32_t> expectedBases;
  // Sixteen bases nine apart run from 1 to 136, and the last club ends at record 144. Equal sets
  // mean no overlap and no gap between clubs.
  for (int32_t b = 1; b <= 136; b += 9) expectedBases.insert(b);
  EXPECT_EQ(bases, expectedBases);
}

TEST(CreateNewClub, TheSameNewCallerOnTwoLinesAtOnceGetsOneClub) {
  TempDir dir;
  std::vector<pid_t> children = StartTogether(2, [&](int i) {
    ClubData data;
    // The two callers bring different hitterTypes, so one that kept its own roll in place of the
    // stored club would fail the comparison below.
    NewClubResult result = CreateNewClub(dir.path(), "Mary Jones", Signature(i + 1, 1, 5), data);
    // Both must come away with the club that is on disk.
    ClubData onDisk;
    if (!LoadCallerClub(dir.path(), "Mary Jones", onDisk)) return 3;
    if (onDisk.userClub != data.userClub || onDisk.currentUser != data.currentUser) return 4;
    return result == NewClubResult::kCreated ? 10 : 11;
  });
  ASSERT_EQ(children.size(), 2u);
  // Either child may win, so the results are compared without regard to order: one 10 for the club
  // created and one 11 for the club found. Codes 3 and 4 tell a failed load from a club that
  // differs from the disk.
  std::multiset<int> results{WaitChild(children[0]), WaitChild(children[1])};
  EXPECT_EQ(results, (std::multiset<int>{10, 11}));
  EXPECT_EQ(FileBytes(dir / records::kUserFile).size(), 33u);
  EXPECT_EQ(FileBytes(dir / records::kTeamsFile).size(), 9u * 38);
  EXPECT_EQ(FileBytes(dir / records::kPitchersFile).size(), 9u * 54);
}

}  // namespace
}  // namespace club

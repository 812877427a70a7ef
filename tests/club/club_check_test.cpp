// The data-file check and repair on a table of damaged game directories:
// the check names each fault, the repair mends it (keeping a copy of every
// file it changes) without losing a caller's club, and a second check
// finds nothing.
#include "club/club_check.h"

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "club/club_files.h"
#include "records/journal.h"
#include "tests/support/child.h"
#include "tests/support/computer_club.h"
#include "tests/support/lock_waiters.h"
#include "tests/support/temp_dir.h"

namespace club {
namespace {

using testing_support::FileBytes;
using testing_support::TempDir;
using testing_support::WriteComputerClub;
using testing_support::WriteFileBytes;
using records::BatterRecord;
using records::EncodeJournal;
using records::JournalTarget;
using records::kBotnineFile;
using records::kJournalFile;
using records::kPitchersFile;
using records::kTeamsFile;
using records::kUserFile;
using records::PitcherRecord;
using records::RecordFile;
using records::UserRecord;

// A draw that gives one number every time keeps whatever the repair draws the same from run to
// run.
double Draw() { return 0.5; }

// Joining lets one search cover the whole report, whichever line holds the words.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Records count from 1 and take 33 bytes, so record 3 starts at byte 66. Nothing here checks the
// length: the caller must know that users holds at least n * 33 bytes.
UserRecord UserAt(const std::string& users, int n) {
  UserRecord::Bytes bytes{};
  std::copy_n(users.begin() + (n - 1) * 33, 33, bytes.begin());
  return UserRecord::Decode(bytes);
}

// Three callers' clubs at 1, 10 and 19 and the computer club.
void MakeLeague(const TempDir& dir) {
  int draws = 0;
  // The draws run 0, 1/7 up to 6/7 and round again, so they stay below 1, and the count goes on
  // from one club to the next.
  UniformDraw draw = [&draws] { return (draws++ % 7) / 7.0; };
  // The order of the names fixes the league the rows below rely on: USER.LST records 1, 2 and 3,
  // with clubs of nine records at 1 to 9, 10 to 18 and 19 to 27.
  for (const char* name : {"Ann Lee", "Bob Stone", "Cy Young"}) {
    ClubData data;
    CreateNewClub(dir.path(), name, draw, data);
  }
  WriteComputerClub(dir.path());
}

// The bytes go on as they are, with no filling up to a whole record, so a few of them leave a torn
// one at the end.
void Append(const TempDir& dir, const char* file, const std::string& bytes) {
  WriteFileBytes(dir / file, FileBytes(dir / file) + bytes);
}

// Changes one USER.LST record.
void EditUser(const TempDir& dir, int n, const std::function<void(UserRecord&)>& edit) {
  RecordFile<UserRecord> users(dir / kUserFile);
  // The record is read, edited and written back whole, so the fields the edit leaves alone keep
  // their values.
  UserRecord user = users.Read(n);
  edit(user);
  users.Write(n, user);
  users.Close();
}

// Changes one batter record of TEAMS.DAT or BOTNINE.DAT.
void EditBatter(const TempDir& dir, const char* file, int n,
                const std::function<void(BatterRecord&)>& edit) {
  // n counts over the whole file, not within a club: record 11 of TEAMS.DAT is batter 2 of the
  // club at base 10.
  RecordFile<BatterRecord> batters(dir / file);
  BatterRecord batter = batters.Read(n);
  edit(batter);
  batters.Write(n, batter);
  batters.Close();
}

// One row of the table. The backups are matched both ways: a file listed without a copy fails the
// test, and so does a copy of a file not listed.
struct Damage {
  const char* name;
  std::function<void(const TempDir&)> make;
  const char* reported;      // a piece of the fault line
  std::set<std::string> backups;  // the files the repair must copy first
};

// Each row damages a fresh league of 3 callers and 27 records. A torn tail is what is left over
// after whole records: 10 bytes of 38, or 7 of 33. The tail with a base has 25 bytes of name and
// the four bytes of 28, 29 in all, where 28 is the first record past the clubs. A base of 14
// claims records 14 to 22 while Bob Stone holds 10 to 18; a base of 18 shares just that one
// record.
const Damage kDamages[] = {
    {"TornTeamsTail", [](const TempDir& d) { Append(d, kTeamsFile, std::string(10, 'x')); },
     "TEAMS.DAT ends in a torn record (10 of 38 bytes)", {"TEAMS.DAT"}},
    {"TornUserTail", [](const TempDir& d) { Append(d, kUserFile, "Dan Dee"); },
     "USER.LST ends in a torn record (7 of 33 bytes)", {"USER.LST"}},
    {"TornUserTailWithABase",
     [](const TempDir& d) { Append(d, kUserFile, "Dan Dee" + std::string(18, ' ') + std::string("\x1c\0\0\0", 4)); },
     "USER.LST ends in a torn record (29 of 33 bytes)", {"USER.LST", "TEAMS.DAT", "PITCHERS.DAT"}},
    {"OverlappingClubs", [](const TempDir& d) { EditUser(d, 3, [](UserRecord& u) { u.clubBaseRecord = 14; }); },
     "overlaps the club of Bob Stone", {"USER.LST", "TEAMS.DAT", "PITCHERS.DAT"}},
    // Cy Young's first record is Bob Stone's last: both would save over it.
    {"ClubsSharingOneRecord", [](const TempDir& d) { EditUser(d, 3, [](UserRecord& u) { u.clubBaseRecord = 18; }); },
     "the club of Cy Young (USER.LST record 3, base 18) overlaps the club of Bob Stone",
     {"USER.LST", "TEAMS.DAT", "PITCHERS.DAT"}},
    {"SameBaseTwice", [](const TempDir& d) { EditUser(d, 2, [](UserRecord& u) { u.clubBaseRecord = 1; }); },
     "the club of Bob Stone (USER.LST record 2, base 1) overlaps", {"USER.LST", "TEAMS.DAT", "PITCHERS.DAT"}},
    {"NamelessUserPastTheClubs",
     [](const TempDir& d) { Append(d, kUserFile, std::string(33, '\0')); },
     "USER.LST record 4 has no name", {"USER.LST"}},
    {"ControlBytesInAName",
     [](const TempDir& d) { EditUser(d, 1, [](UserRecord& u) { u.userName.Set("Ann\x1b]0;pwned\x07"); }); },
     "the name 'Ann\\x1B]0;pwned\\x07' holds control bytes", {"USER.LST"}},
    {"DelInAName",
     [](const TempDir& d) { EditUser(d, 2, [](UserRecord& u) { u.userName.Set("Bob\x7fStone"); }); },
     "the name 'Bob\\x7FStone' holds control bytes", {"USER.LST"}},
    {"DelInAPitcher",
     [](const TempDir& d) {
       RecordFile<PitcherRecord> pitchers(d / kPitchersFile);
       PitcherRecord p = pitchers.Read(5);
       // Byte 0x7F lies above the printable characters, not below the space, so a test for low
       // bytes alone would pass it.
       p.name.Set("Del\x7f");
       pitchers.Write(5, p);
       pitchers.Close();
     },
     "PITCHERS.DAT record 5: the name 'Del\\x7F' holds control bytes", {"PITCHERS.DAT"}},
    {"PitchingFiguresThatCannotBe",
     [](const TempDir& d) {
       RecordFile<PitcherRecord> pitchers(d / kPitchersFile);
       PitcherRecord p = pitchers.Read(11);
       // Three faults of one pitcher go on one line: runs of -2, one shutout without a complete
       // game, and two home runs among one hit. Record 11 is the second from base 10, hence
       // pitcher 2.
       p.inningsPitched = 9;
       p.runsAllowed = -2;
       p.shutouts = 1;
       p.hitsAllowed = 1;
       p.homeRunsAllowed = 2;
       pitchers.Write(11, p);
       pitchers.Close();
     },
     "PITCHERS.DAT record 11 (pitcher 2 of Bob Stone): a figure below 0, more shutouts than "
     "complete games, more home runs than hits allowed",
     {"PITCHERS.DAT"}},
    {"AnEraTheFiguresDoNotMakeAndAWildStartersMark",
     [](const TempDir& d) {
       RecordFile<PitcherRecord> pitchers(d / kPitchersFile);
       PitcherRecord p = pitchers.Read(22);
       // Four runs in 18 innings make an ERA of 4 * 9 / 18 = 2.0, so the 0.5 below cannot come
       // from these figures.
       p.inningsPitched = 18;
       p.runsAllowed = 4;
       p.era = 0.5f;
       // The starter's mark is kept in reserved32, and the check allows only 0 or 1 there.
       p.reserved32 = 7;
       pitchers.Write(22, p);
       pitchers.Close();
     },
     "PITCHERS.DAT record 22 (pitcher 4 of Cy Young): starter's mark 7, not 0 or 1, an ERA that "
     "is not runs times nine over innings",
     {"PITCHERS.DAT"}},
    {"ControlBytesInABatter",
     [](const TempDir& d) {
       RecordFile<BatterRecord> teams(d / kTeamsFile);
       BatterRecord b = teams.Read(12);
       // The literal is split because c is a hex digit: written in one piece, the escape would
       // take it in as part of its number.
       b.name.Set("Evil\x1b" "c");
       teams.Write(12, b);
       teams.Close();
     },
     "TEAMS.DAT record 12: the name 'Evil\\x1Bc' holds control bytes", {"TEAMS.DAT"}},
    {"BadHitterType",
     [](const TempDir& d) {
       RecordFile<BatterRecord> teams(d / kTeamsFile);
       BatterRecord b = teams.Read(20);
       // The types run from 1 to 7; a later row tries 8, the first value past the end.
       b.hitterType = 9;
       teams.Write(20, b);
       teams.Close();
     },
     "TEAMS.DAT record 20 (batter 2 of Cy Young): hitter type 9, not 1 to 7", {"TEAMS.DAT"}},
    // Figures that wrapped past 32,767 before the merge stopped them there.
    {"WrappedAtBats",
     [](const TempDir& d) {
       // -32768 is where a 16-bit 32767 lands when one more is added.
       EditBatter(d, kTeamsFile, 11, [](BatterRecord& b) { b.atBats = -32768; });
     },
     "TEAMS.DAT record 11 (batter 2 of Bob Stone): at-bats -32768 below 0", {"TEAMS.DAT"}},
    {"HitsOverAtBats",
     [](const TempDir& d) {
       // Both figures are fine by themselves; only the comparison of hits with at-bats finds this
       // fault.
       EditBatter(d, kTeamsFile, 3, [](BatterRecord& b) { b.singles = 30; b.atBats = 12; });
     },
     "TEAMS.DAT record 3 (batter 3 of Ann Lee): hits 30 over at-bats 12", {"TEAMS.DAT"}},
    {"HitsPastTheLimit",
     [](const TempDir& d) {
       EditBatter(d, kTeamsFile, 27, [](BatterRecord& b) {
         // Each figure fits its field, but together they are 40000 hits. The sum must be taken in
         // a type wider than 16 bits, where it would wrap to -25536 and pass as under the at-bats.
         b.singles = b.doubles = 20000;
         b.atBats = 32767;
       });
     },
     "TEAMS.DAT record 27 (batter 9 of Cy Young): hits 40000 past 32767", {"TEAMS.DAT"}},
    {"WrappedWins",
     [](const TempDir& d) { EditUser(d, 2, [](UserRecord& u) { u.wins = -32768; }); },
     "USER.LST record 2 (Bob Stone): won -32768 below 0", {"USER.LST"}},
    {"WrappedComputerSingles",
     [](const TempDir& d) {
       // The computer club's file gets the same check of figures as the callers' clubs, though its
       // lines name no owner.
       EditBatter(d, kBotnineFile, 4, [](BatterRecord& b) { b.singles = -32768; });
     },
     "BOTNINE.DAT record 4: singles -32768 below 0", {"BOTNINE.DAT"}},
    {"WholeJournalLeft",
     [](const TempDir& d) {
       BatterRecord b;
       b.name.Set("From The Journal");
       b.hitterType = 2;
       // The journal holds a single batter, yet the row expects copies of all four data files.
       WriteFileBytes(d / kJournalFile, EncodeJournal({JournalOf(JournalTarget::kTeams, 3, b)}));
     },
     "BALLGAME.JNL: a club change a stopped node left unfinished",
     {"TEAMS.DAT", "PITCHERS.DAT", "USER.LST", "BOTNINE.DAT"}},
    {"TornJournalLeft",
     [](const TempDir& d) {
       BatterRecord b;
       std::string bytes = EncodeJournal({JournalOf(JournalTarget::kTeams, 3, b)});
       // Without its last three bytes the journal is no longer whole, and it must be reported as
       // torn rather than as a change left unfinished.
       WriteFileBytes(d / kJournalFile, bytes.substr(0, bytes.size() - 3));
     },
     "BALLGAME.JNL: a torn journal", {"TEAMS.DAT", "PITCHERS.DAT", "USER.LST", "BOTNINE.DAT"}},
    {"MissingBotnine", [](const TempDir& d) { std::filesystem::remove(d / kBotnineFile); },
     "BOTNINE.DAT is missing", {}},
    {"ShortBotnine", [](const TempDir& d) { std::filesystem::resize_file(d / kBotnineFile, 100); },
     "BOTNINE.DAT is short", {"BOTNINE.DAT"}},
    {"BotnineOneByteShort", [](const TempDir& d) { std::filesystem::resize_file(d / kBotnineFile, 9 * 38 - 1); },
     "BOTNINE.DAT is short: 341 bytes of the computer club's 342", {"BOTNINE.DAT"}},
    {"LongBotnine", [](const TempDir& d) { std::filesystem::resize_file(d / kBotnineFile, 9 * 38 + 1); },
     "BOTNINE.DAT is long: 343 bytes, more than the computer club's 342", {"BOTNINE.DAT"}},
    {"LostTeamsWithUserListKept",
     [](const TempDir& d) {
       // With both files gone and USER.LST kept, every base points past the end. The row lists
       // both files as copied even so, unlike the one for a missing BOTNINE.DAT, which lists none.
       std::filesystem::remove(d / kTeamsFile);
       std::filesystem::remove(d / kPitchersFile);
     },
     "the club of Cy Young (USER.LST record 3, base 19) lies past the end of TEAMS.DAT (0 records)",
     {"TEAMS.DAT", "PITCHERS.DAT"}},
    {"LostPitchersWithTeamsKept",
     [](const TempDir& d) { std::filesystem::remove(d / kPitchersFile); },
     "the club of Cy Young (USER.LST record 3, base 19) lies past the end of TEAMS.DAT (27 "
     "records) or PITCHERS.DAT (0)",
     {"PITCHERS.DAT"}},
    {"HitterTypeOnePastSeven",
     [](const TempDir& d) { EditBatter(d, kTeamsFile, 20, [](BatterRecord& b) { b.hitterType = 8; }); },
     "TEAMS.DAT record 20 (batter 2 of Cy Young): hitter type 8, not 1 to 7", {"TEAMS.DAT"}},
    {"WildBase",
     [](const TempDir& d) { EditUser(d, 2, [](UserRecord& u) { u.clubBaseRecord = 1'052'566'959; }); },
     "lies past the end of TEAMS.DAT (27 records)", {"USER.LST", "TEAMS.DAT", "PITCHERS.DAT"}},
};

// GoogleTest prints a parameter through this function; without it a failure would show the raw
// bytes of the struct.
void PrintTo(const Damage& damage, std::ostream* os) { *os << damage.name; }

// The journal is not among them: it gets no copy to compare, and the test looks for its removal by
// itself.
const char* const kDataFiles[] = {kTeamsFile, kPitchersFile, kUserFile, kBotnineFile};

// The bytes of each data file, by name.
std::map<std::string, std::string> DataFileBytes(const TempDir& dir) {
  std::map<std::string, std::string> bytes;
  for (const char* file : kDataFiles) bytes[file] = FileBytes(dir / file);
  return bytes;
}

// The data files that have a copy FILE.BAK.
std::set<std::string> BackedUp(const TempDir& dir) {
  std::set<std::string> files;
  for (const char* file : kDataFiles) {
    if (std::filesystem::exists(dir / (std::string(file) + ".BAK"))) files.insert(file);
  }
  return files;
}

class CheckAndRepair : public ::testing::TestWithParam<Damage> {};

TEST_P(CheckAndRepair, TheCheckNamesTheFaultTheRepairMendsItAndASecondCheckFindsNothing) {
  const Damage& damage = GetParam();
  TempDir dir;
  MakeLeague(dir);
  // CheckGameFiles is handed the writing of a new computer club as a function, and true reports
  // that it worked. The rows that lose or shorten BOTNINE.DAT need one that really writes the
  // file.
  auto botnine = [&dir] {
    WriteComputerClub(dir.path());
    return true;
  };
  // The league must be clean before the damage, or a fault found afterwards could not be laid to
  // it.
  CheckResult healthy = CheckGameFiles(dir.path(), false, Draw, botnine);
  ASSERT_EQ(healthy.faults, 0) << Joined(healthy.lines);
  ASSERT_EQ(healthy.lines.back(), "all well");

  damage.make(dir);
  std::set<std::string> names;
  // The names are read after the damage, so a name the row itself changed is held in its changed
  // form.
  for (int n = 1; n <= 3; ++n) {
    std::string users = FileBytes(dir / kUserFile);
    // The length is tested first because UserAt would otherwise copy from past the end of a
    // shortened file.
    if (users.size() >= n * 33u && !UserAt(users, n).userName.Trimmed().empty()) {
      names.insert(UserAt(users, n).userName.Trimmed());
    }
  }
  std::string before = Joined({FileBytes(dir / kTeamsFile), FileBytes(dir / kUserFile)});
  // Taken before the check and the repair, this serves twice: to show that the check changes
  // nothing, and as what each copy must hold.
  const std::map<std::string, std::string> damaged = DataFileBytes(dir);

  CheckResult found = CheckGameFiles(dir.path(), false, Draw, botnine);
  EXPECT_GT(found.faults, 0);
  EXPECT_NE(Joined(found.lines).find(damage.reported), std::string::npos) << Joined(found.lines);
  EXPECT_EQ(Joined({FileBytes(dir / kTeamsFile), FileBytes(dir / kUserFile)}), before)
      << "the check changed a file";
  // Comparing inside EXPECT_TRUE makes a failure print the note alone and not the files' binary
  // bytes.
  EXPECT_TRUE(DataFileBytes(dir) == damaged) << "the check changed a file";
  EXPECT_TRUE(BackedUp(dir).empty()) << "the check made a copy";

  CheckResult repaired = CheckGameFiles(dir.path(), true, Draw, botnine);
  // left counts the faults the repair could not mend, so it must be 0 for every row.
  EXPECT_EQ(repaired.left, 0) << Joined(repaired.lines);
  for (const std::string& file : damage.backups) {
    EXPECT_TRUE(std::filesystem::exists(dir / (file + ".BAK"))) << file << "\n"
                                                                 << Joined(repaired.lines);
    // The copy is the file as the repair found it.
    EXPECT_TRUE(FileBytes(dir / (file + ".BAK")) == damaged.at(file)) << file;
  }
  // A file the repair leaves alone gets no copy.
  EXPECT_EQ(BackedUp(dir), damage.backups) << Joined(repaired.lines);
  // Whole or torn, the journal has to be gone, or the next check would report it again.
  EXPECT_FALSE(std::filesystem::exists(dir / kJournalFile));

  CheckResult again = CheckGameFiles(dir.path(), false, Draw, botnine);
  EXPECT_EQ(again.faults, 0) << Joined(again.lines);

  // Every caller with a name still has a club, loadable and whole.
  std::string users = FileBytes(dir / kUserFile);
  std::set<std::string> after;
  // Only whole records are walked; the count stops before a tail shorter than 33 bytes.
  for (size_t n = 1; n * 33 <= users.size(); ++n) {
    std::string name = UserAt(users, static_cast<int>(n)).userName.Trimmed();
    after.insert(name);
    ClubData data;
    ASSERT_TRUE(LoadCallerClub(dir.path(), name, data)) << name;
    for (const BatterRecord& batter : data.userClub) {
      EXPECT_GE(batter.hitterType, 1) << name;
      EXPECT_LE(batter.hitterType, 7) << name;
      EXPECT_FALSE(batter.name.Trimmed().empty()) << name;
    }
  }
  // A name with control bytes is kept as mended, '?' in their place.
  for (const std::string& name : names) {
    // Names with an escape or DEL byte are passed over here, because the repair stores them in
    // another form and the old one would not be found.
    if (std::none_of(name.begin(), name.end(), [](char c) { return c == '\x1b' || c == '\x7f'; })) {
      EXPECT_EQ(after.count(name), 1u) << name;
    }
  }
}

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Damages, CheckAndRepair, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// League leaders pair USER.LST record k with the k-th club of TEAMS.DAT:
// taking out a nameless record before other callers' would pair each of
// them with the club before his own, and taking out the last one while its
// club is still in TEAMS.DAT would list the next new caller with that
// club's figures.
TEST(CheckGameFiles, ANamelessRecordBeforeACallerOrAtAClubKeepsItsPlaceAndTheFilesStayAsTheyWere) {
  // Record 2 stands before a caller. Record 3 is the last one, but its club at 19 to 27 is still
  // in TEAMS.DAT. Each is a different reason to keep the record.
  for (int nameless : {2, 3}) {
    SCOPED_TRACE("USER.LST record " + std::to_string(nameless));
    TempDir dir;
    MakeLeague(dir);
    EditUser(dir, nameless, [](UserRecord& u) { u.userName.Set(""); });
    const std::string users = FileBytes(dir / kUserFile);
    const std::string teams = FileBytes(dir / kTeamsFile);

    CheckResult repaired = CheckGameFiles(dir.path(), true, Draw, [] { return true; });
    EXPECT_EQ(FileBytes(dir / kUserFile), users);
    EXPECT_EQ(FileBytes(dir / kTeamsFile), teams);
    EXPECT_NE(Joined(repaired.lines)
                  .find("repaired: USER.LST: record " + std::to_string(nameless) +
                        " without a name not removed"),
              std::string::npos)
        << Joined(repaired.lines);
    // The record stays, so its fault does too and is counted as left.
    EXPECT_EQ(repaired.left, 1) << Joined(repaired.lines);
  }
}

// A club that overlaps an earlier one moves past every club and takes the
// records it was playing with along; the earlier club keeps its own.
TEST(CheckGameFiles, AnOverlappingClubMovesPastEveryClubWithItsRecords) {
  TempDir dir;
  MakeLeague(dir);
  EditUser(dir, 3, [](UserRecord& u) { u.clubBaseRecord = 14; });
  ClubData bob, cy;
  // Both clubs are loaded after the base is changed and before the repair. Cy Young's is then
  // records 14 to 22, five of them Bob Stone's and four from his own old place, and these nine are
  // what must move along.
  ASSERT_TRUE(LoadCallerClub(dir.path(), "Bob Stone", bob));
  ASSERT_TRUE(LoadCallerClub(dir.path(), "Cy Young", cy));

  CheckResult repaired = CheckGameFiles(dir.path(), true, Draw, [] { return true; });
  EXPECT_NE(Joined(repaired.lines).find("repaired: the club of Cy Young moved from base 14 to 28"),
            std::string::npos)
      << Joined(repaired.lines);
  ClubData bobAfter, cyAfter;
  ASSERT_TRUE(LoadCallerClub(dir.path(), "Bob Stone", bobAfter));
  ASSERT_TRUE(LoadCallerClub(dir.path(), "Cy Young", cyAfter));
  // The files end at record 27, so the first place past every club is 28.
  EXPECT_EQ(cyAfter.currentUser.clubBaseRecord, 28);
  EXPECT_TRUE(cyAfter.userClub == cy.userClub);
  EXPECT_TRUE(cyAfter.userStaff == cy.userStaff);
  EXPECT_EQ(bobAfter.currentUser.clubBaseRecord, 10);
  EXPECT_TRUE(bobAfter.userClub == bob.userClub);
  EXPECT_TRUE(bobAfter.userStaff == bob.userStaff);
}

TEST(CheckGameFiles, ASaveUnderWayOnANodeIsWaitedForNotReportedAsLeftByAStoppedNode) {
  TempDir dir;
  MakeLeague(dir);
  // A node in the middle of its save: the lock held, the journal written.
  int toNode[2], fromNode[2];
  // One pipe lets the child say that it holds the lock, the other lets the test tell it to finish,
  // so neither side depends on timing.
  ASSERT_EQ(pipe(toNode), 0);
  ASSERT_EQ(pipe(fromNode), 0);
  pid_t node = testing_support::StartChild([&] {
    ClubFiles files(dir.path());
    files.LockAndRecover();
    BatterRecord b = files.teams.Read(3);
    // The journal is written under the lock, so a check that takes the lock first can never see it
    // half done.
    WriteFileBytes(dir / kJournalFile, EncodeJournal({JournalOf(JournalTarget::kTeams, 3, b)}));
    char go = 0;
    // After its signal the child stays in read, lock held and journal in place, until the test
    // writes back.
    if (write(fromNode[1], "l", 1) != 1 || read(toNode[0], &go, 1) != 1) return 1;
    // The journal goes before Close lets the files go. The other way round, the waiting check
    // could get in between and report a journal left behind.
    std::filesystem::remove(dir / kJournalFile);
    files.Close();
    return 0;
  });
  char locked = 0;
  // Without this wait the check might run before the child has the lock and find no fault without
  // ever having waited.
  ASSERT_EQ(read(fromNode[0], &locked, 1), 1);

  CheckResult result;
  // done lets the loop below see a check that did not wait at all; result itself is read only
  // after the join.
  std::atomic<bool> done{false};
  std::thread check([&] {
    result = CheckGameFiles(dir.path(), false, Draw, [] { return true; });
    done = true;
  });
  // The loop ends when the check is seen waiting, when it has finished, or after 20 seconds, so
  // the child is released in every case and the test cannot hang here.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done && !testing_support::SomeoneWaitsToLock(dir / kUserFile) &&
         std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(write(toNode[1], "g", 1), 1);
  check.join();
  EXPECT_EQ(testing_support::WaitChild(node), 0);
  EXPECT_EQ(result.faults, 0) << Joined(result.lines);
}

// Sparse files far longer than ours: 2^31 records of TEAMS.DAT, 2 GB of
// BOTNINE.DAT (a computer club of nine records).
TEST(CheckGameFiles, ARecordFileTooLargeToBeOursIsAFaultNotARead) {
  const struct {
    const char* file;
    // Both sizes need 64 bits: 2^31 records is one more than the largest int, and at 38 bytes each
    // they come to some 81 GB.
    uint64_t size;
    const char* said;
  } cases[] = {
      {kTeamsFile, (uint64_t{1} << 31) * 38, "more records than a game file can hold"},
      {kBotnineFile, uint64_t{1} << 31,
       "fault: BOTNINE.DAT is long: 2147483648 bytes, more than the computer club's 342"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    MakeLeague(dir);
    // Growing the file this way adds only a hole on file systems with sparse files, so next to
    // nothing is written to disk.
    std::filesystem::resize_file(dir / c.file, c.size);
    CheckResult result = CheckGameFiles(dir.path(), false, Draw, [] { return true; });
    // One fault and no more: the records in the added length must not be reported one by one.
    EXPECT_EQ(result.faults, 1);
    EXPECT_NE(Joined(result.lines).find(c.said), std::string::npos) << Joined(result.lines);
    EXPECT_EQ(std::filesystem::file_size(dir / c.file), c.size);
  }
}

// Within the record limit, a sparse TEAMS.DAT of 12 GB: the check reads it
// in pieces, in a child whose address space is capped far below the file,
// and the repair names the size it will not take in.
TEST(CheckGameFiles, ASparseRecordFileOfGigabytesIsCheckedInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the cap";
#else
  TempDir dir;
  MakeLeague(dir);
  // Rounding down to whole records drops 18 bytes and gives 339076365 records; otherwise the check
  // would rightly report a torn one at the end.
  const uint64_t size = (uint64_t{12} << 30) / 38 * 38;
  std::filesystem::resize_file(dir / kTeamsFile, size);
  const std::string users = FileBytes(dir / kUserFile);
  auto capped = [](const std::function<int()>& body) {
    return testing_support::RunInChild([&] {
      // The cap of 256 MB is set in the child because it holds for a whole process and would
      // hamper the tests after this one. A child that cannot set it returns 2, apart from the 1 of
      // a wrong report.
      struct rlimit cap {256u << 20, 256u << 20};
      if (setrlimit(RLIMIT_AS, &cap) != 0) return 2;
      return body();
    });
  };
  EXPECT_EQ(capped([&] {
              CheckResult result = CheckGameFiles(dir.path(), false, Draw, [] { return true; });
              // The verdict travels as the exit code, since an expectation that fails in the child
              // would not be counted by the parent.
              return result.faults == 0 && result.lines.back() == "all well" &&
                             result.lines[0] == "TEAMS.DAT: " + std::to_string(size / 38) + " records"
                         ? 0
                         : 1;
            }),
            0)
      << "99: the check threw";

  // With a fault to mend, the repair stops and says why; nothing changes.
  EditUser(dir, 2, [](UserRecord& u) { u.userName.Set("Bob\x7fStone"); });
  const std::string damaged = FileBytes(dir / kUserFile);
  EXPECT_EQ(capped([&] {
              CheckResult result = CheckGameFiles(dir.path(), true, Draw, [] { return true; });
              // The cap holds for the repair too, so it must refuse on the file's size before it
              // reads the file in.
              return result.left == 1 &&
                             Joined(result.lines).find("repair stopped: TEAMS.DAT: " +
                                                       std::to_string(size) +
                                                       " bytes, more than the 64 MB the repair "
                                                       "takes") != std::string::npos
                         ? 0
                         : 1;
            }),
            0);
  EXPECT_EQ(FileBytes(dir / kUserFile), damaged);
  EXPECT_EQ(std::filesystem::file_size(dir / kTeamsFile), size);
  // No copy is made either: the repair stops before its first write.
  EXPECT_FALSE(std::filesystem::exists(dir / "USER.LST.BAK"));
#endif
}

// A sparse USER.LST: its nameless records are named as one run.
// Callers by the thousand on one base: each is a fault and is counted, but
// the report lists a bounded number of them.
TEST(CheckGameFiles, AFloodOfFaultsIsCountedWholeAndListedInPart) {
  TempDir dir;
  MakeLeague(dir);
  RecordFile<UserRecord> users(dir / kUserFile);
  UserRecord sharer = users.Read(1);
  // Records 4 to 5003 are 5000 callers, all on Ann Lee's base of 1, so each overlaps her club and
  // is one fault.
  for (int n = 4; n <= 5003; ++n) {
    sharer.userName.Set("Sharer " + std::to_string(n));
    users.Write(n, sharer);
  }
  users.Close();
  CheckResult result = CheckGameFiles(dir.path(), false, Draw, [] { return true; });
  EXPECT_EQ(result.faults, 5000);
  // 1000 faults are listed and one line stands for the other 4000, which leaves a few lines for
  // the rest of the report.
  EXPECT_LE(result.lines.size(), 1010u);
  EXPECT_NE(Joined(result.lines).find("fault: and 4000 faults more, not listed"),
            std::string::npos);
  EXPECT_EQ(result.lines.back(), "5000 faults");
}

TEST(CheckGameFiles, TheRepairNeverWritesItsCopyThroughASymbolicLink) {
  TempDir dir;
  MakeLeague(dir);
  EditUser(dir, 2, [](UserRecord& u) { u.userName.Set("Bob\x7fStone"); });
  const std::string damaged = FileBytes(dir / kUserFile);
  WriteFileBytes(dir / "victim", "the sysop's own file\n");
  // The link stands at the very name the repair gives its copy of USER.LST, so a plain open for
  // writing would follow it and overwrite the other file.
  std::filesystem::create_symlink(dir / "victim", dir / "USER.LST.BAK");

  CheckResult result = CheckGameFiles(dir.path(), true, Draw, [] { return true; });
  EXPECT_NE(Joined(result.lines).find("repair stopped: "), std::string::npos)
      << Joined(result.lines);
  EXPECT_NE(Joined(result.lines).find("is a symbolic link"), std::string::npos)
      << Joined(result.lines);
  EXPECT_EQ(FileBytes(dir / "victim"), "the sysop's own file\n");
  // Without a copy there is no mending: USER.LST keeps its damaged name.
  EXPECT_EQ(FileBytes(dir / kUserFile), damaged);
}

TEST(CheckGameFiles, ARunOfNamelessRecordsIsOneFault) {
  TempDir dir;
  MakeLeague(dir);
  // The file grows from 99 bytes to 33 million, and the added bytes read as zeros, so records 4 to
  // 1000000 all have empty names.
  std::filesystem::resize_file(dir / kUserFile, 33 * 1'000'000);
  CheckResult result = CheckGameFiles(dir.path(), false, Draw, [] { return true; });
  // The 999,997 records make one fault, named by its first and last record.
  EXPECT_EQ(result.faults, 1) << Joined(result.lines);
  EXPECT_NE(Joined(result.lines).find("fault: USER.LST records 4 to 1000000 have no name"),
            std::string::npos)
      << Joined(result.lines);
}

}  // namespace
}  // namespace club

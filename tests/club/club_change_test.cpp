// Club changes: what two calls of one caller, a season reset under a call,
// players of one name and players gone from the club make of a save.
#include "club/club_change.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "club/club_data.h"
#include "records/record_file.h"
#include "tests/support/temp_dir.h"

namespace club {
namespace {

using testing_support::FileBytes;
using testing_support::TempDir;

Club NamedClub(const std::string& prefix) {
  Club club;
  for (int k = 0; k < kClubSize; ++k) {
    club[k].name.Set(prefix + std::to_string(k + 1));
    club[k].hitterType = 3;
    club[k].atBats = static_cast<int16_t>(10 + k);
    club[k].singles = 2;
  }
  return club;
}

// "Ann Lee" with her club at records 1 to 9 and the computer club.
class TwoCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    records::RecordFile<records::UserRecord> users(dir_ / records::kUserFile);
    records::UserRecord ann;
    ann.userName.Set("Ann Lee");
    ann.clubBaseRecord = 1;
    ann.wins = 4;
    ann.losses = 5;
    users.Write(1, ann);
    records::RecordFile<records::BatterRecord> teams(dir_ / records::kTeamsFile);
    records::RecordFile<records::PitcherRecord> pitchers(dir_ / records::kPitchersFile);
    records::RecordFile<records::BatterRecord> botnine(dir_ / records::kBotnineFile);
    const Club mine = NamedClub("Mine ");
    const Club bots = NamedClub("Bot ");
    for (int k = 0; k < kClubSize; ++k) {
      records::PitcherRecord arm;
      arm.name.Set("Arm " + std::to_string(k + 1));
      teams.Write(k + 1, mine[k]);
      pitchers.Write(k + 1, arm);
      botnine.Write(k + 1, bots[k]);
    }
  }

  // A call as the door starts one: the clubs loaded, the copy it saves from.
  struct Call {
    ClubData data;
    ClubData saved;
  };
  Call Load() {
    Call call;
    EXPECT_TRUE(LoadCallerClub(dir_.path(), "Ann Lee", call.data));
    LoadComputerClub(dir_.path(), call.data);
    call.saved = call.data;
    return call;
  }
  SavedClub Save(Call& call) { return SaveClub(dir_.path(), call.data, call.saved, "Ann Lee"); }

  ClubData OnDisk() { return Load().data; }

  TempDir dir_;
};

TEST_F(TwoCallsTest, BothCallsOfOneCallerKeepTheirGamesAndTheLastOrderSaved) {
  Call first = Load();
  Call second = Load();
  // The first call plays (a double for slot 3) and wins, then swaps its
  // first two batters; the second, loaded before all that, plays (a home
  // run for "Mine 1", in slot 1 of its order) and loses, and saves last.
  ++first.data.userClub[2].doubles;
  first.data.userClub[2].atBats += 4;
  ++first.data.computerClub[0].atBats;
  ++first.data.currentUser.wins;
  ASSERT_TRUE(Save(first).recordKept);
  std::swap(first.data.userClub[0], first.data.userClub[1]);
  std::swap(first.data.userStaff[0], first.data.userStaff[8]);
  ASSERT_TRUE(Save(first).recordKept);
  ++second.data.userClub[0].homeRuns;
  second.data.userClub[0].atBats += 3;
  second.data.computerClub[0].atBats += 2;
  ++second.data.computerClub[0].singles;
  ++second.data.currentUser.losses;
  ASSERT_TRUE(Save(second).recordKept);

  const ClubData disk = OnDisk();
  EXPECT_EQ(disk.currentUser.wins, 5);
  EXPECT_EQ(disk.currentUser.losses, 6);
  // The first call's order, the second's home run on the batter it named.
  EXPECT_EQ(disk.userClub[0].name.Trimmed(), "Mine 2");
  EXPECT_EQ(disk.userClub[1].name.Trimmed(), "Mine 1");
  EXPECT_EQ(disk.userStaff[0].name.Trimmed(), "Arm 9");
  EXPECT_EQ(disk.userClub[1].homeRuns, 1);
  EXPECT_EQ(disk.userClub[1].atBats, 13);
  EXPECT_EQ(disk.userClub[1].battingAverage, 3.0f / 13.0f);
  EXPECT_EQ(disk.userClub[2].doubles, 1);
  EXPECT_EQ(disk.userClub[2].atBats, 16);
  EXPECT_EQ(disk.userClub[2].battingAverage, 3.0f / 16.0f);
  EXPECT_EQ(disk.computerClub[0].atBats, 13);
  EXPECT_EQ(disk.computerClub[0].singles, 3);
  EXPECT_EQ(disk.computerClub[0].battingAverage, 3.0f / 13.0f);
  // Each call goes on with what is on disk after its save.
  EXPECT_EQ(second.data.userClub, disk.userClub);
  EXPECT_EQ(second.data.currentUser, disk.currentUser);
}

TEST_F(TwoCallsTest, AResetMadeWhileACallPlaysDropsItsComputerFiguresAndKeepsTheRest) {
  Call call = Load();
  for (records::BatterRecord& batter : call.data.computerClub) batter.atBats += 4;
  ++call.data.userClub[4].singles;
  ++call.data.currentUser.wins;
  // botnine writes the new season's club meanwhile.
  Club reset = NamedClub("Bot ");
  for (records::BatterRecord& batter : reset) batter.atBats = batter.singles = 0;
  {
    records::RecordFile<records::BatterRecord> botnine(dir_ / records::kBotnineFile);
    for (int k = 0; k < kClubSize; ++k) botnine.Write(k + 1, reset[k]);
  }
  EXPECT_TRUE(Save(call).computerSeasonBegun);
  const ClubData disk = OnDisk();
  EXPECT_EQ(disk.computerClub, reset);
  EXPECT_EQ(call.data.computerClub, reset);
  EXPECT_EQ(disk.userClub[4].singles, 3);
  EXPECT_EQ(disk.currentUser.wins, 5);

  // The call's next game counts in the new season.
  ++call.data.computerClub[2].atBats;
  EXPECT_FALSE(Save(call).computerSeasonBegun);
  EXPECT_EQ(OnDisk().computerClub[2].atBats, 1);
}

// Two batters called "Sam Same" in slots 2 and 5, told apart by their
// figures: the one of slot 2 has 6 home runs in 20 at-bats, the one of slot
// 5 one in 40. Each case is what a call does, and what another call of the
// caller, loaded at the same time, saved first; then where each Sam stands
// on disk with his home runs and at-bats.
TEST_F(TwoCallsTest, TwoBattersOfOneNameEachKeepTheirOwnGames) {
  struct Sam {
    int slot, homeRuns, atBats;
  };
  struct Case {
    const char* what;
    std::function<void(Club&)> other;  // saved first; none when empty
    std::function<void(Club&)> call;
    std::array<Sam, 2> expected;
  } cases[] = {
      {"each gains his own", {},
       [](Club& c) {
         ++c[1].homeRuns, ++c[1].atBats;
         c[4].atBats += 2;
       },
       {{{2, 7, 21}, {5, 1, 42}}}},
      {"the caller moves the second ahead of the first while another call plays",
       [](Club& c) { ++c[4].homeRuns, ++c[4].atBats; },
       [](Club& c) {
         c[4].atBats += 3;
         ++c[1].atBats;
         std::rotate(c.begin(), c.begin() + 4, c.begin() + 5);
       },
       {{{1, 2, 44}, {3, 6, 21}}}},
      {"the caller swaps them while another call plays",
       [](Club& c) { ++c[1].homeRuns, ++c[1].atBats; },
       [](Club& c) {
         ++c[4].homeRuns, ++c[4].atBats;
         std::swap(c[1], c[4]);
       },
       {{{2, 2, 41}, {5, 7, 21}}}},
  };
  records::RecordFile<records::BatterRecord> teams(dir_ / records::kTeamsFile);
  const std::string teamsBefore = FileBytes(dir_ / records::kTeamsFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::WriteFileBytes(dir_ / records::kTeamsFile, teamsBefore);
    for (auto [slot, homeRuns, atBats] : {Sam{2, 6, 20}, Sam{5, 1, 40}}) {
      records::BatterRecord sam = teams.Read(slot);
      sam.name.Set("Sam Same");
      sam.homeRuns = static_cast<int16_t>(homeRuns);
      sam.atBats = static_cast<int16_t>(atBats);
      teams.Write(slot, sam);
    }
    Call call = Load();
    Call other = Load();
    if (c.other) {
      c.other(other.data.userClub);
      Save(other);
    }
    c.call(call.data.userClub);
    Save(call);
    const Club disk = OnDisk().userClub;
    for (const Sam& sam : c.expected) {
      const records::BatterRecord& b = disk[sam.slot - 1];
      EXPECT_EQ(b.name.Trimmed(), "Sam Same") << "slot " << sam.slot;
      EXPECT_EQ(b.homeRuns, sam.homeRuns) << "slot " << sam.slot;
      EXPECT_EQ(b.atBats, sam.atBats) << "slot " << sam.slot;
    }
  }
}

// The figures that tell two batters of one name apart are every one of
// them, runs batted in too.
TEST_F(TwoCallsTest, TwoBattersOfOneNameToldApartByRunsBattedInAlone) {
  struct Batter {
    int slot;
    const char* name;
    int runsBattedIn;
  };
  struct Case {
    const char* what;
    std::array<Batter, 2> before;
    std::function<void(Club&)> other;
    std::function<void(Club&)> call;
    std::array<Batter, 2> expected;
  } cases[] = {
      {"one name, the second moved ahead while another call plays",
       {{{2, "Sam Same", 20}, {5, "Sam Same", 40}}},
       [](Club& c) { ++c[4].runsBattedIn; },
       [](Club& c) {
         c[4].runsBattedIn += 3;
         ++c[1].runsBattedIn;
         std::rotate(c.begin(), c.begin() + 4, c.begin() + 5);
       },
       {{{1, "Sam Same", 44}, {3, "Sam Same", 21}}}},
  };
  records::RecordFile<records::BatterRecord> teams(dir_ / records::kTeamsFile);
  const std::string teamsBefore = FileBytes(dir_ / records::kTeamsFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::WriteFileBytes(dir_ / records::kTeamsFile, teamsBefore);
    for (const Batter& b : c.before) {
      records::BatterRecord r = teams.Read(b.slot);
      r.name.Set(b.name);
      r.singles = r.doubles = r.triples = r.homeRuns = 0;
      r.atBats = 30;
      r.runsBattedIn = static_cast<int16_t>(b.runsBattedIn);
      teams.Write(b.slot, r);
    }
    Call call = Load();
    Call other = Load();
    c.other(other.data.userClub);
    Save(other);
    c.call(call.data.userClub);
    Save(call);
    const Club disk = OnDisk().userClub;
    for (const Batter& b : c.expected) {
      EXPECT_EQ(disk[b.slot - 1].name.Trimmed(), b.name) << "slot " << b.slot;
      EXPECT_EQ(disk[b.slot - 1].runsBattedIn, b.runsBattedIn) << "slot " << b.slot;
    }
  }
}

// Two nodes of one caller each play a game with the staff: both games'
// lines reach the pitchers they name, whatever order the first node saved,
// and the starter's mark is the last save's.
TEST_F(TwoCallsTest, BothCallsKeepTheirPitchingAndTheLastSavedStartersMark) {
  Call first = Load();
  Call second = Load();
  // The first call: a shutout by Arm 2, then Arm 2 and Arm 9 change
  // places on the staff screen.
  ASSERT_TRUE(AddPitchingLine(first.data.userStaff[1],
                              {.wins = 1, .innings = 9, .hits = 4, .strikeouts = 7,
                               .completeGames = 1, .shutouts = 1}));
  MarkStarter(first.data.userStaff[1], true);
  Save(first);
  std::swap(first.data.userStaff[1], first.data.userStaff[8]);
  Save(first);
  // The second call, loaded before: Arm 2 loses after six innings, Arm 5
  // pitches three; Arm 1 started, as far as it knows. It saves last.
  AddPitchingLine(second.data.userStaff[1], {.losses = 1, .innings = 6, .hits = 8, .runs = 5});
  AddPitchingLine(second.data.userStaff[4], {.innings = 3, .hits = 1, .walks = 2, .runs = 1});
  MarkStarter(second.data.userStaff[0], true);
  Save(second);

  const ClubData disk = OnDisk();
  const records::PitcherRecord& arm2 = disk.userStaff[8];
  ASSERT_EQ(arm2.name.Trimmed(), "Arm 2");
  EXPECT_EQ(PitchingFiguresOf(arm2),
            (PitchingFigures{.wins = 1, .losses = 1, .innings = 15, .hits = 12, .runs = 5,
                             .strikeouts = 7, .completeGames = 1, .shutouts = 1}));
  EXPECT_EQ(arm2.era, 5.0f * 9 / 15);
  EXPECT_EQ(disk.userStaff[4].inningsPitched, 3);
  EXPECT_EQ(disk.userStaff[4].era, 3.0f);
  for (int k = 0; k < kClubSize; ++k) {
    EXPECT_EQ(StartedLast(disk.userStaff[k]), k == 0) << disk.userStaff[k].name.Trimmed();
  }
  EXPECT_EQ(NextStarter(disk.userStaff), 1);
  // A save that changes no pitcher writes no pitcher.
  const std::string before = testing_support::FileBytes(dir_ / records::kPitchersFile);
  Call third = Load();
  ++third.data.currentUser.wins;
  Save(third);
  EXPECT_EQ(testing_support::FileBytes(dir_ / records::kPitchersFile), before);
}

// A line that would pass what a field holds stops whole: none of its
// figures is added, and the rest of the change still is.
TEST(MergeClubChange, APitchersLineStopsWholeAtItsFieldsLimit) {
  Staff staff;
  for (int k = 0; k < kClubSize; ++k) staff[k].name.Set("Arm " + std::to_string(k + 1));
  staff[0].strikeouts = 32760;
  staff[0].inningsPitched = 2000;
  staff[0].runsAllowed = 600;
  staff[0].era = EarnedRunAverage(600, 2000);
  const records::PitcherRecord full = staff[0];
  ClubChange change;
  change.staff.added = {{staff[0].name, 1, {.innings = 9, .strikeouts = 8}},
                        {staff[1].name, 2, {.innings = 9, .strikeouts = 8}}};
  Club club = NamedClub("Bat ");
  Club computer = NamedClub("Bot ");
  records::UserRecord user;
  MergeClubChange(change, club, staff, user, computer);
  EXPECT_EQ(staff[0], full);
  EXPECT_EQ(staff[1].inningsPitched, 9);
  EXPECT_EQ(staff[1].strikeouts, 8);
  // Up to the limit itself a line goes in.
  records::PitcherRecord edge = full;
  EXPECT_TRUE(AddPitchingLine(edge, {.strikeouts = 7}));
  EXPECT_EQ(edge.strikeouts, 32767);
  EXPECT_FALSE(AddPitchingLine(edge, {.innings = 1, .strikeouts = 1}));
  EXPECT_EQ(edge.inningsPitched, 2000);
}

TEST(MergeClubChange, PlayersAreFoundByNameThenSlot) {
  // Two batters called "Sam Same" in slots 2 and 5; "Gone" left the club
  // (a repair gave it new players) since the change was made.
  Club club = NamedClub("Bat ");
  club[1].name.Set("Sam Same");
  club[4].name.Set("Sam Same");
  Staff staff{};
  for (int k = 0; k < kClubSize; ++k) staff[k].name.Set("Arm " + std::to_string(k + 1));
  records::UserRecord user;
  Club computer = NamedClub("Bot ");

  ClubChange change;
  auto ref = [](const char* name, int slot) {
    PlayerRef player;
    player.name.Set(name);
    player.slot = slot;
    return player;
  };
  change.batters = {{ref("Sam Same", 5), {.homeRuns = 1, .atBats = 1}},
                    {ref("Gone", 3), {.singles = 5, .atBats = 5}},
                    {ref("Bat 9", 1), {.singles = 1, .atBats = 32767}}};
  // An order naming "Sam Same" of slot 5 first; the others follow in the
  // club's order.
  std::array<PlayerRef, kClubSize> order{};
  order[0] = ref("Sam Same", 5);
  for (int k = 1; k < kClubSize; ++k) order[k] = ref("Gone", k + 1);
  change.battingOrder = order;
  change.wins = 1;
  EXPECT_TRUE(MergeClubChange(change, club, staff, user, computer));

  EXPECT_EQ(club[0].name.Trimmed(), "Sam Same");
  EXPECT_EQ(club[0].homeRuns, 1);
  EXPECT_EQ(club[0].atBats, 15);
  EXPECT_EQ(club[1].name.Trimmed(), "Bat 1");
  EXPECT_EQ(club[2].name.Trimmed(), "Sam Same");
  EXPECT_EQ(club[2].homeRuns, 0);
  EXPECT_EQ(club[8].name.Trimmed(), "Bat 9");
  // A line that would pass the largest figure its field holds stays as it
  // is, the single too.
  EXPECT_EQ(club[8].atBats, 18);
  for (const records::BatterRecord& batter : club) EXPECT_EQ(batter.singles, 2);
  EXPECT_EQ(user.wins, 1);
  EXPECT_EQ(computer, NamedClub("Bot "));
}

// A batter's line on disk with one figure at 32,767: a game's additions
// that would carry it past leave the whole line as it is (hits never pass
// at-bats), and so does a won-lost record at the limit.
TEST(MergeClubChange, ALineThatWouldPassItsLimitStaysAsItIs) {
  using Field = int16_t records::BatterRecord::*;
  struct Case {
    const char* what;
    Field full;
  } cases[] = {
      {"singles", &records::BatterRecord::singles},
      {"doubles", &records::BatterRecord::doubles},
      {"triples", &records::BatterRecord::triples},
      {"home runs", &records::BatterRecord::homeRuns},
      {"at-bats", &records::BatterRecord::atBats},
      {"runs batted in", &records::BatterRecord::runsBattedIn},
  };
  const BatterFigures game{1, 1, 1, 1, 5, 2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Club club = NamedClub("Bat ");
    club[3].atBats = 32760;
    club[3].*c.full = 32767;
    const Club before = club;
    Staff staff{};
    records::UserRecord user;
    user.wins = 32767;
    user.losses = 5;
    Club computer = NamedClub("Bot ");
    ClubChange change;
    PlayerRef four;
    four.name.Set("Bat 4");
    four.slot = 4;
    PlayerRef five;
    five.name.Set("Bat 5");
    five.slot = 5;
    change.batters = {{four, game}, {five, game}};
    change.wins = 1;
    change.losses = 1;
    EXPECT_TRUE(MergeClubChange(change, club, staff, user, computer));
    EXPECT_EQ(FiguresOf(club[3]), FiguresOf(before[3]));
    EXPECT_EQ(FiguresOf(club[4]), (BatterFigures{3, 1, 1, 1, 19, 2}));
    EXPECT_EQ(user.wins, 32767);
    EXPECT_EQ(user.losses, 6);
  }
}

}  // namespace
}  // namespace club

// The forfeit prompt on row 23: the caller's answer, the loss it records in
// USER.LST, and the end of the call.
#include "app/forfeit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/exit_status.h"
#include "tests/support/club_game_dir.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_call.h"

namespace testing_support {
namespace {

club::ClubData WithRecord(int16_t wins, int16_t losses) {
  club::ClubData data;
  data.currentUser.wins = wins;
  data.currentUser.losses = losses;
  for (int k = 0; k < club::kClubSize; ++k) {
    data.userClub[k].name.Set("Bat " + std::to_string(k + 1));
    data.userStaff[k].name.Set("Arm " + std::to_string(k + 1));
  }
  return data;
}

class Forfeit : public ::testing::Test {
 protected:
  Forfeit() : other_(WithRecord(8, 2)), data_(WithRecord(5, 3)), dir_(other_, data_) {
    call_.Start(RemoteCaller(kClubCaller));
    call_.door.SetLog(&log_);
    usersBefore_ = dir_.Bytes(records::kUserFile);
  }
  // The first `failures` saves fail (writing nothing) with "disk full";
  // the next one saves.
  int RunPrompt(const std::vector<std::string>& keys, bool hangUp = false, int failures = 0) {
    for (const std::string& k : keys) call_.caller.Type(k, Seconds(0.5));
    if (hangUp) call_.caller.HangUp(Seconds(0.5));
    return call_.Run([&](door::Door& door) {
      try {
        app::ConfirmForfeit(door, data_, [this, failures]() -> std::string {
          tryTimes_.push_back(call_.doorSeconds());
          if (static_cast<int>(tryTimes_.size()) <= failures) return "disk full";
          dir_.Save()();
          return {};
        });
      } catch (const app::LossNotSaved& lost) {
        lostWhy_ = lost.why();
        throw;
      }
    });
  }
  std::string Log() const { return FileBytes(logDir_ / "BALLGAME.LOG"); }
  // USER.LST as it must read: the other caller's record as it was, the
  // caller's with these losses.
  std::string UsersWithLosses(int16_t losses) const {
    records::UserRecord otherUser;
    otherUser.userName.Set(kOtherCaller);
    otherUser.clubBaseRecord = 1;
    otherUser.wins = 8;
    otherUser.losses = 2;
    records::UserRecord caller;
    caller.userName.Set(kClubCaller);
    caller.clubBaseRecord = kClubBase;
    caller.wins = 5;
    caller.losses = losses;
    return Encoded(std::array<records::UserRecord, 2>{otherUser, caller});
  }
  Screen& screen() { return call_.screen(); }

  club::ClubData other_;
  club::ClubData data_;
  ClubGameDir dir_;
  TestCall call_;
  std::string usersBefore_;
  std::vector<int64_t> tryTimes_;  // the door second of each save
  std::string lostWhy_;            // what LossNotSaved said
  TempDir logDir_;
  door::DoorLog log_{logDir_ / "BALLGAME.LOG"};
};

TEST_F(Forfeit, PromptOnRow23IgnoresOtherKeys) {
  // ENTER and other keys are ignored; the caller then hangs up.
  EXPECT_EQ(RunPrompt({"\r", "x", " ", "\x1b"}, true), 0);
  Screen& s = screen();
  EXPECT_EQ(s.Text(23, 14, 53),
            "Are you sure (Y/N) - forfeiture will result in a loss");
  EXPECT_EQ(ColourName(s.At(23, 14)), "bright yellow on black");
  EXPECT_EQ(ColourName(s.At(23, 28)), "bright blue on black");
  EXPECT_EQ(ColourName(s.At(23, 29)), "bright yellow on black");
  EXPECT_EQ(ColourName(s.At(23, 30)), "bright blue on black");
  EXPECT_EQ(ColourName(s.At(23, 31)), "bright yellow on black");
  EXPECT_EQ(dir_.saves(), 0);
  EXPECT_EQ(data_.currentUser.losses, 3);
  EXPECT_EQ(dir_.Bytes(records::kUserFile), usersBefore_);
}

// The caller hangs up at the last key wait, so row 23 still shows what
// the prompt left there.
TEST_F(Forfeit, LowerCaseYRecordsOneLossAndSaves) {
  EXPECT_EQ(RunPrompt({"\r", "y"}, true), 0);
  EXPECT_EQ(data_.currentUser.losses, 4);
  EXPECT_EQ(data_.currentUser.wins, 5);
  EXPECT_EQ(dir_.saves(), 1);
  EXPECT_EQ(dir_.Bytes(records::kUserFile), UsersWithLosses(4));
  EXPECT_EQ(screen().Text(23, 1, 80),
            " press a key to exit to the board" + std::string(47, ' '));
}

TEST_F(Forfeit, UpperCaseYEndsTheCallAfterOneKey) {
  EXPECT_EQ(RunPrompt({"Y", "k"}), 0);
  EXPECT_TRUE(call_.caller.scriptDone());
  // The call ends as a quit does, with the farewell.
  EXPECT_EQ(screen().Text(11, 30, 21), "Thank you for playing");
  EXPECT_FALSE(screen().Contains("press a key")) << "on a screen of its own";
  EXPECT_EQ(dir_.saves(), 1);
  EXPECT_EQ(dir_.Bytes(records::kUserFile), UsersWithLosses(4));
  const std::string log = FileBytes(logDir_ / "BALLGAME.LOG");
  const size_t forfeit = log.find(" forfeit: the game counts as a loss\n");
  EXPECT_NE(forfeit, std::string::npos) << log;
  const size_t end = log.find(" call end: the caller forfeited the game\n");
  EXPECT_NE(end, std::string::npos) << log;
  EXPECT_GT(end, forfeit) << log;
}

TEST_F(Forfeit, ASaveThatFailsIsTriedAgainEverySecondUntilItSucceeds) {
  const int64_t start = call_.doorSeconds();
  EXPECT_EQ(RunPrompt({"y"}, true, /*failures=*/3), 0);
  EXPECT_EQ(dir_.Bytes(records::kUserFile), UsersWithLosses(4));
  ASSERT_EQ(tryTimes_.size(), 4u);
  for (size_t k = 1; k < tryTimes_.size(); ++k) EXPECT_EQ(tryTimes_[k] - tryTimes_[k - 1], 1);
  EXPECT_LE(tryTimes_.back() - start, 4);
  EXPECT_EQ(screen().Text(23, 2, 32), "press a key to exit to the board");
  EXPECT_NE(Log().find(" forfeit: the loss could not be saved (disk full): trying again for 5 "
                       "seconds\n"),
            std::string::npos)
      << Log();
  EXPECT_NE(Log().find(" forfeit: the loss saved on trying again\n"), std::string::npos) << Log();
}

// Whatever ends the last key wait (a key, a hang-up), the call ends with
// the status of a loss not saved, and the screen and the log say why.
TEST_F(Forfeit, ASaveThatNeverSucceedsEndsTheCallWithAStatusOfItsOwn) {
  EXPECT_EQ(RunPrompt({"y"}, true, /*failures=*/99), door::exit_status::kLossNotSaved);
  EXPECT_EQ(lostWhy_, "disk full");
  EXPECT_EQ(tryTimes_.size(), 1u + app::kForfeitSaveSeconds);
  EXPECT_EQ(tryTimes_.back() - tryTimes_.front(), app::kForfeitSaveSeconds);
  EXPECT_EQ(dir_.Bytes(records::kUserFile), usersBefore_);
  Screen& s = screen();
  EXPECT_EQ(s.Text(23, 2, 65), "Your loss could not be recorded. press a key to exit to the board");
  EXPECT_EQ(ColourName(s.At(23, 2)), "bright red on black");
  EXPECT_EQ(ColourName(s.At(23, 35)), "bright yellow on black");
  EXPECT_NE(Log().find(" forfeit: the loss could not be recorded (disk full)\n"), std::string::npos)
      << Log();
}

TEST_F(Forfeit, ALossNotSavedKeepsItsStatusWhenTheCallerPressesAKey) {
  EXPECT_EQ(RunPrompt({"y", "k"}, false, /*failures=*/99), door::exit_status::kLossNotSaved);
  EXPECT_TRUE(call_.caller.scriptDone());
  EXPECT_EQ(lostWhy_, "disk full");
}

// A stop signal that comes while the save fails ends the call, but the
// tries go on, and the status says whether the loss was saved at last.
TEST_F(Forfeit, AStopSignalDuringTheTriesDoesNotDropTheLossUnsaid) {
  call_.door.SetStopRequest(-1, [this] { return !tryTimes_.empty(); });
  EXPECT_EQ(RunPrompt({"y"}, false, /*failures=*/99), door::exit_status::kLossNotSaved);
  EXPECT_EQ(tryTimes_.size(), 1u + app::kForfeitSaveSeconds);
  EXPECT_NE(Log().find(" forfeit: the loss could not be recorded (disk full)\n"), std::string::npos)
      << Log();
}

TEST_F(Forfeit, AStopSignalDuringTriesThatSucceedEndsTheCallNormally) {
  call_.door.SetStopRequest(-1, [this] { return !tryTimes_.empty(); });
  EXPECT_EQ(RunPrompt({"y"}, false, /*failures=*/2), 0);
  EXPECT_EQ(dir_.Bytes(records::kUserFile), UsersWithLosses(4));
  EXPECT_EQ(call_.caller.received().find("press a key to exit"), std::string::npos)
      << "the call is over: no key is asked for";
}

// The loss is counted up to the very limit of the field.
TEST_F(Forfeit, TheLossCountsUpToTheLimit) {
  data_.currentUser.losses = 32766;
  EXPECT_EQ(RunPrompt({"y"}, true), 0);
  EXPECT_EQ(data_.currentUser.losses, 32767);
  EXPECT_EQ(dir_.Bytes(records::kUserFile), UsersWithLosses(32767));
}

TEST_F(Forfeit, NoBlanksTheRowAndReturns) {
  for (const char* no : {"n", "N"}) {
    SCOPED_TRACE(no);
    EXPECT_EQ(RunPrompt({"\r", no}), -1);
    EXPECT_EQ(screen().Text(23, 1, 80), std::string(80, ' '));
    const std::string& r = call_.caller.received();
    const std::string colours = "\x1b[0m\x1b[1m\x1b[37m\x1b[44m";
    ASSERT_GE(r.size(), colours.size());
    EXPECT_EQ(r.substr(r.size() - colours.size()), colours);
  }
  EXPECT_EQ(dir_.saves(), 0);
  EXPECT_EQ(data_.currentUser.losses, 3);
  EXPECT_EQ(dir_.Bytes(records::kUserFile), usersBefore_);
}

}  // namespace
}  // namespace testing_support

// A result pending its game's save: the next start keeps it when the save
// landed and drops it when not, and leaves it alone while another node's
// save runs; a visit whose save fails sends nothing and counts nothing.
#include "challenge/pending_result.h"

#include <gtest/gtest.h>

#include "challenge/result_mail.h"
#include "records/record_file.h"
#include "tests/challenge/challenge_fixture.h"
#include "tests/support/temp_dir.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using namespace challenge;

void WriteCaller(const fs::path& game, int16_t wins, int16_t losses) {
  records::UserRecord user;
  user.userName.Set("Joe Caller");
  user.wins = wins;
  user.losses = losses;
  records::RecordFile<records::UserRecord> users(game / records::kUserFile);
  users.Write(1, user);
  users.Close();
}

TEST(PendingResult, TheNextStartKeepsItAsItsSaveLandedOrNot) {
  const ChallengeResult result = challenge_test::HeadlessChallenge(4);
  const std::string id = std::to_string(result.id);
  struct Case {
    const char* what;
    int16_t winsOnDisk;
    bool kept;
  } cases[] = {{"the save landed", 3, true}, {"the save did not land", 2, false}};
  for (const Case& c : cases) {
    TempDir dir;
    WriteCaller(dir.path(), c.winsOnDisk, 1);
    {
      // Left as a stopped node leaves it: neither committed nor dropped.
      PendingResult pending(dir.path(), result, "Joe Caller", 4);
      // While its writer lives, another start leaves it be.
      EXPECT_TRUE(RecoverPendingResults(dir.path()).empty()) << c.what;
      EXPECT_TRUE(fs::exists(dir.path() / kResultOutbox / (id + ".PND"))) << c.what;
    }
    const std::vector<std::string> notes = RecoverPendingResults(dir.path());
    ASSERT_EQ(notes.size(), 1u) << c.what;
    EXPECT_NE(notes[0].find(c.kept ? "kept for the mail" : "dropped"), std::string::npos)
        << c.what << ": " << notes[0];
    EXPECT_FALSE(fs::exists(dir.path() / kResultOutbox / (id + ".PND"))) << c.what;
    const fs::path final = dir.path() / kResultOutbox / (id + ".RES");
    EXPECT_EQ(fs::exists(final), c.kept) << c.what;
    if (c.kept) {
      EXPECT_EQ(FileBytes(final), EncodeResult(result));
    }
  }
}

TEST(PendingResult, CommitMakesItFinalAndDropTakesItAway) {
  const ChallengeResult result = challenge_test::HeadlessChallenge(5);
  TempDir dir;
  const fs::path outbox = dir.path() / kResultOutbox;
  {
    PendingResult pending(dir.path(), result, "Joe Caller", 1);
    pending.Commit();
  }
  EXPECT_EQ(FileBytes(outbox / (std::to_string(result.id) + ".RES")), EncodeResult(result));
  fs::remove(outbox / (std::to_string(result.id) + ".RES"));
  {
    PendingResult pending(dir.path(), result, "Joe Caller", 1);
    pending.Drop();
  }
  EXPECT_TRUE(fs::is_empty(outbox));
  EXPECT_TRUE(RecoverPendingResults(dir.path()).empty());
}

}  // namespace
}  // namespace testing_support

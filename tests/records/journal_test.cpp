// The save journal: a change written through it lands whole; a journal a
// killed process left is finished when whole and dropped when torn at any
// byte; a damaged or foreign journal is never written to the files.
#include "records/journal.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "records/crc32.h"
#include "records/record_types.h"
#include "tests/support/temp_dir.h"

namespace records {
namespace {

using testing_support::FileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

constexpr std::array<size_t, kJournalTargets> kLengths = {38, 54, 33, 38};
constexpr std::array<const char*, kJournalTargets> kNames = {kTeamsFile, kPitchersFile,
                                                             kUserFile, kBotnineFile};

// The four files of a small league, open as a change needs them.
struct Files {
  explicit Files(const TempDir& dir) {
    WriteFileBytes(dir / kTeamsFile, std::string(18 * 38, 'T'));
    WriteFileBytes(dir / kPitchersFile, std::string(18 * 54, 'P'));
    WriteFileBytes(dir / kUserFile, std::string(2 * 33, 'U'));
    WriteFileBytes(dir / kBotnineFile, std::string(9 * 38, 'B'));
    for (int t = 0; t < kJournalTargets; ++t) {
      files[static_cast<size_t>(t)].emplace_back(dir / kNames[static_cast<size_t>(t)],
                                                 kLengths[static_cast<size_t>(t)]);
    }
  }
  JournalFiles open() {
    return {&files[0].back(), &files[1].back(), &files[2].back(), &files[3].back()};
  }
  std::array<std::vector<RawRecordFile>, kJournalTargets> files;
};

std::vector<JournalRecord> AChange() {
  return {
      {JournalTarget::kTeams, 10, std::vector<uint8_t>(38, 't')},
      {JournalTarget::kTeams, 18, std::vector<uint8_t>(38, 't')},
      {JournalTarget::kPitchers, 10, std::vector<uint8_t>(54, 'p')},
      {JournalTarget::kUsers, 3, std::vector<uint8_t>(33, 'u')},  // a new record
      {JournalTarget::kBotnine, 1, std::vector<uint8_t>(38, 'b')},
  };
}

std::string Snapshot(const TempDir& dir) {
  std::string all;
  for (const char* name : kNames) all += FileBytes(dir / name) + "|";
  return all;
}

TEST(Journal, AChangeLandsWholeAndLeavesNoJournal) {
  TempDir dir;
  Files files(dir);
  WriteThroughJournal(dir.path(), files.open(), AChange());
  EXPECT_EQ(FileBytes(dir / kTeamsFile).substr(9 * 38, 38), std::string(38, 't'));
  EXPECT_EQ(FileBytes(dir / kTeamsFile).substr(17 * 38, 38), std::string(38, 't'));
  EXPECT_EQ(FileBytes(dir / kPitchersFile).substr(9 * 54, 54), std::string(54, 'p'));
  EXPECT_EQ(FileBytes(dir / kUserFile), std::string(66, 'U') + std::string(33, 'u'));
  EXPECT_EQ(FileBytes(dir / kBotnineFile).substr(0, 38), std::string(38, 'b'));
  EXPECT_FALSE(std::filesystem::exists(dir / kJournalFile));
  // Every other record as it was.
  EXPECT_EQ(FileBytes(dir / kTeamsFile), std::string(9 * 38, 'T') + std::string(38, 't') +
                                             std::string(7 * 38, 'T') + std::string(38, 't'));
  EXPECT_EQ(FileBytes(dir / kPitchersFile),
            std::string(9 * 54, 'P') + std::string(54, 'p') + std::string(8 * 54, 'P'));
  EXPECT_EQ(FileBytes(dir / kBotnineFile), std::string(38, 'b') + std::string(8 * 38, 'B'));
}

// A journal left by a process killed after writing it and some of the
// records: every prefix of the records is finished to the whole change.
TEST(Journal, AWholeJournalIsFinishedWhereverTheWritesStopped) {
  TempDir reference;
  {
    Files files(reference);
    WriteThroughJournal(reference.path(), files.open(), AChange());
  }
  const std::vector<JournalRecord> change = AChange();
  for (size_t done = 0; done <= change.size(); ++done) {
    TempDir dir;
    Files files(dir);
    WriteFileBytes(dir / kJournalFile, EncodeJournal(change));
    for (size_t i = 0; i < done; ++i) {
      files.open()[static_cast<size_t>(change[i].target)]->WriteRecord(change[i].number,
                                                                        change[i].bytes);
    }
    EXPECT_EQ(RecoverJournal(dir.path(), files.open()), JournalState::kWhole) << done;
    EXPECT_EQ(Snapshot(dir), Snapshot(reference)) << done << " records were written";
    EXPECT_FALSE(std::filesystem::exists(dir / kJournalFile));
  }
}

// A process killed while writing the journal left it short; no record was
// written yet, and it is dropped, at every length.
TEST(Journal, ATornJournalIsDroppedAtEveryLengthAndNothingChanges) {
  const std::string whole = EncodeJournal(AChange());
  TempDir dir;
  Files files(dir);
  const std::string before = Snapshot(dir);
  for (size_t length = 0; length < whole.size(); ++length) {
    WriteFileBytes(dir / kJournalFile, whole.substr(0, length));
    ASSERT_EQ(RecoverJournal(dir.path(), files.open()), JournalState::kTorn) << length;
    ASSERT_EQ(Snapshot(dir), before) << length;
    ASSERT_FALSE(std::filesystem::exists(dir / kJournalFile));
  }
}

TEST(Journal, DamagedOrForeignJournalsAreNeverWritten) {
  std::string flipped = EncodeJournal(AChange());
  flipped[20] ^= 0x40;
  // A CRC that holds over records no game file has.
  std::vector<JournalRecord> wrongLength = {{JournalTarget::kTeams, 1, std::vector<uint8_t>(37, 'x')}};
  std::vector<JournalRecord> recordZero = {{JournalTarget::kTeams, 0, std::vector<uint8_t>(38, 'x')}};
  std::string badTarget = EncodeJournal({{JournalTarget::kTeams, 1, std::vector<uint8_t>(38, 'x')}});
  badTarget[8] = 7;
  badTarget.resize(badTarget.size() - 4);
  uint32_t crc = Crc32(badTarget);
  for (int i = 0; i < 4; ++i) badTarget += static_cast<char>((crc >> (8 * i)) & 0xFF);
  const std::string cases[] = {flipped, EncodeJournal(wrongLength), EncodeJournal(recordZero),
                               badTarget, std::string(200, '\0'), "BGJ1"};
  for (const std::string& bytes : cases) {
    std::vector<JournalRecord> read;
    EXPECT_EQ(DecodeJournal(bytes, kLengths, read), JournalState::kTorn);
    EXPECT_TRUE(read.empty());
  }
  std::vector<JournalRecord> read;
  EXPECT_EQ(DecodeJournal(EncodeJournal(AChange()), kLengths, read), JournalState::kWhole);
  EXPECT_EQ(read.size(), AChange().size());
  const std::vector<JournalRecord> change = AChange();
  for (size_t i = 0; i < read.size() && i < change.size(); ++i) {
    EXPECT_EQ(read[i].target, change[i].target) << i;
    EXPECT_EQ(read[i].number, change[i].number) << i;
    EXPECT_EQ(read[i].bytes, change[i].bytes) << i;
  }
}

}  // namespace
}  // namespace records

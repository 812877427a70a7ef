// Record files: numbering, reads past the end and torn tails, whole-record
// writes, creation, locking, and errors that name the file.
#include "records/record_file.h"
#include "records/record_types.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/temp_dir.h"

namespace records {
namespace {

using testing_support::FileBytes;
using testing_support::RunInChild;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Gives one 38-byte record of a single repeated byte, so any byte that a write misses stands out
// when the file is read back.
std::array<uint8_t, 38> Filled(char c) {
  std::array<uint8_t, 38> bytes;
  bytes.fill(static_cast<uint8_t>(c));
  return bytes;
}

std::string ReadAsString(const RawRecordFile& file, int32_t n) {
  std::array<uint8_t, 38> out;
  // The buffer starts as 0xEE so that bytes ReadRecord leaves untouched cannot pass for the zeros
  // expected past the end.
  out.fill(0xEE);
  file.ReadRecord(n, out);
  return std::string(out.begin(), out.end());
}

// A half record or more counts as one. With 38 bytes a record, 94 bytes are 2.47 records and count
// as 2, while 95 are exactly 2.5 and count as 3. With 33 a record the step falls between 16 and 17
// bytes.
TEST(RecordFile, CountIsTheLengthInRecordsRoundedToNearest) {
  struct Case {
    size_t recordLength;
    size_t bytes;
    int32_t count;
  } cases[] = {
      {38, 0, 0},  {38, 18, 0}, {38, 19, 1}, {38, 38, 1},  {38, 94, 2},
      {38, 95, 3}, {33, 16, 0}, {33, 17, 1}, {54, 540, 10}, {33, 330, 10},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteFileBytes(dir / "F.DAT", std::string(c.bytes, 'x'));
    RawRecordFile file(dir / "F.DAT", c.recordLength);
    EXPECT_EQ(file.RecordCount(), c.count) << c.bytes << " bytes of " << c.recordLength;
  }
}

// The file holds 48 bytes, which round to a count of 1, yet record 2 still yields its ten bytes.
// Reads are therefore not bounded by RecordCount.
TEST(RecordFile, TornTailReadsAsDataThenZerosAndRecordsPastTheEndAreEmpty) {
  TempDir dir;
  WriteFileBytes(dir / "TEAMS.DAT", std::string(38, 'A') + std::string(10, 'B'));
  RawRecordFile file(dir / "TEAMS.DAT", 38);
  EXPECT_EQ(ReadAsString(file, 1), std::string(38, 'A'));
  EXPECT_EQ(ReadAsString(file, 2), std::string(10, 'B') + std::string(28, '\0'));
  EXPECT_EQ(ReadAsString(file, 3), std::string(38, '\0'));
  EXPECT_EQ(ReadAsString(file, 1000000), std::string(38, '\0'));

  // Writing the torn record makes it whole.
  file.WriteRecord(2, Filled('C'));
  EXPECT_EQ(FileBytes(dir / "TEAMS.DAT"), std::string(38, 'A') + std::string(38, 'C'));
}

// The 86-byte file has two whole records and a torn third. Starting at 1 the range crosses all
// three and one empty record; starting at 5 it lies wholly past the end.
TEST(RecordFile, ARangeReadsLikeItsRecordsOneByOne) {
  TempDir dir;
  WriteFileBytes(dir / "TEAMS.DAT",
                 std::string(38, 'A') + std::string(38, 'B') + std::string(10, 'C'));
  RecordFile<BatterRecord> teams(dir / "TEAMS.DAT");
  for (int32_t first : {1, 2, 3, 5}) {
    std::vector<BatterRecord> range = teams.ReadRange(first, 4);
    // This has to be fatal, because the loop below indexes four elements.
    ASSERT_EQ(range.size(), 4u);
    for (int32_t k = 0; k < 4; ++k) {
      EXPECT_EQ(range[static_cast<size_t>(k)], teams.Read(first + k)) << first << "+" << k;
    }
  }
  EXPECT_TRUE(teams.ReadRange(1, 0).empty());
}

// Record numbers start at 1, so record 3 begins at byte 2 * 38 = 76 and the two records skipped
// before it read as zeros.
TEST(RecordFile, RecordNIsWrittenAtItsOffsetInAMissingFile) {
  TempDir dir;
  {
    // The inner scope closes the file before its bytes are read back by path.
    RecordFile<BatterRecord> file(dir / "TEAMS.DAT");
    BatterRecord batter;
    batter.name.Set("Rick Rush");
    file.Write(3, batter);
    EXPECT_EQ(file.RecordCount(), 3);
    EXPECT_EQ(file.Read(3), batter);
    // A default-constructed BatterRecord equals a record decoded from zero bytes, so a skipped
    // record reads as the default one.
    EXPECT_EQ(file.Read(1), BatterRecord{});
  }
  std::string bytes = FileBytes(dir / "TEAMS.DAT");
  ASSERT_EQ(bytes.size(), 3u * 38);
  EXPECT_EQ(bytes.substr(0, 76), std::string(76, '\0'));
  EXPECT_EQ(bytes.substr(76, 18), "Rick Rush         ");
}

TEST(RecordFile, IsCreatedWithMode0666LessUmask) {
  TempDir dir;
  // The umask belongs to the whole process, so it is restored before the first assertion that
  // could leave the test. 0666 without the bits of 027 is 0640.
  mode_t old = ::umask(027);
  { RawRecordFile file(dir / "USER.LST", 33); }
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "USER.LST").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(RecordFile, ErrorsNameTheFile) {
  TempDir dir;
  WriteFileBytes(dir / "plain", "not a directory");
  try {
    RawRecordFile file(dir / "plain" / "TEAMS.DAT", 38);
    FAIL() << "opened a file under a regular file";
  } catch (const DataFileError& error) {
    EXPECT_NE(std::string(error.what()).find("TEAMS.DAT"), std::string::npos) << error.what();
  }
  RawRecordFile file(dir / "PITCHERS.DAT", 54);
  std::array<uint8_t, 54> bytes{};
  EXPECT_THROW(file.WriteRecord(0, bytes), DataFileError);
  EXPECT_THROW(file.ReadRecord(-1, bytes), DataFileError);
  // Opening created the file, but the refused record numbers 0 and -1 must not have put a byte
  // into it.
  EXPECT_EQ(FileBytes(dir / "PITCHERS.DAT"), "");
}

TEST(RecordFile, AShortWriteIsReportedAndTheRecordPutBack) {
  // A file-size limit counts from the write's offset: it cuts a record
  // short in the middle of the file as well as past its end.
  const std::string whole = std::string(38, 'A') + std::string(38, 'B');
  const std::string tornTail = whole + std::string(15, 'D');
  // The limit is a file offset. In the torn case record 3 starts at 76 with 15 old bytes and the
  // limit is 96, so 20 new bytes fit: 15 over old data and 5 past the old end. Putting the record
  // back means restoring the 15 bytes and cutting the file to 91 again.
  struct Case {
    const char* what;
    const std::string& before;
    int32_t record;
    rlim_t limit;
  } cases[] = {
      {"past the end", whole, 3, 76 + 10},
      {"inside the file", whole, 2, 38 + 10},
      {"over a torn last record and past it", tornTail, 3, 76 + 20},
      {"at the record's start", whole, 2, 38},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string& before = c.before;
    WriteFileBytes(dir / "TEAMS.DAT", before);
    // The limit applies to the whole process and the hard limit is lowered too, so it is set in a
    // child. The child gives 0 when the write threw, 1 when it returned normally and 2 when the
    // limit could not be set.
    int result = RunInChild([&] {
      ::signal(SIGXFSZ, SIG_IGN);
      // SIGXFSZ is ignored first because its default action would kill the child before the write
      // could report an error.
      rlimit limit{c.limit, c.limit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
      RawRecordFile file(dir / "TEAMS.DAT", 38);
      try {
        file.WriteRecord(c.record, Filled('C'));
      } catch (const DataFileError&) {
        return 0;
      }
      return 1;
    });
    EXPECT_EQ(result, 0) << c.what << ": the failed write was reported as success";
    EXPECT_EQ(FileBytes(dir / "TEAMS.DAT"), before) << c.what;
  }
}

// Whether another process could take a write lock on `path` right now.
bool OtherProcessCanLock(const std::filesystem::path& path) {
  // POSIX record locks belong to a process and never conflict within it, so the question has to be
  // asked from a child. The child's own lock goes when it exits.
  return RunInChild([&] {
    int fd = ::open(path.c_str(), O_RDWR);
    // Start and length stay zero, which makes the lock cover the whole file.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // F_SETLK fails at once when the lock is held, where F_SETLKW would wait.
    return ::fcntl(fd, F_SETLK, &lock) == 0 ? 0 : 1;
  }) == 0;
}

// The first check shows that opening alone takes no lock, and the last that Close releases one
// without an Unlock.
TEST(RecordFile, LockExcludesOtherProcessesUntilUnlockOrClose) {
  TempDir dir;
  RawRecordFile file(dir / "USER.LST", 33);
  EXPECT_TRUE(OtherProcessCanLock(dir / "USER.LST"));
  file.Lock();
  EXPECT_FALSE(OtherProcessCanLock(dir / "USER.LST"));
  file.Unlock();
  EXPECT_TRUE(OtherProcessCanLock(dir / "USER.LST"));
  file.Lock();
  file.Close();
  EXPECT_TRUE(OtherProcessCanLock(dir / "USER.LST"));
}

TEST(RecordFile, DescriptorIsNotInheritedByChildPrograms) {
  TempDir dir;
  RawRecordFile file(dir / "BOTNINE.DAT", 38);
  // Without this flag the test would pass when no descriptor matched the file.
  bool found = false;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ignored;
    // With an error code a link that cannot be read gives an empty path, which matches nothing,
    // instead of an exception.
    if (std::filesystem::read_symlink(entry.path(), ignored) == dir / "BOTNINE.DAT") {
      int fd = std::stoi(entry.path().filename().string());
      EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
      found = true;
    }
  }
  EXPECT_TRUE(found);
}

TEST(RecordFile, AFifoADeviceOrAFileOfTooManyRecordsIsRefusedWhenOpened) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "FIFO.DAT").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "ZERO.DAT");
  WriteFileBytes(dir / "HUGE.DAT", "");
  // 2^31 records are one more than an int32_t can count. Resizing sets the length without writing
  // the data.
  std::filesystem::resize_file(dir / "HUGE.DAT", (uint64_t{1} << 31) * 38);
  for (const char* name : {"FIFO.DAT", "ZERO.DAT", "HUGE.DAT"}) {
    EXPECT_THROW(RecordFile<BatterRecord>(dir / name), DataFileError) << name;
  }
  // One record short of the most is still a game file.
  WriteFileBytes(dir / "LARGE.DAT", "");
  std::filesystem::resize_file(dir / "LARGE.DAT",
                               static_cast<uint64_t>(RawRecordFile::kMostRecords) * 38);
  RecordFile<BatterRecord> large(dir / "LARGE.DAT");
  EXPECT_EQ(large.RecordCount(), RawRecordFile::kMostRecords);
  // The extended part of the file reads as zeros, so its last record equals a default one.
  EXPECT_EQ(large.Read(RawRecordFile::kMostRecords), BatterRecord{});
}

}  // namespace
}  // namespace records

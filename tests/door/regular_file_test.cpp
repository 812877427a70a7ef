// The opener of every file the door writes: what stands in a file's place
// decides whether it is used, and nothing in its place is waited on or
// written through.
#include "door/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/temp_dir.h"

namespace door {
namespace {

namespace fs = std::filesystem;
using testing_support::FileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Runs a table of situations through OpenWrittenFile, then creates one file through
// OpenWrittenFileAt. Each case sets up what stands at the tested name, opens it with its own
// flags, and compares the descriptor, errno and the start of the explanation. A second file beside
// the tested name serves as a link's target, and its bytes are read after the open to show whether
// the call reached through the link.
TEST(OpenWrittenFile, UsesAPlainFileAndRefusesWhatElseStandsInItsPlace) {
  const struct Case {
    const char* what;
    // Runs once `outside` has been written and before the open, so a case may link to that file or
    // take it away first.
    std::function<void(const fs::path& file, const fs::path& outside)> make;
    int flags;
    bool opened;
    const char* why;  // the start of `why` when refused
    int error;        // errno when refused
  } cases[] = {
      {"a new file", [](const fs::path&, const fs::path&) {}, O_WRONLY | O_CREAT, true, "", 0},
      {"a plain file", [](const fs::path& f, const fs::path&) { WriteFileBytes(f, "old"); },
       O_RDWR, true, "", 0},
      {"a plain file read back", [](const fs::path& f, const fs::path&) { WriteFileBytes(f, "old"); },
       O_RDONLY, true, "", 0},
      {"a link to a plain file elsewhere",
       [](const fs::path& f, const fs::path& o) { fs::create_symlink(o, f); },
       O_WRONLY | O_CREAT | O_TRUNC, false, "a symbolic link in its place", ELOOP},
      {"a link to where no file is yet",
       [](const fs::path& f, const fs::path& o) {
         // The target has to go, or the link would not dangle. An ordinary O_CREAT open follows
         // such a link and makes an empty file there; the final check would then find `outside`
         // existing without its old text, and fail.
         fs::remove(o);
         fs::create_symlink(o, f);
       },
       O_WRONLY | O_CREAT, false, "a symbolic link in its place", ELOOP},
      {"a link read back", [](const fs::path& f, const fs::path& o) { fs::create_symlink(o, f); },
       O_RDONLY, false, "a symbolic link in its place", ELOOP},
      {"a FIFO without a reader",
       [](const fs::path& f, const fs::path&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       O_WRONLY | O_APPEND | O_CREAT, false, "a FIFO in its place", EINVAL},
      {"a FIFO opened to read and write",
       [](const fs::path& f, const fs::path&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       O_RDWR | O_CREAT, false, "a FIFO in its place", EINVAL},
      {"a FIFO read back",
       [](const fs::path& f, const fs::path&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       O_RDONLY, false, "a FIFO in its place", EINVAL},
      {"a link to a device", [](const fs::path& f, const fs::path&) { fs::create_symlink("/dev/null", f); },
       O_WRONLY, false, "a symbolic link in its place", ELOOP},
      {"a folder", [](const fs::path& f, const fs::path&) { fs::create_directory(f); },
       O_WRONLY | O_CREAT, false, "a folder in its place", EINVAL},
      {"a folder read back", [](const fs::path& f, const fs::path&) { fs::create_directory(f); },
       O_RDONLY, false, "a folder in its place", EINVAL},
      // A new file only: whatever is there already was never opened.
      {"a FIFO where a new file is made",
       [](const fs::path& f, const fs::path&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       O_WRONLY | O_CREAT | O_EXCL, false, "File exists", EEXIST},
      {"nothing to read back", [](const fs::path&, const fs::path&) {}, O_RDONLY, false,
       "No such file", ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, because the cases leave links, FIFOs and folders under the same
    // name.
    TempDir dir;
    const fs::path file = dir / "USER.LST", outside = dir / "elsewhere";
    WriteFileBytes(outside, "the sysop's own");
    c.make(file, outside);
    std::string why;
    const int fd = OpenWrittenFile(file.string(), c.flags, 0644, &why);
    // Copied at once, since any later library call may overwrite errno.
    const int error = errno;
    if (c.opened) {
      ASSERT_GE(fd, 0) << why;
      EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "the descriptor blocks as usual";
      // O_RDONLY is zero on Linux, so it cannot be tested as a bit: the mask is compared whole.
      // O_WRONLY | O_CREAT masks to O_WRONLY and is written to.
      if ((c.flags & O_ACCMODE) != O_RDONLY) {
        EXPECT_EQ(::write(fd, "new", 3), 3);
      }
      ::close(fd);
    } else {
      EXPECT_EQ(fd, -1);
      EXPECT_EQ(error, c.error);
      // rfind from position 0 can match only at the very start, so this is a prefix test and the
      // rest of the text is free.
      EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
    }
    // Neither written nor made through a link.
    EXPECT_EQ(FileBytes(outside), fs::exists(outside) ? "the sysop's own" : "");
  }
}

TEST(OpenWrittenFile, OpensAFileInAnOpenFolder) {
  TempDir dir;
  // O_DIRECTORY makes the open fail on anything but a folder.
  const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  const int fd = OpenWrittenFileAt(folder, "SCORES.ANS", O_WRONLY | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::write(fd, "new", 3), 3);
  ::close(fd);
  ::close(folder);
  // Read by full path, which shows that the bare name was resolved against the folder's descriptor
  // and not the working directory.
  EXPECT_EQ(FileBytes(dir / "SCORES.ANS"), "new");
}

}  // namespace
}  // namespace door

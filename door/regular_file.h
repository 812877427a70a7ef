// Opening files that must be plain files. Outside files the door only
// reads (display files, COMPARM.DAT, the league's settings) may be
// symbolic links to plain files; a FIFO, a device or a directory named as
// one of them is refused without blocking (the open does not wait for a
// FIFO's writer), and a read stops at a size cap, so /dev/zero or a FIFO
// never hangs start-up and an endless file is never read whole.
//
// Every file the door writes (the record files, the journal, the log, the
// league's store, the bulletins, the repair's copies) is opened through
// OpenWrittenFile: a symbolic link in its place is never followed, and
// anything but a plain file there is refused the same way, never waited
// on and never written to.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

namespace door {

// A read-only descriptor of `path` when it is a regular file (symbolic
// links followed); otherwise -1 and `why` (when given) says why, e.g. "not
// a regular file" or the system's reason, and errno is ENOENT for a file
// that is not there. The descriptor blocks as usual.
int OpenRegularFile(const std::string& path, std::string* why = nullptr);

// A descriptor for writing `path` (or reading back a file the door
// writes): `flags` are O_WRONLY, O_RDWR or O_RDONLY with any of O_CREAT,
// O_EXCL, O_TRUNC and O_APPEND (O_CLOEXEC, O_NOCTTY and
// O_NOFOLLOW are added). It is a regular file or -1, and then `why` (when
// given) says what stands there instead ("a symbolic link", "a FIFO", "a
// device", "a folder" ... "in its place, not a plain file") or the
// system's reason; errno is ELOOP for a link, EINVAL for another non-file,
// as the open left it otherwise. The descriptor blocks as usual.
int OpenWrittenFile(const std::string& path, int flags, mode_t mode = 0644,
                    std::string* why = nullptr);
// The same for `name` in the folder open as `dirFd`.
int OpenWrittenFileAt(int dirFd, const std::string& name, int flags, mode_t mode = 0644,
                      std::string* why = nullptr);

// A lock file of the game directory (CHALLENG.LCK and the like): opened as
// OpenWrittenFile opens it, created when missing, and locked with flock
// `how` (LOCK_SH or LOCK_EX, with LOCK_NB or not), the wait going on
// through signals. The descriptor, which holds the lock until it is
// closed; -1 when another holds it and LOCK_NB was given (`busy` true), or
// when it cannot be opened or locked (`why`: "cannot be opened: ..." or
// "cannot be locked: ...").
int LockWrittenFile(const std::string& path, int how, std::string* why, bool* busy = nullptr);

// An exclusive lock of such a file for one scope; it throws
// std::runtime_error ("PATH: cannot be locked: ...") when it cannot be had.
class WrittenFileLock {
 public:
  explicit WrittenFileLock(const std::string& path);
  ~WrittenFileLock();
  WrittenFileLock(const WrittenFileLock&) = delete;
  WrittenFileLock& operator=(const WrittenFileLock&) = delete;

 private:
  int fd_ = -1;
};

// At most `cap` bytes from the start of a regular file; nothing (and
// `why`) when it cannot be opened as one or read.
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t cap,
                                           std::string* why = nullptr);

}  // namespace door

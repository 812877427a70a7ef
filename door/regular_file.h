// Opening and reading outside files that must be plain files: display
// files and COMPARM.DAT (the drop file has a reader of its own). A FIFO, a
// device or a directory named as one of them is refused without blocking
// (the open does not wait for a FIFO's writer), and a read stops at a size
// cap, so /dev/zero or a FIFO never hangs start-up and an endless file is
// never read whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace door {

// A read-only descriptor of `path` when it is a regular file (symbolic
// links followed); otherwise -1 and `why` (when given) says why, e.g. "not
// a regular file" or the system's reason, and errno is ENOENT for a file
// that is not there. The descriptor blocks as usual.
int OpenRegularFile(const std::string& path, std::string* why = nullptr);

// At most `cap` bytes from the start of a regular file; nothing (and
// `why`) when it cannot be opened as one or read.
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t cap,
                                           std::string* why = nullptr);

}  // namespace door

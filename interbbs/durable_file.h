// Files written so that no reader ever sees half of one: the bytes go to a
// new file, which is synced before it is renamed into place; and files read
// whole.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace interbbs {

// No file is written through a symbolic link: the league's files and the
// outbound's are written where a link might point outside them (at a
// system file, when the commands run as root).

// Throws std::runtime_error naming `file` when it is a symbolic link.
void RefuseLink(const std::filesystem::path& file);

// Writes `bytes` as the new file `temp` and syncs it; throws
// std::runtime_error (and removes `temp`) when that fails, and when `temp`
// is a symbolic link (left as it is).
void WriteSyncedFile(const std::filesystem::path& temp, std::string_view bytes);

// WriteSyncedFile to `file` + ".tmp", then renamed to `file`, and the
// directory synced; a `file` that is a symbolic link is refused before
// anything is written.
void WriteFileWhole(const std::filesystem::path& file, std::string_view bytes);

// A league file larger than its bound: refused by its size before a byte
// of it is read, so that no file of any size takes more memory than its
// bound.
class FileTooLarge : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The bound of a league file that names none of its own.
inline constexpr size_t kMostLeagueFileBytes = size_t{16} << 20;

// Every byte of the file, or nothing when it cannot be opened or read or is
// no regular file: a FIFO in its place would hold the reader until someone
// wrote to it, a device might never end. A file of more than `bound` bytes
// throws FileTooLarge, its size found before it is read. Plain system
// calls: the door has no other use for the stream library, which would add
// half a megabyte to every call's resident memory.
std::optional<std::string> ReadFileWhole(const std::filesystem::path& file,
                                         size_t bound = kMostLeagueFileBytes);

}  // namespace interbbs

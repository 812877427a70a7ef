// Files written so that no reader ever sees half of one: the bytes go to a
// new file, which is synced before it is renamed into place.
#pragma once

#include <filesystem>
#include <string_view>

namespace interbbs {

// Writes `bytes` as the new file `temp` and syncs it; throws
// std::runtime_error (and removes `temp`) when that fails.
void WriteSyncedFile(const std::filesystem::path& temp, std::string_view bytes);

// WriteSyncedFile to `file` + ".tmp", then renamed to `file`.
void WriteFileWhole(const std::filesystem::path& file, std::string_view bytes);

}  // namespace interbbs

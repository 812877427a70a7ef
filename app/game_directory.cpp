// The game directory's check: access() answers for the user the board runs
// the door as, a read-only mount included (EROFS).
#include "app/game_directory.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "records/record_types.h"

namespace app {
namespace {

constexpr const char* kClubFiles[] = {records::kTeamsFile, records::kPitchersFile,
                                      records::kUserFile, records::kBotnineFile};

std::string Problem(const std::filesystem::path& what, int error) {
  return std::string(what) + " cannot be read and written (" + std::strerror(error) +
         "): the board's user must be able to read and write the game directory and its "
         "club files";
}

}  // namespace

std::string GameDirectoryProblem(const std::filesystem::path& dir) {
  std::error_code ignored;
  const std::filesystem::path shown = std::filesystem::absolute(dir, ignored).lexically_normal();
  if (access(dir.c_str(), R_OK | W_OK | X_OK) != 0) return Problem(shown, errno);
  for (const char* name : kClubFiles) {
    const std::filesystem::path file = dir / name;
    if (access(file.c_str(), F_OK) != 0) continue;  // made when first needed
    if (access(file.c_str(), R_OK | W_OK) != 0) return Problem(shown / name, errno);
  }
  return {};
}

}  // namespace app

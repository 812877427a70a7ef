// The folder the bulletins are written into, and each file written whole:
// the bytes go to a new file of their own (created, never opened over
// something there), are synced and then renamed over the old file, so a
// board or a web server shows the old file or the new one, never half of
// one. No symbolic link is followed: not the folder itself, not a file of
// its name, not a leftover new file.
//
// A new file is NAME.<pid>.tmp, locked (flock) by the run that writes it
// from its creation to its rename. A run that was killed leaves its new
// file unlocked: the next write of NAME removes every NAME.<pid>.tmp that
// no live run holds, so two runs at once never take each other's.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bulletins {

class BulletinFolderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BulletinFolder {
 public:
  // Throws BulletinFolderError when `dir` is no folder that can be opened
  // (a symbolic link in its place is refused).
  explicit BulletinFolder(const std::filesystem::path& dir);
  ~BulletinFolder();
  BulletinFolder(const BulletinFolder&) = delete;
  BulletinFolder& operator=(const BulletinFolder&) = delete;

  // `bytes` as the file `name` of the folder; the old file stays as it was
  // when this throws BulletinFolderError (a symbolic link or other
  // non-file of that name, a full disk, no right to write).
  void Write(const std::string& name, std::string_view bytes);

  const std::filesystem::path& path() const { return dir_; }

 private:
  // Removes the new files of `name` that killed runs left.
  void RemoveLeftNewFiles(const std::string& name);
  // A new file of this run's own for `name`, created and locked.
  int CreateNewFile(const std::string& temp);

  std::filesystem::path dir_;
  int fd_ = -1;
};

}  // namespace bulletins

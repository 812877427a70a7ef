// The folder the bulletins are written into, and each file written whole:
// the bytes go to a new file of their own (created, never opened over
// something there), are synced and then renamed over the old file, so a
// board or a web server shows the old file or the new one, never half of
// one. No symbolic link is followed: not the folder itself, not a file of
// its name, not a leftover new file.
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
  std::filesystem::path dir_;
  int fd_ = -1;
};

}  // namespace bulletins

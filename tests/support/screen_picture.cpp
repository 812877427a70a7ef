// Screen pictures: cells to ANSI, then ansilove where it is there.
#include "tests/support/screen_picture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "door/cp437.h"

namespace testing_support {

namespace {

constexpr const char* kAnsilove = "/usr/bin/ansilove";

std::string Sgr(const CellLook& cell) {
  std::string sgr = "\x1b[0";
  if (cell.bold) sgr += ";1";
  if (cell.blink) sgr += ";5";
  sgr += ";3" + std::to_string(cell.fg & 7) + ";4" + std::to_string(cell.bg & 7) + "m";
  return sgr;
}

}  // namespace

std::string ScreenAnsi(const Screen& screen) {
  std::string out = "\x1b[0m\x1b[2J";
  for (int row = 1; row <= screen.rows(); ++row) {
    // Each row placed by itself: a full row leaves the cursor at the
    // right margin, where a line end would give an empty row.
    out += "\x1b[" + std::to_string(row) + ";1H";
    std::string last;
    const int cols = row == screen.rows() ? 79 : 80;
    for (int col = 1; col <= cols; ++col) {
      const CellLook cell = screen.At(row, col);
      const std::string sgr = Sgr(cell);
      if (sgr != last) out += sgr;
      last = sgr;
      const std::string& glyph = cell.glyph.empty() ? std::string(" ") : cell.glyph;
      const char32_t cp = door::DecodeUtf8(glyph);
      // The players' faces are bytes 1 and 2, which ansilove draws as the
      // faces; no other control byte goes into the picture.
      const unsigned char byte = glyph.size() == 1 ? static_cast<unsigned char>(glyph[0])
                                 : cp == door::kCp437[1] ? 1
                                 : cp == door::kCp437[2] ? 2
                                                         : door::Cp437ByteOf(cp);
      out += (byte < 32 && byte > 2) || byte == 127 || byte == 0 ? ' ' : static_cast<char>(byte);
    }
  }
  return out + "\x1b[0m";
}

void KeepScreenPicture(const Screen& screen, const std::filesystem::path& dir,
                       const std::string& name) {
  std::filesystem::create_directories(dir);
  const std::filesystem::path ans = dir / (name + ".ANS");
  std::ofstream(ans, std::ios::binary) << ScreenAnsi(screen);
  if (::access(kAnsilove, X_OK) != 0) return;
  const std::string png = (dir / (name + ".png")).string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(kAnsilove, kAnsilove, "-q", "-o", png.c_str(), ans.c_str(), nullptr);
    ::_exit(127);
  }
  int status = 0;
  if (pid > 0) ::waitpid(pid, &status, 0);
}

}  // namespace testing_support

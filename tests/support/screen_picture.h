// A picture of what a terminal shows: the screen model's cells written
// back as one code page 437 ANSI screen (the glyphs as their bytes, the
// colours as SGR), so that ansilove can draw it as a PNG for the README and
// for a person to look at.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/screen.h"

namespace testing_support {

// Every row of `screen`, top to bottom, ending with the colours reset; the
// last column of the last row is left out so that the picture never
// scrolls a terminal.
std::string ScreenAnsi(const Screen& screen);

// Writes NAME.ANS into `dir` and, where ansilove is installed, NAME.png.
void KeepScreenPicture(const Screen& screen, const std::filesystem::path& dir,
                       const std::string& name);

}  // namespace testing_support

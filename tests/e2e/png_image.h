// The pixels of a PNG picture, for tests that look at what a browser drew:
// 8-bit greyscale, RGB or RGBA pictures without interlacing (what Chromium
// writes for a screenshot), read with zlib.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row by row
  Rgb At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The picture in `bytes`; nothing when it is no PNG of a kind read here.
std::optional<PngImage> ReadPng(const std::string& bytes);

}  // namespace testing_support

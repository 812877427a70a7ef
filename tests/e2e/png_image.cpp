// Reading a PNG: its header, its IDAT data inflated, each row unfiltered.
#include "tests/e2e/png_image.h"

#include <zlib.h>

#include <cstdlib>

namespace testing_support {

namespace {

// Turns the bytes of a PNG into a flat list of pixels, or into nothing when a check fails. ReadPng
// walks the chunks, taking size and format from IHDR and joining the IDAT data, then inflates it
// and undoes the row filters. Rows go from top to bottom, as a filter may need the restored row
// above.
uint32_t BigEndian(const std::string& bytes, size_t at) {
  // Without the step through uint8_t a signed char such as 0x89 would widen to 0xFFFFFF89 and
  // spoil the higher bytes.
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
}

// Picks the neighbour nearest to a + b - c, ties going to a, then b. With 10, 20 and 15 the
// estimate is 15, so c wins.
uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

}  // namespace

std::optional<PngImage> ReadPng(const std::string& bytes) {
  if (bytes.size() < 33 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return std::nullopt;
  PngImage image;
  int channels = 0;
  std::string data;
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const uint32_t length = BigEndian(bytes, at);
    const std::string type = bytes.substr(at + 4, 4);
    if (at + 12 + length > bytes.size()) return std::nullopt;
    const size_t body = at + 8;
    if (type == "IHDR") {
      image.width = static_cast<int>(BigEndian(bytes, body));
      image.height = static_cast<int>(BigEndian(bytes, body + 4));
      const int depth = static_cast<uint8_t>(bytes[body + 8]);
      const int colour = static_cast<uint8_t>(bytes[body + 9]);
      const int interlace = static_cast<uint8_t>(bytes[body + 12]);
      channels = colour == 0 ? 1 : colour == 2 ? 3 : colour == 6 ? 4 : 0;
      if (depth != 8 || channels == 0 || interlace != 0) return std::nullopt;
    } else if (type == "IDAT") {
      data.append(bytes, body, length);
    } else if (type == "IEND") {
      break;
    }
    // 12 is length, type and checksum at 4 bytes each: a 13-byte IHDR at 8 leads to 33.
    at += 12 + length;
  }
  // Channels stay 0 when no IHDR came; a size past the int range turns negative and is refused
  // here.
  if (channels == 0 || image.width <= 0 || image.height <= 0) return std::nullopt;

  const size_t stride = static_cast<size_t>(image.width) * channels;
  // One filter byte precedes each row: 2 RGB pixels take 7 bytes.
  std::vector<uint8_t> raw((stride + 1) * image.height);
  uLongf rawSize = raw.size();
  if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(data.data()),
                 data.size()) != Z_OK ||
      rawSize != raw.size()) {
    return std::nullopt;
  }
  std::vector<uint8_t> previous(stride, 0), row(stride);
  image.pixels.reserve(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* line = raw.data() + y * (stride + 1);
    const int filter = line[0];
    for (size_t i = 0; i < stride; ++i) {
      // The same channel one pixel back, or 0 at the row's start.
      const int left = i >= static_cast<size_t>(channels) ? row[i - channels] : 0;
      const int up = previous[i];
      const int upLeft = i >= static_cast<size_t>(channels) ? previous[i - channels] : 0;
      int predicted = 0;
      switch (filter) {
        case 0: predicted = 0; break;
        case 1: predicted = left; break;
        case 2: predicted = up; break;
        case 3: predicted = (left + up) / 2; break;
        case 4: predicted = Paeth(left, up, upLeft); break;
        default: return std::nullopt;
      }
      // The sum wraps at 256: 200 + 100 gives 44.
      row[i] = static_cast<uint8_t>(line[1 + i] + predicted);
    }
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = row.data() + static_cast<size_t>(x) * channels;
      // Grey fills all three colours; alpha is dropped.
      image.pixels.push_back(channels < 3 ? Rgb{p[0], p[0], p[0]} : Rgb{p[0], p[1], p[2]});
    }
    previous = row;
  }
  return image;
}

}  // namespace testing_support

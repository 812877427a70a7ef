// What every fuzz target shares: a reader that takes a fuzzer's input
// apart into the pieces a target needs (small numbers, runs of bytes,
// length-prefixed pieces), a check that stops the run loudly when a
// property of the code under test fails, and a scratch directory for the
// files a target writes before the code reads them back.
//
// The same targets build as libFuzzer programs (clang) and as plain replay
// programs (any compiler), so nothing here depends on libFuzzer.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzzing {

// Reads a fuzzer's input front to back. Past the end every read gives
// zeros or empty pieces, so a target never has to test the input's length.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size)
      : bytes_(reinterpret_cast<const char*>(data), size) {}

  bool empty() const { return bytes_.empty(); }
  size_t left() const { return bytes_.size(); }

  uint8_t Byte() {
    if (bytes_.empty()) return 0;
    auto byte = static_cast<uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return byte;
  }
  // Up to `count` bytes.
  std::string_view Bytes(size_t count) {
    std::string_view piece = bytes_.substr(0, count);
    bytes_.remove_prefix(piece.size());
    return piece;
  }
  // A piece of up to 65535 bytes, its length first (two bytes, low first).
  std::string_view Piece() {
    size_t low = Byte();
    size_t high = Byte();
    return Bytes(low | high << 8);
  }
  std::string_view Rest() { return Bytes(bytes_.size()); }

 private:
  std::string_view bytes_;
};

// Stops the run when a property fails: libFuzzer keeps the input as a
// crash, a replay reports it and fails.
inline void Check(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", property);
  std::fflush(stderr);
  abort();
}

// A directory of this process's own, made on first use and removed when
// the program ends normally. Its name holds no letters beyond
// "ballgame-fuzz", so it never adds "EO" or a drop-file name to a path.
class ScratchDir {
 public:
  static const std::filesystem::path& Path() {
    static const ScratchDir dir;
    return dir.path_;
  }

 private:
  ScratchDir()
      : path_(std::filesystem::temp_directory_path() /
              ("ballgame-fuzz-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  std::filesystem::path path_;
};

// Replaces the file with exactly these bytes.
inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  Check(out.good(), "the scratch file could be written");
}

}  // namespace fuzzing

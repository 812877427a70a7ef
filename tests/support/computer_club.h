// A whole computer club in BOTNINE.DAT, for tests that start a call in a
// directory without botnine beside them.
#pragma once

#include <filesystem>
#include <string>

#include "records/record_file.h"
#include "records/record_types.h"

namespace testing_support {

inline void WriteComputerClub(const std::filesystem::path& dir) {
  records::RecordFile<records::BatterRecord> botnine(dir / records::kBotnineFile);
  for (int k = 1; k <= 9; ++k) {
    records::BatterRecord batter;
    batter.name.Set("Bot " + std::to_string(k));
    batter.hitterType = static_cast<int16_t>(1 + (k - 1) % 7);
    batter.speed = 2;
    botnine.Write(k, batter);
  }
  botnine.Close();
}

}  // namespace testing_support

// CRC-32 (the polynomial of zip and PNG, reflected, initial and final value
// all ones): what closes the save journal, a standings packet and LEAGUE.DAT.
#pragma once

#include <cstdint>
#include <string_view>

namespace records {

uint32_t Crc32(std::string_view bytes);

// The CRC-32 of the bytes before (whose CRC is `before`, 0 for none) and
// then `bytes`: a long file's CRC taken a run at a time.
uint32_t Crc32(uint32_t before, std::string_view bytes);

}  // namespace records

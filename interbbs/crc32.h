// CRC-32 (the polynomial of zip and PNG, reflected, initial and final value
// all ones) over the bytes of a standings packet or LEAGUE.DAT.
#pragma once

#include <cstdint>
#include <string_view>

namespace interbbs {

uint32_t Crc32(std::string_view bytes);

}  // namespace interbbs

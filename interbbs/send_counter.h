// LEAGUE.SEQ in the game directory: the sequence number of this board's
// last league send, in a file of its own so that deleting the league table
// (LEAGUE.DAT) never sets it back. The number rises by one a send and never
// follows the clock: a board whose clock once ran ahead goes on from where
// it was, and its peers take it at once. Plain text with a CRC line:
//
//   ballgame send counter 1
//   sequence: 1798091007
//   crc32: 0c5f13a1
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace interbbs {

inline constexpr const char* kSendCounterFile = "LEAGUE.SEQ";
inline constexpr size_t kMaxSendCounterBytes = 4096;

struct SendNumber {
  int64_t sequence = 0;
  // Set when LEAGUE.SEQ was damaged or could not be read: what was done
  // instead, for the door log.
  std::string note;
};

// The next send's number, already kept on the disk when this returns (so
// no two sends ever use the same one): one above the highest of LEAGUE.SEQ
// and `tableSent` (the last send LEAGUE.DAT recorded, from before this file
// existed). A board that has neither starts at `now`, the time in seconds,
// which is above every number it can have sent with a true clock. Throws
// std::runtime_error when the number cannot be kept.
SendNumber TakeSendNumber(const std::filesystem::path& gameDir, int64_t tableSent, int64_t now);

// The number LEAGUE.SEQ holds, 0 without a whole one.
int64_t LastSendNumber(const std::filesystem::path& gameDir);

}  // namespace interbbs

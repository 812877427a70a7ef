// Keeping the send counter.
#include "interbbs/send_counter.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "interbbs/durable_file.h"
#include "interbbs/standings_text.h"
#include "records/record_file.h"

namespace interbbs {

namespace {

constexpr std::string_view kFirstLine = "ballgame send counter 1";

std::optional<int64_t> Decode(std::string_view bytes) {
  LineReader reader(bytes);
  reader.TakeFixed(kFirstLine);
  std::optional<int64_t> sequence = reader.TakeNumber("sequence", 0, INT64_MAX - 1);
  if (!reader.AtEnd()) return std::nullopt;
  return sequence;
}

}  // namespace

int64_t LastSendNumber(const std::filesystem::path& gameDir) {
  std::optional<std::string> text = ReadFileWhole(gameDir / kSendCounterFile, kMaxSendCounterBytes);
  if (!text) return 0;
  return Decode(*text).value_or(0);
}

SendNumber TakeSendNumber(const std::filesystem::path& gameDir, int64_t tableSent, int64_t now) {
  const std::filesystem::path file = gameDir / kSendCounterFile;
  SendNumber number;
  std::optional<std::string> text = ReadFileWhole(file, kMaxSendCounterBytes);
  std::optional<int64_t> kept = text ? Decode(*text) : std::nullopt;
  std::error_code error;
  const bool there = std::filesystem::exists(file, error);
  int64_t last = std::max<int64_t>(tableSent, 0);
  if (kept) {
    last = std::max(last, *kept);
  } else {
    // A new board, or one whose counter was lost: the clock is the only
    // floor left, and the league's epoch lets its peers take it again
    // should that be below what it sent before.
    last = std::max(last, now - 1);
    if (there) {
      number.note = std::string(kSendCounterFile) + " is damaged: the count goes on from " +
                    std::to_string(last + 1);
    }
  }
  if (last >= INT64_MAX - 1) throw std::runtime_error("the send counter is at its end");
  number.sequence = last + 1;
  std::string body(kFirstLine);
  body += "\nsequence: " + std::to_string(number.sequence) + "\n";
  WriteFileWhole(file, WithCrc(std::move(body)));
  records::SyncDirectory(gameDir);
  return number;
}

}  // namespace interbbs

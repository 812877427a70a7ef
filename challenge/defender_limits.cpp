// A board's limits against its clubs: their text, this board's own, and
// the other boards' as kept in ROSTERS/.
#include "challenge/defender_limits.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "challenge/challenge_book.h"
#include "challenge/challenge_mail.h"
#include "challenge/line_fields.h"
#include "interbbs/durable_file.h"
#include "interbbs/league_mail.h"
#include "interbbs/standings_text.h"

namespace challenge {

namespace {

// Turns a board's limits into strict line text and back, gathers this board's own from its
// settings and the challenge book, and judges a challenge against a set of limits. The text is
// read front to back with one moving offset, so its lines must come in the order EncodeLimits
// writes them. A stored file is that same text behind a serial line, which ReadStoredLimits takes
// off before DecodeLimits sees the rest. DefenderRefuses works on decoded limits alone and reads
// no file.
constexpr std::string_view kLimitsFormat = "ballgame limits 1";
constexpr int64_t kDay = 24 * 60 * 60;

std::filesystem::path LimitsFile(const std::filesystem::path& gameDir,
                                 const interbbs::FtnAddress& board) {
  return gameDir / kRosterFolder / (interbbs::DottedAddress(board) + ".LIM");
}

// The value of the line `key: value` that opens `text` at `at`, `at` then
// past it.
std::optional<std::string_view> TakeLine(std::string_view text, size_t& at, std::string_view key) {
  const size_t end = text.find('\n', at);
  // A line counts only with its newline, so text cut off in mid-line is refused instead of giving
  // a shortened value.
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view line = text.substr(at, end - at);
  // On a mismatch `at` stays where it was. For the key "open" the line "open: yes" gives "yes":
  // four bytes of key and two of ": " are skipped.
  if (!line.starts_with(key) || !line.substr(key.size()).starts_with(": ")) return std::nullopt;
  at = end + 1;
  return line.substr(key.size() + 2);
}

bool IsDate(std::string_view date) {
  // The round trip through the time accepts a date only when IsoDate would write it back byte for
  // byte, which DefenderRefuses needs, as it compares dates as text.
  const std::optional<int64_t> time = interbbs::ParseIsoTime(std::string(date) + "T00:00:00Z");
  return time && interbbs::IsoDate(*time) == date;
}

}  // namespace

int32_t DefenderLimits::CountOf(std::string_view owner) const {
  // The first entry with the owner's exact bytes decides; an owner not listed has had no results
  // that day.
  for (const auto& [who, count] : today) {
    if (who == owner) return count;
  }
  return 0;
}

std::string EncodeLimits(const DefenderLimits& l) {
  std::string text(kLimitsFormat);
  text += "\ndate: " + l.date + "\nopen: " + (l.open ? "yes" : "no") +
          "\nper-club: " + std::to_string(l.perClub) + "\nper-board: " +
          std::to_string(l.perBoard) + "\n";
  for (const auto& [owner, count] : l.today) {
    text += "today: " + std::to_string(count) + " " + owner + "\n";
  }
  return text;
}

LimitsRead DecodeLimits(std::string_view text) {
  LimitsRead read;
  // `read.limits` is filled only after the last line has passed, so a refusal carries its reason
  // and no half-read limits.
  auto refuse = [&](std::string why) {
    read.refusal = std::move(why);
    return read;
  };
  if (!text.starts_with(std::string(kLimitsFormat) + "\n")) return refuse("no limits' first line");
  size_t at = kLimitsFormat.size() + 1;
  DefenderLimits l;
  std::optional<std::string_view> date = TakeLine(text, at, "date");
  if (!date || !IsDate(*date)) return refuse("no date line");
  l.date = std::string(*date);
  std::optional<std::string_view> open = TakeLine(text, at, "open");
  if (!open || (*open != "yes" && *open != "no")) return refuse("no open line (yes or no)");
  l.open = *open == "yes";
  // Each key is paired with the field it fills; the order of the pairs is the order the lines must
  // have.
  for (auto [key, value] : {std::pair{"per-club", &l.perClub}, std::pair{"per-board", &l.perBoard}}) {
    std::optional<std::string_view> line = TakeLine(text, at, key);
    std::optional<int64_t> n =
        line ? CanonicalNumber(*line, 0, interbbs::kMostChallengesADay) : std::nullopt;
    if (!n) return refuse(std::string("no ") + key + " line of 0 to 1000");
    *value = static_cast<int32_t>(*n);
  }
  while (at < text.size()) {
    std::optional<std::string_view> line = TakeLine(text, at, "today");
    if (!line) return refuse("a line that is no count of the day");
    LineFields fields(*line);
    // Number must run before Rest: it takes the count and one blank, so "2 Ann Other" leaves "Ann
    // Other" with its inner blank. The count starts at 1 because a club without results has no
    // line.
    std::optional<int64_t> count = fields.Number(1, 1'000'000);
    const std::string_view owner = fields.Rest();
    if (!count || owner.empty() || owner.size() > kOwnerNameLength ||
        !interbbs::PrintableName(owner)) {
      return refuse("a count of the day that is not a count and an owner");
    }
    // Tested before adding, so 1000 counts pass and one more refuses the whole text.
    if (l.today.size() == kMostLimitCounts) {
      return refuse("more than " + std::to_string(kMostLimitCounts) + " counts of the day");
    }
    l.today.emplace_back(std::string(owner), static_cast<int32_t>(*count));
  }
  read.limits = std::move(l);
  return read;
}

DefenderLimits LocalLimits(const std::filesystem::path& gameDir,
                           const interbbs::ChallengeLimits& limits, int64_t now) {
  DefenderLimits l;
  l.date = interbbs::IsoDate(now);
  l.open = limits.open;
  l.perClub = limits.perClub;
  l.perBoard = limits.perBoard;
  std::map<std::string, int32_t> counts;
  for (const TakenResult& t : ReadChallengeBook(gameDir).taken) {
    // Days are whole UTC days since 1970: noon on 2027-01-04 is 1799064000, and divided by 86400
    // that gives day 20822.
    if (t.day == now / kDay) ++counts[t.owner];
  }
  for (auto& [owner, count] : counts) {
    // Stops at the number DecodeLimits still accepts; a longer list would make the other board
    // refuse all of the limits.
    if (l.today.size() == kMostLimitCounts) break;
    l.today.emplace_back(owner, count);
  }
  return l;
}

std::optional<StoredLimits> ReadStoredLimits(const std::filesystem::path& gameDir,
                                             const interbbs::FtnAddress& board) {
  std::optional<std::string> bytes;
  try {
    bytes = interbbs::ReadFileWhole(LimitsFile(gameDir, board), kMaxLimitsBytes);
  } catch (const interbbs::FileTooLarge&) {
    return std::nullopt;
  }
  if (!bytes) return std::nullopt;
  size_t at = 0;
  std::optional<std::string_view> serialText = TakeLine(*bytes, at, "serial");
  std::optional<int64_t> serial =
      serialText ? CanonicalNumber(*serialText, 0, (int64_t{1} << 53) - 1) : std::nullopt;
  if (!serial) return std::nullopt;
  // `at` now stands just past the serial line, so what follows must be a complete limits text.
  LimitsRead read = DecodeLimits(std::string_view(*bytes).substr(at));
  if (!read.limits) return std::nullopt;
  return StoredLimits{*serial, std::move(*read.limits)};
}

void WriteStoredLimits(const std::filesystem::path& gameDir, const interbbs::FtnAddress& board,
                       const StoredLimits& stored) {
  const std::filesystem::path folder = gameDir / kRosterFolder;
  std::error_code error;
  std::filesystem::create_directory(folder, error);
  // An existing folder is no error to create_directory, nor is a link to one, so the link is
  // tested for separately.
  if (error || std::filesystem::is_symlink(folder)) {
    throw std::runtime_error(folder.string() + ": cannot be used for the rosters");
  }
  interbbs::WriteFileWhole(LimitsFile(gameDir, board),
                           "serial: " + std::to_string(stored.serial) + "\n" +
                               EncodeLimits(stored.limits));
}

std::string DefenderRefuses(const DefenderLimits& l, const std::string& boardName,
                            std::string_view owner, int32_t startedHere, int64_t now) {
  if (!l.open) return boardName + " takes no challenges now.";
  // A limit of 0 refuses even the first challenge, since 0 >= 0. With 3 a board, the fourth start
  // of the day is refused.
  if (startedHere >= l.perBoard) {
    return boardName + " takes " + std::to_string(l.perBoard) +
           " challenges a day of a club from this board.";
  }
  // The two counts are compared one by one, not added. The defender's own count matters only on
  // the day it was made: 10 results dated yesterday do not use up today's 10.
  if (startedHere >= l.perClub ||
      (l.date == interbbs::IsoDate(now) && l.CountOf(owner) >= l.perClub)) {
    return "That club has had the " + std::to_string(l.perClub) + " challenges a day " +
           boardName + " takes.";
  }
  return {};
}

}  // namespace challenge

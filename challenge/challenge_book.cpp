// CHALLENG.DAT: its text, and the changes made to it under its lock.
#include "challenge/challenge_book.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "challenge/line_fields.h"
#include "club/club_data.h"
#include "door/regular_file.h"
#include "interbbs/durable_file.h"
#include "interbbs/standings_text.h"
#include "records/figure_limits.h"

namespace challenge {

namespace {

constexpr std::string_view kBookFormat = "ballgame challenges 1";
constexpr int64_t kDay = 24 * 60 * 60;
constexpr int64_t kMostLines = 1000000;
// Names in a news line are parted by tabs, which no checked name holds.
constexpr char kNamesApart = '\t';

// Holds CHALLENG.LCK for one change.
class BookLock {
 public:
  explicit BookLock(const std::filesystem::path& gameDir) {
    const std::filesystem::path file = gameDir / kChallengeLockFile;
    std::string why;
    fd_ = door::OpenWrittenFile(file.string(), O_RDWR | O_CREAT, 0644, &why);
    if (fd_ < 0) throw std::runtime_error(file.string() + ": cannot be opened: " + why);
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd_);
      throw std::runtime_error(file.string() + ": cannot be locked: " + std::strerror(error));
    }
  }
  ~BookLock() { ::close(fd_); }
  BookLock(const BookLock&) = delete;
  BookLock& operator=(const BookLock&) = delete;

 private:
  int fd_ = -1;
};

bool SoundName(std::string_view name, size_t longest) {
  return !name.empty() && name.size() <= longest && interbbs::PrintableName(name) &&
         name.find(kNamesApart) == std::string_view::npos;
}

int EndingNumber(Ending e) { return static_cast<int>(e); }

void WriteBook(const std::filesystem::path& gameDir, const ChallengeBook& book) {
  interbbs::WriteFileWhole(gameDir / kChallengeFile, EncodeBook(book));
}

// "1:234/6 Ann Other": the club of another board a day count is kept for.
std::string TargetOf(const ClubRoster& target) {
  return target.board.Text() + ' ' + target.owner;
}

int32_t CountOn(const std::vector<DayCount>& counts, const std::string& date,
                std::string_view who) {
  for (const DayCount& c : counts) {
    if (c.date == date && c.who == who) return c.count;
  }
  return 0;
}

void CountUp(std::vector<DayCount>& counts, const std::string& date, std::string_view who) {
  // Only today's counts are kept.
  std::erase_if(counts, [&](const DayCount& c) { return c.date != date; });
  for (DayCount& c : counts) {
    if (c.who == who) {
      ++c.count;
      return;
    }
  }
  counts.push_back({date, std::string(who), 1});
}

std::optional<DayCount> ParseDayCount(std::string_view value, size_t longest) {
  LineFields fields(value);
  DayCount c;
  c.date = std::string(fields.Word());
  std::optional<int64_t> count = fields.Number(0, interbbs::kMostChallengesADay);
  std::optional<int64_t> day = interbbs::ParseIsoTime(c.date + "T00:00:00Z");
  if (!count || !day || !SoundName(fields.Rest(), longest)) return std::nullopt;
  c.count = static_cast<int32_t>(*count);
  c.who = std::string(fields.Rest());
  return c;
}

std::string ClubLine(const ClubChallenges& c) {
  return "club: " + std::to_string(c.won) + ' ' + std::to_string(c.lost) + ' ' + c.owner + '\n';
}

std::string TakenLine(const TakenResult& t) {
  return "result: " + t.board.Text() + ' ' + std::to_string(t.id) + ' ' +
         std::to_string(t.takenAt) + ' ' + t.owner + '\n';
}

std::string NewsLine(const ChallengeNews& n) {
  return "note: " + std::to_string(n.time) + ' ' + std::to_string(EndingNumber(n.ending)) + ' ' +
         std::to_string(n.ownRuns) + ' ' + std::to_string(n.theirRuns) + ' ' + n.board.Text() +
         ' ' + n.owner + kNamesApart + n.challenger + kNamesApart + n.boardName + '\n';
}

std::string CountLine(std::string_view key, const DayCount& c) {
  return std::string(key) + ": " + c.date + ' ' + std::to_string(c.count) + ' ' + c.who + '\n';
}

std::optional<ClubChallenges> ParseClub(std::string_view value) {
  LineFields fields(value);
  ClubChallenges c;
  std::optional<int64_t> won = fields.Number(0, INT32_MAX);
  std::optional<int64_t> lost = fields.Number(0, INT32_MAX);
  if (!won || !lost || !SoundName(fields.Rest(), kOwnerNameLength)) return std::nullopt;
  c.won = static_cast<int32_t>(*won);
  c.lost = static_cast<int32_t>(*lost);
  c.owner = std::string(fields.Rest());
  return c;
}

std::optional<TakenResult> ParseTaken(std::string_view value) {
  LineFields fields(value);
  TakenResult t;
  std::optional<interbbs::FtnAddress> board = interbbs::ParseFtnAddress(fields.Word());
  std::optional<int64_t> id = fields.Number(0, kMaxResultId);
  std::optional<int64_t> takenAt = fields.Number(0, INT64_MAX / 2);
  if (!board || !id || !takenAt || !SoundName(fields.Rest(), kOwnerNameLength)) {
    return std::nullopt;
  }
  t.board = *board;
  t.id = *id;
  t.takenAt = *takenAt;
  t.owner = std::string(fields.Rest());
  return t;
}

std::optional<ChallengeNews> ParseNews(std::string_view value) {
  LineFields fields(value);
  ChallengeNews n;
  std::optional<int64_t> time = fields.Number(0, INT64_MAX / 2);
  std::optional<int64_t> ending = fields.Number(0, 2);
  std::optional<int64_t> own = fields.Number(0, 32767);
  std::optional<int64_t> their = fields.Number(0, 32767);
  std::optional<interbbs::FtnAddress> board = interbbs::ParseFtnAddress(fields.Word());
  if (!time || !ending || !own || !their || !board) return std::nullopt;
  std::string_view names = fields.Rest();
  const size_t first = names.find(kNamesApart);
  const size_t second = first == std::string_view::npos ? first : names.find(kNamesApart, first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  n.owner = std::string(names.substr(0, first));
  n.challenger = std::string(names.substr(first + 1, second - first - 1));
  n.boardName = std::string(names.substr(second + 1));
  if (!SoundName(n.owner, kOwnerNameLength) || !SoundName(n.challenger, kOwnerNameLength) ||
      !SoundName(n.boardName, interbbs::kMaxBoardName)) {
    return std::nullopt;
  }
  n.time = *time;
  n.ending = static_cast<Ending>(*ending);
  n.ownRuns = static_cast<int16_t>(*own);
  n.theirRuns = static_cast<int16_t>(*their);
  n.board = *board;
  return n;
}

// Reads a section: "KEYS: N", then N lines of KEY.
template <class T, class Parse>
void TakeSection(interbbs::LineReader& lines, std::string_view counted, std::string_view key,
                 std::vector<T>& into, Parse parse) {
  std::optional<int64_t> count = lines.TakeNumber(counted, 0, kMostLines);
  for (int64_t k = 0; count && k < *count; ++k) {
    std::optional<std::string_view> value = lines.Take(key);
    if (!value) return;
    std::optional<T> item = parse(*value);
    if (!item) return lines.Refuse("a faulty '" + std::string(key) + "' line");
    into.push_back(std::move(*item));
  }
}

}  // namespace

ClubChallenges ChallengeBook::RecordOf(std::string_view owner) const {
  for (const ClubChallenges& c : clubs) {
    if (c.owner == owner) return c;
  }
  return {std::string(owner), 0, 0};
}

std::string EncodeBook(const ChallengeBook& book) {
  std::string text = std::string(kBookFormat) + '\n';
  text += "clubs: " + std::to_string(book.clubs.size()) + '\n';
  for (const ClubChallenges& c : book.clubs) text += ClubLine(c);
  text += "results: " + std::to_string(book.taken.size()) + '\n';
  for (const TakenResult& t : book.taken) text += TakenLine(t);
  text += "notes: " + std::to_string(book.news.size()) + '\n';
  for (const ChallengeNews& n : book.news) text += NewsLine(n);
  text += "callers: " + std::to_string(book.callers.size()) + '\n';
  for (const DayCount& c : book.callers) text += CountLine("caller", c);
  text += "targets: " + std::to_string(book.targets.size()) + '\n';
  for (const DayCount& c : book.targets) text += CountLine("target", c);
  text += "last id: " + std::to_string(book.lastId) + '\n';
  return interbbs::WithCrc(std::move(text));
}

BookRead DecodeBook(std::string_view text) {
  BookRead read;
  if (text.size() > kMaxBookBytes) {
    read.refusal = "more than " + std::to_string(kMaxBookBytes) + " bytes";
    return read;
  }
  interbbs::LineReader lines(text);
  ChallengeBook book;
  lines.TakeFixed(kBookFormat);
  TakeSection(lines, "clubs", "club", book.clubs, ParseClub);
  TakeSection(lines, "results", "result", book.taken, ParseTaken);
  TakeSection(lines, "notes", "note", book.news, ParseNews);
  TakeSection(lines, "callers", "caller", book.callers,
              [](std::string_view v) { return ParseDayCount(v, kOwnerNameLength); });
  TakeSection(lines, "targets", "target", book.targets, [](std::string_view v) {
    return ParseDayCount(v, kOwnerNameLength + 24);
  });
  if (std::optional<int64_t> id = lines.TakeNumber("last id", 0, kMaxResultId)) book.lastId = *id;
  if (!lines.AtEnd()) {
    read.refusal = lines.refusal();
    return read;
  }
  read.book = std::move(book);
  return read;
}

ChallengeBook ReadChallengeBook(const std::filesystem::path& gameDir) {
  const std::filesystem::path file = gameDir / kChallengeFile;
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) return {};
  interbbs::RefuseLink(file);
  std::optional<std::string> text = interbbs::ReadFileWhole(file);
  if (!text) throw std::runtime_error(file.string() + ": cannot be read");
  BookRead read = DecodeBook(*text);
  if (!read.book) throw std::runtime_error(file.string() + ": " + read.refusal);
  return std::move(*read.book);
}

Taking TakeResult(const std::filesystem::path& gameDir, const interbbs::InterBbsConfig& config,
                  const ChallengeResult& result, int64_t now) {
  auto refuse = [](std::string reason) { return Taking{Taking::kRefused, std::move(reason)}; };
  if (std::string fault = ResultFault(result); !fault.empty()) return refuse(fault);
  if (!config.challenges.open) return refuse("this board's clubs take no challenges");
  if (result.defender.board != config.address) {
    return refuse("the club is of " + result.defender.board.Text() + ", not of this board");
  }
  if (result.time < now - kRememberDays * kDay) {
    return refuse("a game older than " + std::to_string(kRememberDays) + " days");
  }
  if (result.time > now + kDay) return refuse("a game timed more than a day ahead");
  std::optional<club::FoundCaller> owner = club::FindCaller(gameDir, result.defender.owner);
  if (!owner) return refuse("no club of this board has the owner " + result.defender.owner);
  const std::string ownerName(owner->user.userName.Trimmed());

  BookLock lock(gameDir);
  ChallengeBook book = ReadChallengeBook(gameDir);
  std::erase_if(book.taken,
                [&](const TakenResult& t) { return t.takenAt < now - kRememberDays * kDay; });
  for (const TakenResult& t : book.taken) {
    if (t.board == result.challenger.board && t.id == result.id) {
      return {Taking::kDuplicate, "taken before"};
    }
  }
  const std::string today = interbbs::IsoDate(now);
  const auto todays = std::count_if(book.taken.begin(), book.taken.end(), [&](const TakenResult& t) {
    return t.owner == ownerName && interbbs::IsoDate(t.takenAt) == today;
  });
  if (todays >= config.challenges.perClub) {
    return refuse("the club of " + ownerName + " has had its " +
                  std::to_string(config.challenges.perClub) + " challenges of the day");
  }

  const bool won = DefenderWon(result);
  auto club = std::find_if(book.clubs.begin(), book.clubs.end(),
                           [&](const ClubChallenges& c) { return c.owner == ownerName; });
  if (club == book.clubs.end()) {
    book.clubs.push_back({ownerName, 0, 0});
    club = book.clubs.end() - 1;
  }
  records::AddWhole(won ? club->won : club->lost, 1);
  book.taken.push_back({result.challenger.board, result.id, now, ownerName});
  book.news.push_back({ownerName, result.time, result.ending, result.defender.runs,
                       result.challenger.runs, result.challenger.board,
                       result.challengerBoardName, result.challenger.owner});
  // The oldest news of the owner gives way to the newest.
  const auto ownNews = std::count_if(book.news.begin(), book.news.end(),
                                     [&](const ChallengeNews& n) { return n.owner == ownerName; });
  if (static_cast<size_t>(ownNews) > kMostNewsPerOwner) {
    book.news.erase(std::find_if(book.news.begin(), book.news.end(),
                                 [&](const ChallengeNews& n) { return n.owner == ownerName; }));
  }
  WriteBook(gameDir, book);
  return {Taking::kTaken, {}};
}

std::vector<ChallengeNews> NewsFor(const std::filesystem::path& gameDir, std::string_view owner) {
  std::vector<ChallengeNews> mine;
  for (const ChallengeNews& n : ReadChallengeBook(gameDir).news) {
    if (n.owner == owner) mine.push_back(n);
  }
  return mine;
}

void ForgetNews(const std::filesystem::path& gameDir, const std::vector<ChallengeNews>& read) {
  if (read.empty()) return;
  BookLock lock(gameDir);
  ChallengeBook book = ReadChallengeBook(gameDir);
  std::erase_if(book.news, [&](const ChallengeNews& n) {
    return std::find(read.begin(), read.end(), n) != read.end();
  });
  WriteBook(gameDir, book);
}

ChallengeStart StartChallenge(const std::filesystem::path& gameDir,
                              const interbbs::ChallengeLimits& limits, std::string_view caller,
                              const ClubRoster& target, int64_t now) {
  BookLock lock(gameDir);
  ChallengeBook book = ReadChallengeBook(gameDir);
  const std::string today = interbbs::IsoDate(now);
  const std::string who = SendableName(caller, kOwnerNameLength);
  const std::string club = TargetOf(target);
  if (CountOn(book.callers, today, who) >= limits.perCaller) {
    return {"You have played your " + std::to_string(limits.perCaller) +
                " challenges of the day.",
            0};
  }
  if (CountOn(book.targets, today, club) >= limits.perClub) {
    return {"That club has had its " + std::to_string(limits.perClub) +
                " challenges of the day.",
            0};
  }
  CountUp(book.callers, today, who);
  CountUp(book.targets, today, club);
  book.lastId = std::min(kMaxResultId, std::max(book.lastId + 1, now * 1000));
  WriteBook(gameDir, book);
  return {{}, book.lastId};
}

}  // namespace challenge

// CHALLENG.DAT: its text, and the changes made to it under its lock.
#include "challenge/challenge_book.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "challenge/challenge_answer.h"
#include "challenge/line_fields.h"
#include "challenge/result_check.h"
#include "club/club_data.h"
#include "door/regular_file.h"
#include "door/shown_name.h"
#include "interbbs/durable_file.h"
#include "interbbs/league_mail.h"
#include "interbbs/standings_text.h"
#include "records/figure_limits.h"

namespace challenge {

namespace {

// The second form's result lines carry the game's time and the day it
// counts against; the first form's are read as counted on the day taken.
constexpr std::string_view kBookFormat = "ballgame challenges 2";
// EncodeBook opens each book with kBookFormat, so a book in this form is read as it stands and
// turns into the second form at its next change.
constexpr std::string_view kFirstBookFormat = "ballgame challenges 1";
constexpr int64_t kDay = 24 * 60 * 60;
// The most entries a section may announce. The number alone reserves no memory: TakeSection grows
// its list only by lines it has read.
constexpr int64_t kMostLines = 1000000;
// Names in a news line are parted by tabs, which no checked name holds.
constexpr char kNamesApart = '\t';

// Holds CHALLENG.LCK for one change.
class BookLock : public door::WrittenFileLock {
 public:
  // The lock lies on a file of its own, not on CHALLENG.DAT. Make it before reading the book and
  // keep it until the book is written, or a change made by another node in between is overwritten.
  explicit BookLock(const std::filesystem::path& gameDir)
      : door::WrittenFileLock((gameDir / kChallengeLockFile).string()) {}
};

// Besides length and printable characters this refuses the tab, since ParseNews splits a line at
// its tabs. Spaces may pass: names stand last on their lines and are read as the rest of the line.
bool SoundName(std::string_view name, size_t longest) {
  return !name.empty() && name.size() <= longest && interbbs::PrintableName(name) &&
         name.find(kNamesApart) == std::string_view::npos;
}

// A news line's ending, 10 more for a result checked by its replay.
constexpr int kReplayedNews = 10;
// The enum's own value goes into the file, so the order of Ending's values is part of the book's
// format. ParseNews takes 0 to 2 and casts them back.
int EndingNumber(Ending e) { return static_cast<int>(e); }

// To be called with the BookLock held since the book was read, because the whole file is written
// anew from `book`.
void WriteBook(const std::filesystem::path& gameDir, const ChallengeBook& book) {
  interbbs::WriteFileWhole(gameDir / kChallengeFile, EncodeBook(book));
}

// "1:234/6 Ann Other": the club of another board a day count is kept for.
std::string TargetOf(const ClubRoster& target) {
  // With the board in front, owners of the same name on two boards have separate counts. It is
  // also why the target lines may be 24 bytes longer than an owner's name.
  return target.board.Text() + ' ' + target.owner;
}

int32_t CountOn(const std::vector<DayCount>& counts, const std::string& date,
                std::string_view who) {
  // The date must match as well as the name: yesterday's counts stay in the file until the next
  // CountUp, and must read as 0 today.
  for (const DayCount& c : counts) {
    if (c.date == date && c.who == who) return c.count;
  }
  return 0;
}

void CountUp(std::vector<DayCount>& counts, const std::string& date, std::string_view who) {
  // Only today's counts are kept.
  std::erase_if(counts, [&](const DayCount& c) { return c.date != date; });
  // After the erase every entry left is of `date`, so the name alone finds the right one.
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
  // Midnight is put behind the date so that the time parser can check it; the parsed time itself
  // is not kept, only whether there was one.
  std::optional<int64_t> day = interbbs::ParseIsoTime(c.date + "T00:00:00Z");
  if (!count || !day || !SoundName(fields.Rest(), longest)) return std::nullopt;
  c.count = static_cast<int32_t>(*count);
  c.who = std::string(fields.Rest());
  return c;
}

std::string ClubLine(const ClubChallenges& c) {
  return "club: " + std::to_string(c.won) + ' ' + std::to_string(c.lost) + ' ' + c.owner + '\n';
}

// ParseTaken reads these fields in the same order: board, id, time taken, time of the game, day
// counted, owner. The owner comes last because his name may hold spaces.
std::string TakenLine(const TakenResult& t) {
  return "result: " + t.board.Text() + ' ' + std::to_string(t.id) + ' ' +
         std::to_string(t.takenAt) + ' ' + std::to_string(t.time) + ' ' +
         std::to_string(t.day) + ' ' + t.owner + '\n';
}

std::string NewsLine(const ChallengeNews& n) {
  // The replay mark shares the ending's field: ending 1 is written as 1, or as 11 when the result
  // was replayed.
  const int ending = EndingNumber(n.ending) + (n.replayed ? kReplayedNews : 0);
  return "note: " + std::to_string(n.time) + ' ' + std::to_string(ending) + ' ' +
         std::to_string(n.ownRuns) + ' ' + std::to_string(n.theirRuns) + ' ' + n.board.Text() +
         ' ' + n.owner + kNamesApart + n.challenger + kNamesApart + n.boardName + '\n';
}

std::string CountLine(std::string_view key, const DayCount& c) {
  return std::string(key) + ": " + c.date + ' ' + std::to_string(c.count) + ' ' + c.who + '\n';
}

// Won, lost, then the owner as the rest of the line. Counts below 0 or beyond INT32_MAX make the
// line faulty, so the casts below lose nothing.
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

std::optional<TakenResult> ParseTaken(std::string_view value, bool firstForm) {
  LineFields fields(value);
  TakenResult t;
  std::optional<interbbs::FtnAddress> board = interbbs::ParseFtnAddress(fields.Word());
  std::optional<int64_t> id = fields.Number(0, kMaxResultId);
  std::optional<int64_t> takenAt = fields.Number(0, INT64_MAX / 2);
  // The first form has no time or day of its own, so both come from the time taken: 1798091002
  // gives day 20811. If that time is missing the day becomes 0, but the check on takenAt below
  // still refuses the line.
  std::optional<int64_t> time = takenAt, day = takenAt ? *takenAt / kDay : 0;
  if (!firstForm) {
    time = fields.Number(0, INT64_MAX / 2);
    // The bound is divided by kDay so that the day turned back into seconds still fits in 64 bits.
    day = fields.Number(0, INT64_MAX / 2 / kDay);
  }
  if (!board || !id || !takenAt || !time || !day || !SoundName(fields.Rest(), kOwnerNameLength)) {
    return std::nullopt;
  }
  t.board = *board;
  t.id = *id;
  t.takenAt = *takenAt;
  t.time = *time;
  t.day = *day;
  t.owner = std::string(fields.Rest());
  return t;
}

std::optional<ChallengeNews> ParseNews(std::string_view value) {
  LineFields fields(value);
  ChallengeNews n;
  std::optional<int64_t> time = fields.Number(0, INT64_MAX / 2);
  std::optional<int64_t> ending = fields.Number(0, kReplayedNews + 2);
  // 32767 is the most an int16_t holds, so the casts of the runs below cannot change a value.
  std::optional<int64_t> own = fields.Number(0, 32767);
  std::optional<int64_t> their = fields.Number(0, 32767);
  std::optional<interbbs::FtnAddress> board = interbbs::ParseFtnAddress(fields.Word());
  if (!time || !ending || !own || !their || !board) return std::nullopt;
  // With the upper bound of 12 above, this leaves 0 to 2 and 10 to 12 as the only endings taken.
  if (*ending > 2 && *ending < kReplayedNews) return std::nullopt;
  std::string_view names = fields.Rest();
  const size_t first = names.find(kNamesApart);
  // When there is no first tab, npos is passed on as it is: npos + 1 would wrap to 0 and search
  // again from the start.
  const size_t second = first == std::string_view::npos ? first : names.find(kNamesApart, first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  n.owner = std::string(names.substr(0, first));
  n.challenger = std::string(names.substr(first + 1, second - first - 1));
  // All after the second tab is the board's name, so a third tab lands in it and SoundName refuses
  // the line.
  n.boardName = std::string(names.substr(second + 1));
  if (!SoundName(n.owner, kOwnerNameLength) || !SoundName(n.challenger, kOwnerNameLength) ||
      !SoundName(n.boardName, interbbs::kMaxBoardName)) {
    return std::nullopt;
  }
  n.time = *time;
  n.replayed = *ending >= kReplayedNews;
  // The remainder takes the replay mark off again: 11 becomes ending 1, and 1 stays 1.
  n.ending = static_cast<Ending>(*ending % kReplayedNews);
  n.ownRuns = static_cast<int16_t>(*own);
  n.theirRuns = static_cast<int16_t>(*their);
  n.board = *board;
  return n;
}

std::string TallyLine(std::string_view key, const ChallengeCount& c) {
  return std::string(key) + ": " + std::to_string(c.count) + ' ' + c.who + '\n';
}

// Reads both the "challenged" and the "count" lines. Their names are an address, a space and an
// owner, hence the 24 bytes beyond the owner's length.
std::optional<ChallengeCount> ParseTally(std::string_view value) {
  LineFields fields(value);
  std::optional<int64_t> count = fields.Number(0, kMaxResultId);
  if (!count || !SoundName(fields.Rest(), kOwnerNameLength + 24)) return std::nullopt;
  return ChallengeCount{std::string(fields.Rest()), *count};
}

// Reads a section: "KEYS: N", then N lines of KEY.
template <class T, class Parse>
void TakeSection(interbbs::LineReader& lines, std::string_view counted, std::string_view key,
                 std::vector<T>& into, Parse parse) {
  std::optional<int64_t> count = lines.TakeNumber(counted, 0, kMostLines);
  for (int64_t k = 0; count && k < *count; ++k) {
    std::optional<std::string_view> value = lines.Take(key);
    // A missing line only ends the section here. DecodeBook does not check after each section but
    // asks AtEnd once, when all have been read.
    if (!value) return;
    std::optional<T> item = parse(*value);
    if (!item) return lines.Refuse("a faulty '" + std::string(key) + "' line");
    into.push_back(std::move(*item));
  }
}

}  // namespace

// A club without an entry gets a record of 0 and 0 under the name asked for; the book itself is
// not changed, as only Count adds clubs.
ClubChallenges ChallengeBook::RecordOf(std::string_view owner) const {
  for (const ClubChallenges& c : clubs) {
    if (c.owner == owner) return c;
  }
  return {std::string(owner), 0, 0};
}

// The sections must keep this order, as DecodeBook takes them one after another, each with its
// number of lines in front.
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
  // The two sections are written together even when one of them is empty, since DecodeBook expects
  // "counted" once it has seen "against". With both empty they are left out, and the book ends at
  // its last id.
  if (!book.against.empty() || !book.counted.empty()) {
    text += "against: " + std::to_string(book.against.size()) + '\n';
    for (const ChallengeCount& c : book.against) text += TallyLine("challenged", c);
    text += "counted: " + std::to_string(book.counted.size()) + '\n';
    for (const ChallengeCount& c : book.counted) text += TallyLine("count", c);
  }
  return interbbs::WithCrc(std::move(text));
}

// Fills a book of its own and hands it over only when the whole text has been read to its end.
// Otherwise `book` stays empty and `refusal` says why, so no caller gets half a book.
BookRead DecodeBook(std::string_view text) {
  BookRead read;
  if (text.size() > kMaxBookBytes) {
    read.refusal = "more than " + std::to_string(kMaxBookBytes) + " bytes";
    return read;
  }
  interbbs::LineReader lines(text);
  ChallengeBook book;
  const bool firstForm = interbbs::OpensWithLine(text, kFirstBookFormat);
  lines.TakeFixed(firstForm ? kFirstBookFormat : kBookFormat);
  TakeSection(lines, "clubs", "club", book.clubs, ParseClub);
  TakeSection(lines, "results", "result", book.taken,
              [&](std::string_view v) { return ParseTaken(v, firstForm); });
  TakeSection(lines, "notes", "note", book.news, ParseNews);
  TakeSection(lines, "callers", "caller", book.callers,
              [](std::string_view v) { return ParseDayCount(v, kOwnerNameLength); });
  TakeSection(lines, "targets", "target", book.targets, [](std::string_view v) {
    return ParseDayCount(v, kOwnerNameLength + 24);
  });
  if (std::optional<int64_t> id = lines.TakeNumber("last id", 0, kMaxResultId)) book.lastId = *id;
  // Books of the door before challenge counts end here.
  if (lines.ok() && lines.PeekKey("against")) {
    TakeSection(lines, "against", "challenged", book.against, ParseTally);
    TakeSection(lines, "counted", "count", book.counted, ParseTally);
  }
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
  // A missing file is an empty book, as before the first challenge. The link itself is looked at,
  // not its target: a link that leads nowhere would otherwise count as missing, and the door would
  // go on with an empty book.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) return {};
  interbbs::RefuseLink(file);
  std::optional<std::string> text = interbbs::ReadFileWhole(file, kMaxBookBytes);
  if (!text) throw std::runtime_error(file.string() + ": cannot be read");
  BookRead read = DecodeBook(*text);
  // A damaged book throws instead of reading as empty. An empty one would be written over the file
  // at the next change, and all records, counts and known results would be lost.
  if (!read.book) throw std::runtime_error(file.string() + ": " + read.refusal);
  return std::move(*read.book);
}

namespace {

// Whole days since 1970 in UTC, the midnight of which is the day times kDay.
int64_t DayOf(int64_t time) { return time / kDay; }

// The answer to a held result now taken or dropped, made ready for the
// next send; what went wrong, for the log line, when it could not be.
std::string AnswerNote(const std::filesystem::path& gameDir, const ChallengeResult& result,
                       ChallengeAnswer::Kind kind, const std::string& reason) {
  // A failure here becomes words in the log line, because TakeHeldResults is in the middle of its
  // pass: an exception would end it before the results already counted reach the file.
  try {
    QueueAnswer(gameDir, result, kind, reason);
    return {};
  } catch (const std::runtime_error& error) {
    return std::string(" (no answer: ") + error.what() + ")";
  }
}

// Why the result can never be taken by this board at `now`, or "".
std::string Unfit(const interbbs::InterBbsConfig& config, const ChallengeResult& result,
                  int64_t now) {
  // Needs only the settings and the result itself, so TakeResult runs it before it takes the lock.
  // Faults of form come first, and the later tests work on a result that has passed them.
  if (std::string fault = ResultFault(result); !fault.empty()) return fault;
  if (!config.challenges.open) return "this board's clubs take no challenges";
  if (result.defender.board != config.address) {
    return "the club is of " + result.defender.board.Text() + ", not of this board";
  }
  // This age limit goes with ForgetOld: a game older than the taken list reaches back could come
  // again unrecognised and count twice. A game exactly kRememberDays old passes here and is still
  // remembered there.
  if (result.time < now - kRememberDays * kDay) {
    return "a game older than " + std::to_string(kRememberDays) + " days";
  }
  if (result.time > now + kDay) return "a game timed more than a day ahead";
  return {};
}

// A taken result is forgotten once both its game and its taking are past
// the days a result is remembered: one timed ahead and taken at once is
// still known when it comes again, whichever of the two it is judged by.
void ForgetOld(ChallengeBook& book, int64_t now) {
  // Changes only the book in memory; the file loses the old entries when some later step writes
  // it. Doing this again at each reading costs nothing but the work.
  const int64_t before = now - kRememberDays * kDay;
  std::erase_if(book.taken,
                [&](const TakenResult& t) { return t.takenAt < before && t.time < before; });
}

bool TakenBefore(const ChallengeBook& book, const ChallengeResult& result) {
  return std::any_of(book.taken.begin(), book.taken.end(), [&](const TakenResult& t) {
    // The id alone does not name a result, since each board gives out its own; board and id
    // together do.
    return t.board == result.challenger.board && t.id == result.id;
  });
}

// Why the club has no room on `day` for another result from the board, or
// "" when it has.
std::string DayIsFull(const ChallengeBook& book, const interbbs::ChallengeLimits& limits,
                      const std::string& owner, const interbbs::FtnAddress& board, int64_t day) {
  // There is no counter to keep in step: both numbers are counted from the taken list. What
  // matters is the day an entry was counted on, not the day of its game, so a held result uses up
  // room on the day it was given.
  int32_t club = 0, fromBoard = 0;
  for (const TakenResult& t : book.taken) {
    if (t.owner != owner || t.day != day) continue;
    ++club;
    fromBoard += t.board == board;
  }
  const std::string date = interbbs::IsoDate(day * kDay);
  // The counts are those before the new result, so reaching the limit is enough to refuse. With 4
  // for a club and 2 for a board, a third result from one board finds the day full though the club
  // has had only 2.
  if (club >= limits.perClub) {
    return "the club of " + owner + " has had its " + std::to_string(limits.perClub) +
           " challenges of " + date;
  }
  if (fromBoard >= limits.perBoard) {
    return "the club of " + owner + " has had its " + std::to_string(limits.perBoard) +
           " challenges of " + date + " from " + board.Text();
  }
  return {};
}

// "1:234/5 Ann Other": whose count a result of the board against the
// owner's club carries.
std::string CountKey(const interbbs::FtnAddress& board, const std::string& owner) {
  return board.Text() + ' ' + owner;
}

int64_t LastCount(const ChallengeBook& book, const std::string& key) {
  for (const ChallengeCount& c : book.counted) {
    if (c.who == key) return c.count;
  }
  // No count yet reads as 0, which makes 1 the first count that follows without a gap.
  // StartChallenge numbers from 1 as well.
  return 0;
}

// Why a result's count cannot be taken now: used before (refused), or
// after a gap (held while the gap is younger than kGapDays); "" when it
// is the next.
struct CountFault {
  bool refuse = false;
  std::string why;
};
CountFault CountUnfit(const ChallengeBook& book, const ChallengeResult& result,
                      const std::string& ownerName, int64_t now) {
  // A result without a record carries no count, so there is nothing to compare.
  if (!result.record) return {};
  const int64_t last = LastCount(book, CountKey(result.challenger.board, ownerName));
  const int64_t count = result.record->count;
  // With 5 as the last count, 5 and below are refused, 6 passes, and 8 is held until 6 and 7 have
  // come or its game is kGapDays old. Once 8 is taken, a late 6 or 7 is refused as used.
  if (count <= last) {
    return {true, "the count " + std::to_string(count) + " of " + result.challenger.board.Text() +
                      " against this club was used before"};
  }
  if (count > last + 1 && result.time > now - kGapDays * kDay) {
    return {false, "the count " + std::to_string(count) + " comes before " +
                       std::to_string(last + 1) + " of " + result.challenger.board.Text()};
  }
  return {};
}

// The result in the club's record, the taken list and the owner's news.
void Count(ChallengeBook& book, const interbbs::InterBbsConfig& config,
           const ChallengeResult& result, const std::string& ownerName, int64_t now,
           int64_t day) {
  // Works on the book in memory only, so the caller must write it. Whether the result may be
  // counted at all has to be settled before, as nothing is tested here.
  const bool won = DefenderWon(result);
  auto club = std::find_if(book.clubs.begin(), book.clubs.end(),
                           [&](const ClubChallenges& c) { return c.owner == ownerName; });
  if (club == book.clubs.end()) {
    book.clubs.push_back({ownerName, 0, 0});
    // push_back may move the whole list, which makes the old iterator useless; it is taken anew
    // from the end.
    club = book.clubs.end() - 1;
  }
  // Entered before the return for rescheduled games below, so such a game also uses up its day's
  // room and is known when it comes again, though it brings neither a win, a loss nor news.
  book.taken.push_back({result.challenger.board, result.id, now, ownerName, result.time, day});
  if (result.record) {
    const std::string key = CountKey(result.challenger.board, ownerName);
    auto tally = std::find_if(book.counted.begin(), book.counted.end(),
                              [&](const ChallengeCount& c) { return c.who == key; });
    if (tally == book.counted.end()) {
      book.counted.push_back({key, 0});
      tally = book.counted.end() - 1;
    }
    tally->count = std::max(tally->count, result.record->count);
  }
  // A rescheduled game counts for neither club.
  if (result.ending == Ending::kRescheduled) return;
  records::AddWhole(won ? club->won : club->lost, 1);
  // The board as this board's league knows it, not as the result says.
  const interbbs::Peer* peer = config.FindPeer(result.challenger.board);
  const std::string boardName =
      peer && !peer->board.empty() ? peer->board : result.challengerBoardName;
  book.news.push_back({ownerName, result.time, result.ending, result.defender.runs,
                       result.challenger.runs, result.challenger.board, boardName,
                       result.challenger.owner, result.record.has_value()});
  // The oldest news of the owner gives way to the newest.
  const auto ownNews = std::count_if(book.news.begin(), book.news.end(),
                                     [&](const ChallengeNews& n) { return n.owner == ownerName; });
  // One entry is added at a time, so removing one is enough. New entries go to the end, which
  // makes the first one found the owner's longest kept.
  if (static_cast<size_t>(ownNews) > kMostNewsPerOwner) {
    book.news.erase(std::find_if(book.news.begin(), book.news.end(),
                                 [&](const ChallengeNews& n) { return n.owner == ownerName; }));
  }
}

// The dash closes the address. Without it the files of node 5 would also match those of node 56
// when TakeResult counts what a board has waiting.
std::string HeldPrefix(const interbbs::FtnAddress& board) {
  return interbbs::DottedAddress(board) + "-";
}

// The name is built from the same pair TakenBefore compares, so a file of this name means the
// result is held already. TakeHeldResults builds the same name when it removes files; change both
// together.
std::filesystem::path HeldFile(const std::filesystem::path& gameDir,
                               const ChallengeResult& result) {
  return gameDir / kHeldFolder /
         (HeldPrefix(result.challenger.board) + std::to_string(result.id) + ".RES");
}

// The held results' files, plain files only.
std::vector<std::filesystem::path> HeldFiles(const std::filesystem::path& gameDir) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (std::filesystem::directory_iterator it(gameDir / kHeldFolder, error), end;
       !error && it != end; it.increment(error)) {
    // is_regular_file follows a link to its target, so links need the second test. A missing
    // folder sets `error` at once and gives an empty list.
    if (it->path().filename().string().ends_with(".RES") && it->is_regular_file(error) &&
        !it->is_symlink(error)) {
      files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

// Goes from the cheap tests to the costly ones, then takes, holds or refuses. Only a taken result
// changes CHALLENG.DAT; a held one becomes a file in the held folder and uses no room until
// TakeHeldResults counts it.
Taking TakeResult(const std::filesystem::path& gameDir, const interbbs::InterBbsConfig& config,
                  const ChallengeResult& result, int64_t now) {
  auto refuse = [](std::string reason) { return Taking{Taking::kRefused, std::move(reason)}; };
  if (std::string why = Unfit(config, result, now); !why.empty()) return refuse(why);
  std::optional<club::FoundCaller> owner = club::FindCaller(gameDir, result.defender.owner);
  if (!owner) return refuse("no club of this board has the owner " + result.defender.owner);
  // The name comes from the caller's record found on this board, not from the result, so that the
  // club's entries in the book are all under one spelling.
  const std::string ownerName(owner->user.userName.Trimmed());

  BookLock lock(gameDir);
  ChallengeBook book = ReadChallengeBook(gameDir);
  ForgetOld(book, now);
  // Must come before the count is tested: a repeat carries a count that is used by now, and would
  // be refused instead of being known as a duplicate.
  if (TakenBefore(book, result)) return {Taking::kDuplicate, "taken before"};
  const std::filesystem::path held = HeldFile(gameDir, result);
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(held, error))) {
    return {Taking::kDuplicate, "held before"};
  }
  if (std::string why = RecordRefusal(gameDir, config, result); !why.empty()) return refuse(why);
  const CountFault counted = CountUnfit(book, result, ownerName, now);
  if (counted.refuse) return refuse(counted.why);
  const int64_t day = DayOf(result.time);
  // A gap in the counts goes before the day's limit; either one leaves a reason in `full`, and an
  // empty one means the result can be counted now.
  const std::string full =
      !counted.why.empty()
          ? counted.why
          : DayIsFull(book, config.challenges, ownerName, result.challenger.board, day);
  if (full.empty()) {
    Count(book, config, result, ownerName, now, day);
    WriteBook(gameDir, book);
    return {Taking::kTaken, {}};
  }
  const std::string prefix = HeldPrefix(result.challenger.board);
  size_t heldOfBoard = 0;
  for (const std::filesystem::path& file : HeldFiles(gameDir)) {
    heldOfBoard += file.filename().string().starts_with(prefix);
  }
  // Bounds the files one board can leave in the folder. Past it the result is refused for good,
  // with both the first reason and this one.
  if (heldOfBoard >= kMostHeldPerBoard) {
    return refuse(full + ", and " + std::to_string(heldOfBoard) + " results of " +
                  result.challenger.board.Text() + " are held already");
  }
  const std::filesystem::path folder = gameDir / kHeldFolder;
  std::filesystem::create_directory(folder, error);
  // The outcome of create_directory is not looked at, since the folder mostly exists; this test
  // decides instead. A link is turned down because is_directory would follow it.
  if (std::filesystem::is_symlink(folder, error) || !std::filesystem::is_directory(folder, error)) {
    throw std::runtime_error(folder.string() + ": cannot be used for the held results");
  }
  interbbs::WriteFileWhole(held, EncodeResult(result));
  return {Taking::kHeld, full + ": held until a day has room"};
}

// Tries the waiting results again and returns a log line for each one taken or dropped. Those that
// still have to wait keep their file and get no line.
std::vector<std::string> TakeHeldResults(const std::filesystem::path& gameDir,
                                         const interbbs::InterBbsConfig& config, int64_t now) {
  std::vector<std::string> notes;
  const std::vector<std::filesystem::path> files = HeldFiles(gameDir);
  if (files.empty()) return notes;
  BookLock lock(gameDir);
  ChallengeBook book = ReadChallengeBook(gameDir);
  ForgetOld(book, now);
  // Oldest game first: one file read at a time for its time alone.
  std::vector<std::pair<int64_t, std::filesystem::path>> order;
  for (const std::filesystem::path& file : files) {
    std::optional<std::string> text = interbbs::ReadFileWhole(file, kMaxResultBytes);
    ResultRead read = text ? DecodeResult(*text) : ResultRead{};
    // A file that gives no result sorts first, with time 0, and is dropped in the loop below.
    // Order matters for the counts: taking count 6 first lets count 7 through in the same pass.
    order.emplace_back(read.result ? read.result->time : 0, file);
  }
  std::sort(order.begin(), order.end());
  bool changed = false;
  const int64_t today = DayOf(now);
  for (const auto& [time, file] : order) {
    // Read a second time because only time and path were kept, so that one result at most is in
    // memory, however many wait.
    std::optional<std::string> text = interbbs::ReadFileWhole(file, kMaxResultBytes);
    ResultRead read = text ? DecodeResult(*text) : ResultRead{};
    const std::string shown = door::ShownName(file.filename().string(), door::ShownOn::kLogText);
    std::string why = read.result ? Unfit(config, *read.result, now) : "no result";
    std::optional<club::FoundCaller> owner;
    if (why.empty()) {
      owner = club::FindCaller(gameDir, read.result->defender.owner);
      if (!owner) why = "no club of this board has the owner " + read.result->defender.owner;
    }
    if (why.empty() && TakenBefore(book, *read.result)) why = "taken before";
    if (why.empty()) why = RecordRefusal(gameDir, config, *read.result);
    if (why.empty()) {
      const CountFault counted =
          CountUnfit(book, *read.result, std::string(owner->user.userName.Trimmed()), now);
      if (counted.refuse) why = counted.why;
      // Goes on with the next file and leaves this one in place. CountUnfit lets it through at a
      // later pass, when the missing counts have come or the game has reached kGapDays.
      if (!counted.refuse && !counted.why.empty()) continue;  // the gap may still fill
    }
    std::error_code error;
    if (!why.empty()) {
      std::filesystem::remove(file, error);
      // No answer goes out when the file held no result, as there is nobody to address, or when
      // the result was taken before. The latter is known by its words, which must stay the same as
      // where `why` is set above.
      notes.push_back("dropped the held result " + shown + ": " +
                      door::ShownName(why, door::ShownOn::kLogText) +
                      (read.result && why != "taken before"
                           ? AnswerNote(gameDir, *read.result, ChallengeAnswer::kRefused, why)
                           : ""));
      continue;
    }
    const ChallengeResult& r = *read.result;
    const std::string ownerName(owner->user.userName.Trimmed());
    // The game's own day is tried first, then today. A game of day 20811 that found its day full
    // is counted on 20812 if the pass runs then and that day has room.
    for (int64_t day : {DayOf(r.time), today}) {
      // The first test keeps a game timed ahead from being counted on a day before its own. If
      // neither day has room the file stays, until Unfit finds the game too old.
      if (day < DayOf(r.time) ||
          !DayIsFull(book, config.challenges, ownerName, r.challenger.board, day).empty()) {
        continue;
      }
      Count(book, config, r, ownerName, now, day);
      changed = true;
      notes.push_back("took the held result " + std::to_string(r.id) + " of " +
                      r.challenger.board.Text() + " against " +
                      door::ShownName(ownerName, door::ShownOn::kLogText) + ", counted on " +
                      interbbs::IsoDate(day * kDay) +
                      AnswerNote(gameDir, r, ChallengeAnswer::kTaken, ""));
      // Without this the same result would be counted again on the second day.
      break;
    }
  }
  if (changed) WriteBook(gameDir, book);
  // Only after the book holds them are the taken ones' files removed.
  for (const TakenResult& t : book.taken) {
    // Goes through the whole taken list, not just this pass, so files left from a pass that ended
    // early go too. An entry without a file is no error to remove().
    std::error_code error;
    std::filesystem::remove(gameDir / kHeldFolder /
                                (HeldPrefix(t.board) + std::to_string(t.id) + ".RES"),
                            error);
  }
  return notes;
}

// Only reads, so it takes no lock, and the news stays in the book until ForgetNews is given this
// list.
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
  // Whole entries are compared, so news that came in after the owner's list was read is not in
  // `read` and stays for his next call.
  std::erase_if(book.news, [&](const ChallengeNews& n) {
    return std::find(read.begin(), read.end(), n) != read.end();
  });
  WriteBook(gameDir, book);
}

// All limits are tested before anything is counted, so a refusal leaves the file as it was. The
// lock is held throughout, or two nodes could both take the last challenge of the day.
ChallengeStart StartChallenge(const std::filesystem::path& gameDir,
                              const interbbs::ChallengeLimits& limits, std::string_view caller,
                              const ClubRoster& target, int64_t now,
                              const DefenderLimits* theirs, const std::string& boardName) {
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
  // What one board may send against one club a day.
  const int32_t perTarget = std::min(limits.perClub, limits.perBoard);
  if (CountOn(book.targets, today, club) >= perTarget) {
    return {"That club has had its " + std::to_string(perTarget) + " challenges of the day.", 0};
  }
  // Without limits from the other board, only this board's own are applied.
  if (theirs) {
    std::string why = DefenderRefuses(*theirs, boardName, target.owner,
                                      CountOn(book.targets, today, club), now);
    if (!why.empty()) return {std::move(why), 0};
  }
  CountUp(book.callers, today, who);
  CountUp(book.targets, today, club);
  // Ids always climb: at second 1798091002 the first is 1798091002000, the next in the same second
  // ends in 001, and after a clock set back the last id plus one is used.
  book.lastId = std::min(kMaxResultId, std::max(book.lastId + 1, now * 1000));
  auto tally = std::find_if(book.against.begin(), book.against.end(),
                            [&](const ChallengeCount& c) { return c.who == club; });
  if (tally == book.against.end()) {
    book.against.push_back({club, 0});
    tally = book.against.end() - 1;
  }
  // Unlike the count in `targets` this one is not dropped with the day but runs on, as CountUnfit
  // looks for counts that follow one another.
  ++tally->count;
  // Written before the id is returned, so the challenge counts from its start, whether or not the
  // game is played to its end.
  WriteBook(gameDir, book);
  return {{}, book.lastId, tally->count};
}

}  // namespace challenge

// Answers to results: their text, the ones waiting to go, and the ones
// kept for this board's callers.
#include "challenge/challenge_answer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "challenge/line_fields.h"
#include "challenge/result_mail.h"
#include "door/door.h"
#include "door/regular_file.h"
#include "interbbs/durable_file.h"
#include "interbbs/interbbs_config.h"
#include "interbbs/league_mail.h"

namespace challenge {

namespace {

// Carries answers both ways through the game directory. Outgoing ones are single files:
// QueueAnswer writes one, WaitingAnswers turns the files into parcels, and Answered removes the
// file belonging to a parcel. Incoming ones share one file: KeepAnswer adds to it, and
// ShowChallengeAnswers shows a caller's own and then has ForgetAnswers drop them. Both sides use
// the same "key: value" lines in a fixed order, written by EncodeAnswer and read by DecodeBody.
// Changes to the shared file are made under AnswerLock.
constexpr std::string_view kAnswerFormat = "ballgame answer 1";
constexpr std::string_view kStoreFormat = "ballgame answers 1";
constexpr const char* kAnswerLockFile = "CHALLANS.LCK";
constexpr size_t kMaxAnswerBytes = 1024;
// Each answer gets its full size, with 128 bytes more for the "from" and "board" lines that
// WriteKept puts before it.
constexpr size_t kMaxStoreBytes = kMostAnswers * (kMaxAnswerBytes + 128);
constexpr int kFirstRow = 6;
constexpr size_t kRows = 15;

// The words have to be the ones DecodeBody compares with. A kind added to the enum would come out
// as "refused" until it is named here.
const char* KindWord(ChallengeAnswer::Kind kind) {
  return kind == ChallengeAnswer::kTaken  ? "taken"
         : kind == ChallengeAnswer::kHeld ? "held"
                                          : "refused";
}

// Takes the value of the line at `at` if it has this key, and moves `at` past the newline:
// "result: 12\n" from 0 gives "12" and leaves `at` at 11. On another key, or a last line without
// its newline, `at` stays put. The value is a view into `text`, which has to outlive it.
std::optional<std::string_view> TakeLine(std::string_view text, size_t& at, std::string_view key) {
  const size_t end = text.find('\n', at);
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view line = text.substr(at, end - at);
  if (!line.starts_with(key) || !line.substr(key.size()).starts_with(": ")) return std::nullopt;
  at = end + 1;
  return line.substr(key.size() + 2);
}

bool SoundName(std::string_view name) {
  return !name.empty() && name.size() <= kOwnerNameLength && interbbs::PrintableName(name);
}

// The answer's lines after its first, from `at` of `text`.
std::optional<ChallengeAnswer> DecodeBody(std::string_view text, size_t& at, std::string& refusal) {
  ChallengeAnswer a;
  std::optional<std::string_view> id = TakeLine(text, at, "result");
  std::optional<int64_t> number = id ? CanonicalNumber(*id, 0, kMaxResultId) : std::nullopt;
  // The comma sets the refusal and returns an empty optional in one statement; the refusals below
  // do the same.
  if (!number) return refusal = "no result line", std::nullopt;
  a.id = *number;
  std::optional<std::string_view> kind = TakeLine(text, at, "taking");
  // A missing line equals none of the three words, so it ends in the same refusal as an unknown
  // word.
  if (kind == "taken") {
    a.kind = ChallengeAnswer::kTaken;
  } else if (kind == "held") {
    a.kind = ChallengeAnswer::kHeld;
  } else if (kind == "refused") {
    a.kind = ChallengeAnswer::kRefused;
  } else {
    return refusal = "no taking line (taken, held or refused)", std::nullopt;
  }
  std::optional<std::string_view> challenger = TakeLine(text, at, "challenger");
  std::optional<std::string_view> defender = TakeLine(text, at, "defender");
  if (!challenger || !defender || !SoundName(*challenger) || !SoundName(*defender)) {
    return refusal = "no challenger and defender of 1 to 25 printable bytes", std::nullopt;
  }
  a.challenger = std::string(*challenger);
  a.defender = std::string(*defender);
  std::optional<std::string_view> reason = TakeLine(text, at, "reason");
  // The reason may be empty but its line may not be missing. EncodeAnswer writes the blank after
  // the colon even then, which TakeLine needs to recognise the line.
  if (!reason || reason->size() > kMaxReasonBytes ||
      (!reason->empty() && !interbbs::PrintableName(*reason))) {
    return refusal = "no reason line of at most 160 printable bytes", std::nullopt;
  }
  a.reason = std::string(*reason);
  return a;
}

// The reason as an answer carries it: printable, cut to its longest.
std::string SendableReason(std::string_view reason) {
  // Cut before the blanks are trimmed, since the cut itself can leave one at the end. Control
  // bytes become '?' earlier than the trimming, so "bad\n" is sent as "bad?" and no newline can
  // break the answer's lines.
  std::string text(reason.substr(0, kMaxReasonBytes));
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

// The challenger's board and the result's id make the name, so a later answer to the same result
// goes to the same file, and Answered can find it again from the parcel alone.
std::filesystem::path WaitingFile(const std::filesystem::path& gameDir,
                                  const interbbs::FtnAddress& board, int64_t id) {
  return gameDir / kResultOutbox / (interbbs::DottedAddress(board) + "-" + std::to_string(id) + ".ANS");
}

// Held for its scope around reading, changing and writing the kept answers. Without it two
// sessions could each write back a list that lacks the other's change.
class AnswerLock : public door::WrittenFileLock {
 public:
  explicit AnswerLock(const std::filesystem::path& gameDir)
      : door::WrittenFileLock((gameDir / kAnswerLockFile).string()) {}
};

// CHALLANS.DAT: none when it is missing; a damaged or oversized one reads
// as none (the answers are news, not records).
std::vector<ChallengeAnswer> ReadKept(const std::filesystem::path& gameDir) {
  std::vector<ChallengeAnswer> kept;
  std::optional<std::string> bytes;
  try {
    // Only an oversized file is taken as empty here; other read errors go on to the caller.
    bytes = interbbs::ReadFileWhole(gameDir / kAnswerFile, kMaxStoreBytes);
  } catch (const interbbs::FileTooLarge&) {
    return kept;
  }
  if (!bytes || !bytes->starts_with(std::string(kStoreFormat) + "\n")) return kept;
  size_t at = kStoreFormat.size() + 1;
  std::string refusal;
  // Reading stops at the first entry that does not parse and keeps those before it. The limit on
  // the count holds even if the file has more entries.
  while (at < bytes->size() && kept.size() < kMostAnswers) {
    std::optional<std::string_view> from = TakeLine(*bytes, at, "from");
    std::optional<interbbs::FtnAddress> board =
        from ? interbbs::ParseFtnAddress(*from) : std::nullopt;
    std::optional<std::string_view> name = TakeLine(*bytes, at, "board");
    if (!board || !name) break;
    // DecodeBody is called directly because the entries follow one another, while DecodeAnswer
    // insists that the text ends with the answer.
    std::optional<ChallengeAnswer> a = DecodeBody(*bytes, at, refusal);
    if (!a) break;
    a->from = *board;
    a->boardName = std::string(*name);
    kept.push_back(std::move(*a));
  }
  return kept;
}

void WriteKept(const std::filesystem::path& gameDir, const std::vector<ChallengeAnswer>& kept) {
  std::string text(kStoreFormat);
  text += "\n";
  for (const ChallengeAnswer& a : kept) {
    const std::string encoded = EncodeAnswer(a);
    text += "from: " + a.from.Text() + "\nboard: " + a.boardName + "\n";
    // Drops the answer's own first line, 17 bytes and a newline, so that the entry goes on with
    // "result: " as ReadKept expects.
    text += encoded.substr(kAnswerFormat.size() + 1);
  }
  interbbs::WriteFileWhole(gameDir / kAnswerFile, text);
}

}  // namespace

// The lines stand in the order DecodeBody takes them. `from` and `boardName` are not part of the
// text; WriteKept stores them on lines of their own.
std::string EncodeAnswer(const ChallengeAnswer& a) {
  return std::string(kAnswerFormat) + "\nresult: " + std::to_string(a.id) + "\ntaking: " +
         KindWord(a.kind) + "\nchallenger: " + a.challenger + "\ndefender: " + a.defender +
         "\nreason: " + a.reason + "\n";
}

AnswerRead DecodeAnswer(std::string_view text) {
  AnswerRead read;
  // The newline belongs to the comparison, so a first line that merely begins with the format's
  // name does not pass.
  if (text.size() > kMaxAnswerBytes || !text.starts_with(std::string(kAnswerFormat) + "\n")) {
    read.refusal = "no answer's first line";
    return read;
  }
  size_t at = kAnswerFormat.size() + 1;
  read.answer = DecodeBody(text, at, read.refusal);
  // DecodeBody stops after the reason without looking further, so leftover text is caught here and
  // the answer already decoded is taken back.
  if (read.answer && at != text.size()) {
    read.answer.reset();
    read.refusal = "lines after the answer's reason";
  }
  return read;
}

void QueueAnswer(const std::filesystem::path& gameDir, const ChallengeResult& result,
                 ChallengeAnswer::Kind kind, std::string_view reason) {
  const std::filesystem::path folder = gameDir / kResultOutbox;
  std::error_code error;
  std::filesystem::create_directory(folder, error);
  // The result of create_directory is not consulted, as the folder may well exist already; this
  // test decides. The link is asked about separately because is_directory follows links.
  if (std::filesystem::is_symlink(folder, error) || !std::filesystem::is_directory(folder, error)) {
    throw std::runtime_error(folder.string() + ": cannot be used for the answers");
  }
  size_t waiting = 0;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    // The comparison adds 1 for an answer and 0 for other files in the folder.
    waiting += it->path().extension() == ".ANS";
  }
  if (waiting >= kMostAnswersWaiting) {
    throw std::runtime_error(std::to_string(waiting) + " answers wait in " + folder.string() +
                             " already: no answer made");
  }
  ChallengeAnswer a;
  a.kind = kind;
  a.id = result.id;
  a.challenger = result.challenger.owner;
  a.defender = result.defender.owner;
  a.reason = SendableReason(reason);
  // The "to" line stands ahead of the encoded answer, and WaitingAnswers takes it off again before
  // decoding.
  interbbs::WriteFileWhole(WaitingFile(gameDir, result.challenger.board, result.id),
                           "to: " + result.challenger.board.Text() + "\n" + EncodeAnswer(a));
}

std::vector<interbbs::Parcel> WaitingAnswers(const std::filesystem::path& gameDir) {
  std::vector<interbbs::Parcel> parcels;
  std::error_code error;
  // A missing folder sets `error`, so the loop does not run and nothing is waiting.
  for (std::filesystem::directory_iterator it(gameDir / kResultOutbox, error), end;
       !error && it != end; it.increment(error)) {
    if (it->path().extension() != ".ANS" || it->is_symlink()) continue;
    std::optional<std::string> bytes;
    try {
      // The 64 bytes beyond an answer's limit leave room for the "to" line.
      bytes = interbbs::ReadFileWhole(it->path(), kMaxAnswerBytes + 64);
    } catch (const interbbs::FileTooLarge&) {
      continue;
    }
    if (!bytes) continue;
    size_t at = 0;
    std::optional<std::string_view> to = TakeLine(*bytes, at, "to");
    std::optional<interbbs::FtnAddress> board = to ? interbbs::ParseFtnAddress(*to) : std::nullopt;
    AnswerRead read = DecodeAnswer(std::string_view(*bytes).substr(at));
    // A file that does not parse is passed over and stays in the folder; it does not hold up the
    // others.
    if (!board || !read.answer) continue;
    interbbs::Parcel p;
    p.kind = interbbs::ParcelKind::kAnswer;
    p.to = *board;
    // The result's id serves as the serial, from which Answered rebuilds the file's name.
    p.serial = read.answer->id;
    p.time = ::time(nullptr);
    // Encoded anew from what was decoded, so the "to" line does not travel with the answer.
    p.payload = EncodeAnswer(*read.answer);
    parcels.push_back(std::move(p));
  }
  return parcels;
}

void Answered(const std::filesystem::path& gameDir, const interbbs::Parcel& parcel) {
  if (!parcel.to) return;
  std::error_code error;
  // A failure to remove is ignored; a file that stays is offered again by the next WaitingAnswers.
  std::filesystem::remove(WaitingFile(gameDir, *parcel.to, parcel.serial), error);
}

std::string AnswerLine(const ChallengeAnswer& a) {
  const std::string game = " your game against " + a.defender;
  switch (a.kind) {
    case ChallengeAnswer::kTaken:
      return a.boardName + " took" + game + ".";
    case ChallengeAnswer::kHeld:
      return a.boardName + " held" + game + ": " + a.reason;
    case ChallengeAnswer::kRefused:
      break;
  }
  return a.boardName + " refused" + game + ": " + a.reason;
}

void KeepAnswer(const std::filesystem::path& gameDir, const ChallengeAnswer& answer) {
  AnswerLock lock(gameDir);
  std::vector<ChallengeAnswer> kept = ReadKept(gameDir);
  // A second answer to one result (held, then taken) stands for the first.
  std::erase_if(kept, [&](const ChallengeAnswer& a) {
    // Both have to match: the same id from another board is a different answer.
    return a.from == answer.from && a.id == answer.id;
  });
  // New answers go to the end, so the file runs from oldest to newest. The trimming below and the
  // choice of what to show rely on that order.
  kept.push_back(answer);
  // The oldest give way: a caller's past his share, then any past the file's.
  size_t his = 0;
  for (const ChallengeAnswer& a : kept) his += a.challenger == answer.challenger;
  // `his` counts the new answer too. Erasing starts at the front and stops once his share is met,
  // passing over other callers' answers; erase returns the next element, so the iterator moves on
  // only in the other branch.
  for (auto it = kept.begin(); his > kMostAnswersPerCaller && it != kept.end();) {
    if (it->challenger == answer.challenger) {
      it = kept.erase(it);
      --his;
    } else {
      ++it;
    }
  }
  if (kept.size() > kMostAnswers) kept.erase(kept.begin(), kept.end() - kMostAnswers);
  WriteKept(gameDir, kept);
}

std::vector<ChallengeAnswer> AnswersFor(const std::filesystem::path& gameDir,
                                        std::string_view caller) {
  // As the result named him.
  const std::string name = SendableName(caller, kOwnerNameLength);
  // Read without the lock, since nothing is written back from this list.
  std::vector<ChallengeAnswer> his = ReadKept(gameDir);
  std::erase_if(his, [&](const ChallengeAnswer& a) { return a.challenger != name; });
  return his;
}

void ForgetAnswers(const std::filesystem::path& gameDir, const std::vector<ChallengeAnswer>& read) {
  if (read.empty()) return;
  AnswerLock lock(gameDir);
  // The file is read again under the lock instead of reusing the caller's list, so answers that
  // came in while he was reading are not lost. Matching by value is needed because positions may
  // have shifted meanwhile.
  std::vector<ChallengeAnswer> kept = ReadKept(gameDir);
  std::erase_if(kept, [&](const ChallengeAnswer& a) {
    return std::find(read.begin(), read.end(), a) != read.end();
  });
  WriteKept(gameDir, kept);
}

void ShowChallengeAnswers(door::Door& door, const std::filesystem::path& gameDir,
                          std::string_view caller) {
  std::vector<ChallengeAnswer> answers;
  try {
    answers = AnswersFor(gameDir, caller);
  } catch (const std::runtime_error& error) {
    // An unreadable file costs the caller this screen only: it is logged and he goes on.
    door.Log().Write(std::string("challenge answers: ") + error.what());
    return;
  }
  if (answers.empty()) return;
  door.DoorPrint("\x1b[0m");
  door.DoorClearScreen();
  door.DoorLocate(2, 1);
  door.DoorPrint("\x1b[1m\x1b[34m" + door.CenterText("Your Challenges"));
  door.DoorLocate(4, 1);
  door.DoorPrint("\x1b[0m\x1b[36m" + door.CenterText("The other boards answered your games:"));
  // Two rows an answer, the newest when there are more than fit.
  const size_t shown = kRows / 2;
  // Fifteen rows hold seven answers, on rows 6 to 19. With nine answers `first` is 2, and the last
  // seven are shown.
  const size_t first = answers.size() > shown ? answers.size() - shown : 0;
  door.DoorPrint("\x1b[0m\x1b[1m\x1b[37m");
  int row = kFirstRow;
  for (size_t k = first; k < answers.size(); ++k) {
    std::string line = AnswerLine(answers[k]);
    size_t cut = line.size();
    if (cut > 76) {
      // Looks for the last blank at or before position 76, so the first row holds at most 76
      // characters, columns 3 to 78. With no blank from position 40 on, the line is cut hard at 76
      // rather than left very short.
      cut = line.rfind(' ', 76);
      if (cut == std::string::npos || cut < 40) cut = 76;
    }
    door.DoorLocate(row++, 3);
    door.DoorPrint(door.Shown(line.substr(0, cut)));
    if (cut < line.size()) {
      door.DoorLocate(row, 5);
      // The blank at a word break is skipped, while a hard cut keeps its next character.
      // Seventy-four characters from column 5 end at column 78 as well.
      door.DoorPrint(door.Shown(line.substr(line[cut] == ' ' ? cut + 1 : cut, 74)));
    }
    // Moves on past the second row even when it stayed empty, which keeps each answer at two rows.
    ++row;
  }
  door.DoorPrint("\x1b[0m\x1b[1m\x1b[33m");
  door.DoorLocate(22, 4);
  door.DoorPrint("Press a key for the main menu");
  door.DoorPrint("\x1b[0m");
  // The answers leave the file only after this key, once they have been on the screen.
  door.DoorGetKey();
  try {
    ForgetAnswers(gameDir, answers);
  } catch (const std::runtime_error& error) {
    door.Log().Write(std::string("challenge answers: ") + error.what());
  }
}

}  // namespace challenge

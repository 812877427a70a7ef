// Rosters and results as parcels of the league mail, and the rosters kept
// for the challenge screen.
#include "challenge/challenge_mail.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <stdexcept>

#include "challenge/challenge_answer.h"
#include "challenge/challenge_book.h"
#include "challenge/defender_limits.h"
#include "challenge/line_fields.h"
#include "challenge/challenge_seed.h"
#include "challenge/roster_pack.h"
#include "challenge/roster_parts.h"
#include "club/club_files.h"
#include "door/regular_file.h"
#include "door/shown_name.h"
#include "interbbs/durable_file.h"
#include "interbbs/league_mail.h"
#include "interbbs/node_list.h"
#include "interbbs/world_standings.h"
#include "records/crc32.h"
#include "records/record_file.h"
#include "records/record_types.h"

namespace challenge {

namespace {

// First line of a store file. After it come the board line, the serial line, a seed line when
// there is a seed, then the entries one after another. ReadStoreHead compares it byte for byte, so
// a file that begins otherwise reads as no store.
constexpr std::string_view kStoreFirstLine = "ballgame rosters 1";
// Upper bound of the four counts on a club line. It lies under 2,147,483,647, so a count that
// passed the check fits the int32_t fields of an entry.
constexpr int32_t kMostGames = 1'000'000'000;

std::filesystem::path StoreFile(const std::filesystem::path& gameDir,
                                const interbbs::FtnAddress& board) {
  return gameDir / kRosterFolder / (interbbs::DottedAddress(board) + ".RST");
}

// The text has a fixed width of eight digits, with leading zeros, because Outgoing cuts a line of
// the sent list at column 8. The ninth byte of the buffer is for the closing zero.
std::string Hex(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
  return text;
}

// The head must keep the exact wording and order that ReadStoreHead expects. The seed line is left
// out when there is no seed, and the reader then finds the first entry right after the serial.
std::string EncodeStore(const StoredRosters& s) {
  std::string text(kStoreFirstLine);
  text += "\nboard: " + s.board.Text() + "\nserial: " + std::to_string(s.serial) + "\n";
  if (!s.seed.empty()) text += "seed: " + s.seed + "\n";
  for (const RosterEntry& e : s.entries) text += EncodeRosterEntry(e);
  return text;
}

// The serial in the first lines of a store file of `board`, and where its
// entries begin; nothing when the lines are not the store's.
struct StoreHead {
  int64_t serial;
  // Offset in the bytes given to ReadStoreHead, just past the last head line.
  size_t entriesAt;
  // Empty when the file has no seed line.
  std::string seed;
};
std::optional<StoreHead> ReadStoreHead(std::string_view bytes, const interbbs::FtnAddress& board) {
  // The board's address is part of the text compared, so a store file lying under another board's
  // name is not taken for that board's.
  const std::string head = std::string(kStoreFirstLine) + "\nboard: " + board.Text() + "\nserial: ";
  if (!bytes.starts_with(head)) return std::nullopt;
  const size_t end = bytes.find('\n', head.size());
  if (end == std::string_view::npos) return std::nullopt;
  // The serial must be in the one canonical spelling and no greater than 9007199254740991. Other
  // text on the line makes the head unreadable.
  std::optional<int64_t> serial =
      CanonicalNumber(bytes.substr(head.size(), end - head.size()), 0, (int64_t{1} << 53) - 1);
  if (!serial) return std::nullopt;
  StoreHead read{*serial, end + 1, {}};
  if (bytes.substr(read.entriesAt).starts_with("seed: ")) {
    const size_t seedEnd = bytes.find('\n', read.entriesAt);
    if (seedEnd == std::string_view::npos) return std::nullopt;
    // The label is 6 characters long. With the line starting at 60 and its newline at 76, the
    // value is the 10 characters from 66 on (76 - 60 - 6).
    read.seed = std::string(bytes.substr(read.entriesAt + 6, seedEnd - read.entriesAt - 6));
    if (!IsSeedValue(read.seed)) return std::nullopt;
    read.entriesAt = seedEnd + 1;
  }
  return read;
}

// Keeps the most winning kMostRosters.
void Bound(std::vector<RosterEntry>& entries) {
  // A list within the limit keeps the order it came in. Past the limit it is sorted by wins, and
  // among equal wins the earlier entry stays ahead, so the cut falls the same way for the same
  // input.
  if (entries.size() <= kMostRosters) return;
  std::stable_sort(entries.begin(), entries.end(),
                   [](const RosterEntry& a, const RosterEntry& b) { return a.wins > b.wins; });
  entries.resize(kMostRosters);
}

}  // namespace

// Gives a line such as "club: 12 5 3 1" (wins, losses, challenges won, challenges lost) and then
// the roster's text. Outgoing takes its CRC over this whole text, so a change in the counts alone
// is enough to send the club again.
std::string EncodeRosterEntry(const RosterEntry& e) {
  return "club: " + std::to_string(e.wins) + " " + std::to_string(e.losses) + " " +
         std::to_string(e.challengesWon) + " " + std::to_string(e.challengesLost) + "\n" +
         EncodeRoster(e.roster);
}

namespace {

// The entry that begins at `at` of `text`, `at` then past it; nullopt with
// `refusal` set when it is not a sound entry of `board`.
std::optional<RosterEntry> DecodeEntryAt(std::string_view text, size_t& at,
                                         const interbbs::FtnAddress& board,
                                         std::string& refusal) {
  // The club line must start right at `at`; nothing is skipped to look for one. On a refusal `at`
  // stays where it was, so the callers stop there instead of going on to a later entry.
  const size_t lineEnd = text.find('\n', at);
  if (lineEnd == std::string_view::npos || !text.substr(at).starts_with("club: ")) {
    refusal = "a roster entry without its club line";
    return std::nullopt;
  }
  LineFields fields(text.substr(at + 6, lineEnd - at - 6));
  RosterEntry e;
  std::optional<int64_t> figures[4];
  for (int k = 0; k < 3; ++k) figures[k] = fields.Number(0, kMostGames);
  // The fourth count is read from all that is left of the line, so that anything after it makes
  // the line fail.
  figures[3] = CanonicalNumber(fields.Rest(), 0, kMostGames);
  for (const auto& f : figures) {
    if (!f) {
      refusal = "a club line that is not four counts";
      return std::nullopt;
    }
  }
  e.wins = static_cast<int32_t>(*figures[0]);
  e.losses = static_cast<int32_t>(*figures[1]);
  e.challengesWon = static_cast<int32_t>(*figures[2]);
  e.challengesLost = static_cast<int32_t>(*figures[3]);
  // The roster runs to its CRC line.
  const size_t crc = text.find("\ncrc32: ", lineEnd);
  // `crc` is the newline before the CRC line, so the search for that line's own end begins one
  // past it.
  const size_t end = crc == std::string_view::npos ? std::string_view::npos
                                                   : text.find('\n', crc + 1);
  // The roster's bytes run from lineEnd + 1 to `end`, its last newline included. With lineEnd at
  // 20 and `end` at 120 that is 100 bytes, end - lineEnd. The limit allows one byte more than
  // kMaxRosterBytes for that last newline.
  if (end == std::string_view::npos || end - lineEnd > kMaxRosterBytes + 1) {
    refusal = "a roster cut short or over " + std::to_string(kMaxRosterBytes) + " bytes";
    return std::nullopt;
  }
  RosterRead read = DecodeRoster(text.substr(lineEnd + 1, end - lineEnd));
  if (!read.roster) {
    refusal = "a roster refused: " + read.refusal;
    return std::nullopt;
  }
  // Each roster carries its board's address, and it must be the board whose mail or store file is
  // being read. A board can so list its own clubs but not put in clubs of another.
  if (read.roster->board != board) {
    refusal = "a roster of " + read.roster->board.Text() + ", not of " + board.Text();
    return std::nullopt;
  }
  e.roster = std::move(*read.roster);
  at = end + 1;
  return e;
}

// The longest entry: its club line and its roster.
constexpr size_t kLongestEntry = kMaxRosterBytes + 64;

}  // namespace

// Empty text is sound and gives no entries, which is how a board without rosters to offer reads.
// After a refusal the entries before the bad one are still in the result, so a caller must look at
// `refusal` before using them.
RosterEntries DecodeRosterEntries(std::string_view text, const interbbs::FtnAddress& board) {
  RosterEntries out;
  size_t at = 0;
  while (at < text.size()) {
    std::optional<RosterEntry> e = DecodeEntryAt(text, at, board, out.refusal);
    if (!e) return out;
    out.entries.push_back(std::move(*e));
    // Checked after the entry is added: exactly kMostRosters pass, and one more refuses the text.
    if (out.entries.size() > kMostRosters) {
      out.refusal = "more than " + std::to_string(kMostRosters) + " rosters";
      return out;
    }
  }
  return out;
}

// Gathers the owners of this board's clubs that stand in either ranking, by wins or by average; a
// club in both counts once. The names are in their sendable form, and LocalRosterEntries must put
// an owner's name in the same form before it looks him up here.
std::set<std::string> ClubsWorthChallenging(const std::filesystem::path& gameDir,
                                            const interbbs::InterBbsConfig& config) {
  std::set<std::string> owners;
  auto note = [&](const std::vector<interbbs::RankedClub>& clubs, auto isOwn) {
    for (const interbbs::RankedClub& c : clubs) {
      if (isOwn(c)) owners.insert(SendableName(c.club.owner, kOwnerNameLength));
    }
  };
  try {
    // Read without the upgrade of a text table (LEAGUE.LCK, which the send
    // holds already): such a table reads as one that cannot be read.
    const interbbs::WorldStandings world = interbbs::RankWorldStandings(
        config, interbbs::ReadLeagueStore(gameDir, false).store,
        interbbs::ReadOwnStandings(gameDir, config));
    // A club names its board by an index into world.boards, so the index is checked before it is
    // used.
    auto own = [&](const interbbs::RankedClub& c) {
      return c.board < world.boards.size() && world.boards[c.board].own;
    };
    note(world.byWins, own);
    note(world.byAverage, own);
  } catch (const interbbs::LeagueFileError&) {
    // The other boards' standings cannot be read (or wait for their
    // upgrade): this board's own lists.
    const interbbs::OwnStandings own = interbbs::ReadOwnStandings(gameDir, config);
    auto all = [](const interbbs::RankedClub&) { return true; };
    note(own.byWins, all);
    note(own.byAverage, all);
  }
  return owners;
}

// Builds the entries from the user and team files, with the challenge counts from the book. A null
// `only` lets in every club that has played; an empty set lets in none. Throws when the book
// cannot be read.
std::vector<RosterEntry> LocalRosterEntries(const std::filesystem::path& gameDir,
                                            const interbbs::FtnAddress& board,
                                            const std::set<std::string>* only) {
  std::vector<RosterEntry> entries;
  std::error_code error;
  if (!std::filesystem::exists(gameDir / records::kUserFile, error)) return entries;
  const ChallengeBook book = ReadChallengeBook(gameDir);
  // Held until the function returns, so that a user's record and the batters it points to are read
  // from the same state of the club files.
  club::ClubReadLock still(gameDir);
  records::RecordFile<records::UserRecord> users(gameDir / records::kUserFile);
  records::RecordFile<records::BatterRecord> teams(gameDir / records::kTeamsFile);
  const int64_t userCount = users.RecordCount();
  const int64_t teamRecords = teams.RecordCount();
  constexpr int64_t kRun = 512;
  // Record numbers start at 1. With 1,200 users the runs start at 1, 513 and 1025 and hold 512,
  // 512 and 176 records, so memory holds one run of users at a time.
  for (int64_t first = 1; first <= userCount; first += kRun) {
    const int64_t count = std::min(kRun, userCount - first + 1);
    for (const records::UserRecord& user : users.ReadRange(first, count)) {
      const std::string owner = user.userName.Trimmed();
      // An unused record has no name, and a club without a won or lost game has nothing to rank it
      // by.
      if (owner.empty() || user.wins + user.losses <= 0) continue;
      if (only && !only->contains(SendableName(owner, kOwnerNameLength))) continue;
      // The club's batters are kClubSize records in a row from clubBaseRecord. Both ends must lie
      // in the team file, or ReadRange would be asked for records that are not there.
      if (user.clubBaseRecord < 1 || user.clubBaseRecord + club::kClubSize - 1 > teamRecords) {
        continue;
      }
      std::vector<records::BatterRecord> batters =
          teams.ReadRange(user.clubBaseRecord, club::kClubSize);
      club::Club club{};
      std::copy(batters.begin(), batters.end(), club.begin());
      RosterEntry e;
      e.roster = RosterOfClub(board, owner, club);
      // One unsound roster makes the receiving board refuse the whole payload it is in, so such a
      // club is left out here and the others still go.
      if (!RosterFault(e.roster).empty()) continue;
      e.wins = user.wins;
      e.losses = user.losses;
      // The book is asked by the owner's name as the roster holds it, not as the user file does.
      const ClubChallenges record = book.RecordOf(e.roster.owner);
      e.challengesWon = record.won;
      e.challengesLost = record.lost;
      entries.push_back(std::move(e));
      // The most winning kept as the files are read: a board of 100,000
      // clubs that played held every roster before the cut.
      if (entries.size() >= 2 * kMostRosters) Bound(entries);
    }
  }
  users.Close();
  teams.Close();
  // The cuts in the loop lose nothing that belongs here: whatever they dropped had kMostRosters
  // entries with at least as many wins ahead of it. Up to 2 * kMostRosters - 1 entries can be left
  // for this last cut.
  Bound(entries);
  return entries;
}

// A missing file, one over the size limit and a damaged one all give nullopt. TakeRosters then has
// no serial to compare with and starts from an empty set.
std::optional<StoredRosters> ReadStoredRosters(const std::filesystem::path& gameDir,
                                               const interbbs::FtnAddress& board) {
  std::optional<std::string> bytes;
  try {
    bytes = interbbs::ReadFileWhole(StoreFile(gameDir, board), kMaxStoredRosterBytes);
  } catch (const interbbs::FileTooLarge&) {
    return std::nullopt;  // as a damaged one
  }
  if (!bytes) return std::nullopt;
  const std::optional<StoreHead> head = ReadStoreHead(*bytes, board);
  if (!head) return std::nullopt;
  // One bad entry gives up the whole file, because a set with clubs silently missing would pass
  // for the board's full list.
  RosterEntries read = DecodeRosterEntries(std::string_view(*bytes).substr(head->entriesAt), board);
  if (!read.refusal.empty()) return std::nullopt;
  return StoredRosters{board, head->serial, head->seed, std::move(read.entries)};
}

// Hands the entries to `each` as they are decoded, before the rest of the file has been checked. A
// return of false can therefore come after some calls, and the caller must then throw away what it
// gathered. A sound file without entries returns true and makes no call.
bool ForEachStoredRoster(const std::filesystem::path& gameDir, const interbbs::FtnAddress& board,
                         const std::function<void(RosterEntry&)>& each, int64_t* serial,
                         std::string* seed) {
  // As ReadStoredRosters opens it: a FIFO or a device there never blocks
  // the screen.
  const int fd = door::OpenRegularFile(StoreFile(gameDir, board).string());
  if (fd < 0) return false;
  std::string window;  // the bytes read and not yet taken, from `at` on
  size_t at = 0;
  bool ended = false;
  // Keeps at least one whole entry in the window while the file has more.
  auto fill = [&]() {
    // Filled to twice the longest entry, so that the entry at `at` is whole in the window unless
    // the file itself ends inside it.
    while (!ended && window.size() - at < 2 * kLongestEntry) {
      if (at > 0) {
        // Dropping the bytes already taken shifts everything after them, so an offset into the
        // window from before a fill no longer holds; `at` is the one kept right.
        window.erase(0, at);
        at = 0;
      }
      char piece[16384];
      const ssize_t n = ::read(fd, piece, sizeof piece);
      if (n < 0 && errno == EINTR) continue;
      // The end of the file and a failed read both end the filling. An entry cut off there is then
      // refused by DecodeEntryAt.
      if (n <= 0) {
        ended = true;
        break;
      }
      window.append(piece, static_cast<size_t>(n));
    }
  };
  fill();
  bool sound = false;
  if (const std::optional<StoreHead> head = ReadStoreHead(window, board)) {
    at = head->entriesAt;
    sound = true;
    // The send's serial and seed first: `each` may hand them on with the entries.
    if (serial) *serial = head->serial;
    if (seed) *seed = head->seed;
    std::string refusal;
    for (size_t taken = 0; sound; ++taken) {
      fill();
      // Right after a fill, an empty rest means that the file is used up, and the entries ended on
      // a border.
      if (at == window.size()) break;
      std::optional<RosterEntry> e = DecodeEntryAt(window, at, board, refusal);
      // `taken` counts the entries before this one, so the entry after the first kMostRosters is
      // not handed on and makes the file unsound.
      sound = e && taken < kMostRosters;
      if (sound) each(*e);
    }
  }
  ::close(fd);
  return sound;
}

// Puts together one send: the rosters that are new or changed (or all, when `whole`), the day's
// limits, the waiting answers and the waiting results. It also sets sentRosters_, rosterParts_ and
// rosterPartsSent_, which Sent works from, so the parcels reported to Sent must be those of the
// latest call.
std::vector<interbbs::Parcel> ChallengeMail::Outgoing(const interbbs::InterBbsConfig& config,
                                                      bool whole, int64_t sequence, int64_t now) {
  std::vector<interbbs::Parcel> parcels;
  std::optional<std::string> before;
  try {
    before = interbbs::ReadFileWhole(gameDir_ / kSentRostersFile, kMaxSentRostersBytes);
  } catch (const interbbs::FileTooLarge&) {
    whole = true;  // as without one: every roster goes, and the file is written anew
  }
  std::map<std::string, std::string> sent;  // owner -> CRC of its entry, as last sent
  // Each line is eight hex digits, a space and the owner, so the name starts at column 9 and may
  // hold spaces itself. A shorter line names nobody and is passed over. Without the file `sent`
  // stays empty and every entry counts as new.
  for (size_t at = 0; before && at < before->size();) {
    size_t end = before->find('\n', at);
    if (end == std::string::npos) end = before->size();
    const std::string line = before->substr(at, end - at);
    if (line.size() > 9) sent[line.substr(9)] = line.substr(0, 8);
    at = end + 1;
  }
  std::vector<RosterEntry> entries;
  if (config.challenges.open) {
    const std::set<std::string> worth = ClubsWorthChallenging(gameDir_, config);
    entries = LocalRosterEntries(gameDir_, config.address, &worth);
  }
  // A board closed to challenges sends its empty set at once, and again
  // with every whole send.
  if (!config.challenges.open && !sent.empty()) whole = true;
  std::string after;
  std::vector<std::string> texts;
  for (const RosterEntry& e : entries) {
    std::string text = EncodeRosterEntry(e);
    const std::string crc = Hex(records::Crc32(text));
    // Lists every entry that is offered now, not just those going out this time. An unchanged club
    // left out of it would look new at the next send.
    after += crc + " " + e.roster.owner + "\n";
    auto it = sent.find(e.roster.owner);
    if (whole || it == sent.end() || it->second != crc) texts.push_back(std::move(text));
  }
  sentRosters_ = after;
  if (!whole && texts.empty()) {
    rosterParts_ = 0;
  } else {
    // Rounds up, so that one roster over a full parcel makes a second part. At least one part goes
    // even without texts: a whole send with no rosters is what clears the set the other boards
    // keep.
    const size_t parts = std::max<size_t>(1, (texts.size() + kRostersPerParcel - 1) / kRostersPerParcel);
    rosterParts_ = parts;
    for (size_t part = 0; part < parts; ++part) {
      interbbs::Parcel p;
      p.kind = interbbs::ParcelKind::kRosters;
      p.serial = sequence;
      p.part = static_cast<int>(part + 1);
      p.parts = static_cast<int>(parts);
      p.time = now;
      // Each part carries the seed, since TakeRosters stores the one of whichever part completes
      // the set.
      if (config.challenges.open) p.seed = PublishedSeedValue(gameDir_, sequence);
      std::string entriesText;
      for (size_t k = part * kRostersPerParcel;
           k < std::min(texts.size(), (part + 1) * kRostersPerParcel); ++k) {
        entriesText += texts[k];
      }
      p.payload = PackRosters(whole, entriesText);
      parcels.push_back(std::move(p));
    }
  }
  rosterPartsSent_ = 0;
  // With no roster parcel to report, Sent would never write the list. It is written here because
  // owners may have dropped out of it even when no text changed.
  if (rosterParts_ == 0) interbbs::WriteFileWhole(gameDir_ / kSentRostersFile, sentRosters_);

  // What this board allows today, so that no board starts a game it
  // would not take.
  interbbs::Parcel limits;
  limits.kind = interbbs::ParcelKind::kLimits;
  limits.serial = sequence;
  limits.time = now;
  limits.payload = EncodeLimits(LocalLimits(gameDir_, config.challenges, now));
  parcels.push_back(std::move(limits));
  for (interbbs::Parcel& answer : WaitingAnswers(gameDir_)) parcels.push_back(std::move(answer));

  // The results that wait.
  std::error_code error;
  // Without the outbox folder the iterator reports an error at once and the loop does not run.
  for (std::filesystem::directory_iterator it(gameDir_ / kResultOutbox, error), end;
       !error && it != end; it.increment(error)) {
    if (!it->path().filename().string().ends_with(".RES") || it->is_symlink()) continue;
    std::optional<std::string> bytes;
    try {
      bytes = interbbs::ReadFileWhole(it->path(), kMaxResultBytes);
    } catch (const interbbs::FileTooLarge&) {
      continue;  // no result of this board's
    }
    if (!bytes) continue;
    ResultRead read = DecodeResult(*bytes);
    // A result stays in the outbox until Sent removes it, so one that was not delivered goes again
    // with the next send. A file that does not decode is passed over and left in place.
    if (read.result) parcels.push_back(ResultParcel(*read.result));
  }
  return parcels;
}

// Settles one parcel that has gone out, by its kind: an answer is marked as given, a result's file
// leaves the outbox, and limits need nothing, as they are worked out anew for each send. The
// outbox file is found by the parcel's serial, which ResultParcel sets to the result's id.
void ChallengeMail::Sent(const interbbs::Parcel& parcel) {
  if (parcel.kind == interbbs::ParcelKind::kAnswer) return Answered(gameDir_, parcel);
  if (parcel.kind == interbbs::ParcelKind::kLimits) return;
  if (parcel.kind == interbbs::ParcelKind::kResult) {
    std::error_code error;
    std::filesystem::remove(gameDir_ / kResultOutbox / (std::to_string(parcel.serial) + ".RES"),
                            error);
    return;
  }
  // What was sent is kept once every part is out.
  if (++rosterPartsSent_ == rosterParts_) {
    interbbs::WriteFileWhole(gameDir_ / kSentRostersFile, sentRosters_);
  }
}

interbbs::ParcelTaking ChallengeMail::Take(const interbbs::InterBbsConfig& config,
                                           const interbbs::Parcel& parcel) {
  switch (parcel.kind) {
    case interbbs::ParcelKind::kRosters:
      return TakeRosters(config, parcel);
    case interbbs::ParcelKind::kAnswer:
      return TakeAnswer(config, parcel);
    case interbbs::ParcelKind::kLimits:
      return TakeLimits(parcel);
    case interbbs::ParcelKind::kResult:
      break;
  }
  return TakeResultParcel(config, parcel);
}

interbbs::ParcelTaking ChallengeMail::TakeLimits(const interbbs::Parcel& parcel) {
  using interbbs::ParcelTaking;
  LimitsRead read = DecodeLimits(parcel.payload);
  if (!read.limits) return {ParcelTaking::kRefused, "limits refused: " + read.refusal};
  const std::optional<StoredLimits> stored = ReadStoredLimits(gameDir_, parcel.from);
  const std::string of = "limits of sequence " + std::to_string(parcel.serial);
  // Limits count only when later than those stored. With 12 stored, a parcel of 11 or 12 is a
  // duplicate and 13 replaces them, so mail that arrives out of order cannot bring back old
  // limits.
  if (stored && parcel.serial <= stored->serial) {
    return {ParcelTaking::kDuplicate, of + ", not after the " + std::to_string(stored->serial) +
                                          " taken"};
  }
  WriteStoredLimits(gameDir_, parcel.from, {parcel.serial, *read.limits});
  const DefenderLimits& l = *read.limits;
  return {ParcelTaking::kTaken,
          of + (l.open ? ", open, " + std::to_string(l.perClub) + " a club and " +
                             std::to_string(l.perBoard) + " a board a day"
                       : ", closed to challenges")};
}

interbbs::ParcelTaking ChallengeMail::TakeAnswer(const interbbs::InterBbsConfig& config,
                                                 const interbbs::Parcel& parcel) {
  using interbbs::ParcelTaking;
  if (!parcel.to || *parcel.to != config.address) {
    return {ParcelTaking::kRefused, "an answer addressed to no one board"};
  }
  AnswerRead read = DecodeAnswer(parcel.payload);
  if (!read.answer) return {ParcelTaking::kRefused, "an answer refused: " + read.refusal};
  // The id stands both in the parcel and in its payload. When they differ it is not clear which
  // result is meant, so neither is believed.
  if (read.answer->id != parcel.serial) {
    return {ParcelTaking::kRefused, "an answer to the result " + std::to_string(read.answer->id) +
                                        " in a parcel of " + std::to_string(parcel.serial)};
  }
  ChallengeAnswer a = std::move(*read.answer);
  // The sender's address comes from the parcel and the board's name from this board's own peer
  // list, with the address as the name when the list has none. Both are set after decoding, so
  // they replace whatever the decoded answer held.
  a.from = parcel.from;
  const interbbs::Peer* peer = config.FindPeer(parcel.from);
  a.boardName = peer && !peer->board.empty() ? peer->board : parcel.from.Text();
  KeepAnswer(gameDir_, a);
  return {ParcelTaking::kTaken, "for " + door::ShownName(a.challenger, door::ShownOn::kLogText) +
                                    ": " + door::ShownName(AnswerLine(a), door::ShownOn::kLogText)};
}

namespace {

// A parcel's payload of rosters: whether it is a whole set, and its entries.
struct RosterPayload {
  // Means something only when read.refusal is empty; a payload that cannot be unpacked leaves it
  // false.
  bool whole = false;
  RosterEntries read;
};
RosterPayload ReadRosterPayload(std::string_view payload, const interbbs::FtnAddress& board) {
  RosterPayload r;
  UnpackedRosters unpacked = UnpackRosters(payload);
  if (!unpacked.refusal.empty()) {
    r.read.refusal = unpacked.refusal;
    return r;
  }
  r.whole = unpacked.whole;
  r.read = DecodeRosterEntries(unpacked.entries, board);
  return r;
}

}  // namespace

// Merges a send of rosters into the sender's store file. A payload is decoded before it is kept or
// stored, the serial must be later than the stored one, and a send of several parts changes the
// store only when its last part is here.
interbbs::ParcelTaking ChallengeMail::TakeRosters(const interbbs::InterBbsConfig&,
                                                  const interbbs::Parcel& parcel) {
  using interbbs::ParcelTaking;
  RosterPayload first = ReadRosterPayload(parcel.payload, parcel.from);
  if (!first.read.refusal.empty()) return {ParcelTaking::kRefused, first.read.refusal};
  std::optional<StoredRosters> stored = ReadStoredRosters(gameDir_, parcel.from);
  const std::string of = "rosters of sequence " + std::to_string(parcel.serial);
  if (stored && parcel.serial <= stored->serial) {
    return {ParcelTaking::kDuplicate,
            of + (parcel.serial == stored->serial
                      ? ", taken before"
                      : ", older than the " + std::to_string(stored->serial) + " taken")};
  }
  // The parts of a send go in together, once all have come.
  std::vector<RosterPayload> payloads;
  if (parcel.parts > 1) {
    // The set is complete when this gives payloads back; an empty list means that parts are still
    // to come. `newer` is set when parts of a later send already wait.
    PartsKept kept = KeepRosterPart(gameDir_, parcel.from, parcel.serial, parcel.part,
                                    parcel.parts, parcel.payload);
    if (kept.newer) {
      return {ParcelTaking::kDuplicate,
              of + ", older than the " + std::to_string(*kept.newer) + " whose parts wait"};
    }
    if (kept.payloads.empty()) {
      return {ParcelTaking::kTaken, "part " + std::to_string(parcel.part) + " of " +
                                        std::to_string(parcel.parts) + " of the " + of +
                                        ", kept until every part has come"};
    }
    for (const std::string& payload : kept.payloads) {
      payloads.push_back(ReadRosterPayload(payload, parcel.from));
      if (!payloads.back().read.refusal.empty()) {
        // One unreadable part spoils the set, so all its parts go; kept, they would be refused
        // again each time.
        DropRosterParts(gameDir_, parcel.from);
        return {ParcelTaking::kRefused, payloads.back().read.refusal};
      }
    }
  } else {
    payloads.push_back(std::move(first));
  }
  StoredRosters next{parcel.from, parcel.serial, parcel.seed, {}};
  // The first part speaks for the whole send. A whole set starts from nothing, which is how clubs
  // that are no longer offered disappear; otherwise the stored entries stay and the new ones are
  // laid over them.
  if (stored && !payloads.front().whole) next.entries = std::move(stored->entries);
  size_t came = 0;
  for (RosterPayload& payload : payloads) {
    came += payload.read.entries.size();
    for (RosterEntry& e : payload.read.entries) {
      // One entry is kept for each owner. A later one takes the place of the earlier, so a club
      // sent again is updated and not listed twice.
      auto same = std::find_if(next.entries.begin(), next.entries.end(),
                               [&](const RosterEntry& o) { return o.roster.owner == e.roster.owner; });
      if (same != next.entries.end()) {
        *same = std::move(e);
      } else {
        next.entries.push_back(std::move(e));
      }
    }
  }
  // The merge can pass the limit though each side kept to it, and a store with more than
  // kMostRosters entries would be refused when read back.
  Bound(next.entries);
  const std::filesystem::path folder = gameDir_ / kRosterFolder;
  std::error_code error;
  std::filesystem::create_directory(folder, error);
  // A folder that exists already is no error here. A link in its place is refused, so that the
  // rosters are not written somewhere else.
  if (error || std::filesystem::is_symlink(folder)) {
    throw std::runtime_error(folder.string() + ": cannot be used for the rosters");
  }
  const std::filesystem::path file = StoreFile(gameDir_, parcel.from);
  // Without a file the board has no stored rosters, and LeagueRosters::Boards leaves it out.
  if (next.entries.empty()) {
    std::filesystem::remove(file, error);
  } else {
    interbbs::WriteFileWhole(file, EncodeStore(next));
  }
  // Comes after the store is written: should that write throw, the parts are still there.
  DropRosterParts(gameDir_, parcel.from);
  return {ParcelTaking::kTaken, std::to_string(came) + " rosters, " +
                                    std::to_string(next.entries.size()) + " kept"};
}

// Checks that the parcel and the result inside it agree, lets TakeResult decide, queues the answer
// and words the outcome for the log. The order matters: an answer says what the book did, so it
// cannot be queued before TakeResult returns.
interbbs::ParcelTaking ChallengeMail::TakeResultParcel(const interbbs::InterBbsConfig& config,
                                                       const interbbs::Parcel& parcel) {
  using interbbs::ParcelTaking;
  ResultRead read = DecodeResult(parcel.payload);
  if (!read.result) return {ParcelTaking::kRefused, "an impossible result: " + read.refusal};
  const ChallengeResult& r = *read.result;
  // A board may report the challenges of its own callers and no others, or it could change a
  // club's record in another board's name.
  if (r.challenger.board != parcel.from) {
    return {ParcelTaking::kRefused, "a result of a challenge from " + r.challenger.board.Text() +
                                        ", sent by " + parcel.from.Text()};
  }
  if (r.id != parcel.serial) {
    return {ParcelTaking::kRefused, "a result of the id " + std::to_string(r.id) +
                                        " in a parcel of " + std::to_string(parcel.serial)};
  }
  if (r.defender.board != config.address) {
    return {ParcelTaking::kRefused,
            "a result against a club of " + r.defender.board.Text() + ", not of this board"};
  }
  Taking taking = TakeResult(gameDir_, config, r, ::time(nullptr));
  // Every result but a duplicate is answered, so that the challenger's
  // board and caller hear what became of it.
  std::string unanswered;
  if (taking.kind != Taking::kDuplicate) {
    try {
      QueueAnswer(gameDir_, r,
                  taking.kind == Taking::kTaken  ? ChallengeAnswer::kTaken
                  : taking.kind == Taking::kHeld ? ChallengeAnswer::kHeld
                                                 : ChallengeAnswer::kRefused,
                  taking.reason);
    } catch (const std::runtime_error& error) {
      // The book has already taken, held or refused the result by now. A failed answer is
      // therefore noted in the log line and does not change the outcome.
      unanswered = std::string(" (no answer: ") + error.what() + ")";
    }
  }
  const std::string what = "the result " + std::to_string(r.id) + " of " +
                           r.challenger.board.Text() + " against " +
                           door::ShownName(r.defender.owner, door::ShownOn::kLogText);
  if (taking.kind == Taking::kTaken) {
    if (r.ending == Ending::kRescheduled) {
      return {ParcelTaking::kTaken, what + ", rescheduled: counted for neither club"};
    }
    // The defender's runs come first: a defender with 5 runs against a challenger with 3 reads
    // "5-3".
    return {ParcelTaking::kTaken, what + ", " + std::to_string(r.defender.runs) + "-" +
                                      std::to_string(r.challenger.runs) +
                                      (r.record ? ", checked by replay" : "") + unanswered};
  }
  if (taking.kind == Taking::kDuplicate) return {ParcelTaking::kDuplicate, what + " " + taking.reason};
  // Held in CHALLHLD/: out of the inbound, as a taken one.
  if (taking.kind == Taking::kHeld) {
    return {ParcelTaking::kTaken, what + ": " + taking.reason + unanswered};
  }
  return {ParcelTaking::kRefused, what + ": " + taking.reason + unanswered};
}

std::vector<std::string> ChallengeMail::AfterReceive(const interbbs::InterBbsConfig& config) {
  // Runs after the parcels are in, because a result that has just come may be the missing one that
  // a held result was waiting for.
  return TakeHeldResults(gameDir_, config, ::time(nullptr));
}

interbbs::Parcel ResultParcel(const ChallengeResult& result) {
  interbbs::Parcel p;
  p.kind = interbbs::ParcelKind::kResult;
  p.to = result.defender.board;
  // The result's id serves as the serial. Sent finds the outbox file by it, and the receiving
  // board refuses a parcel whose serial is not the id of its result.
  p.serial = result.id;
  p.time = result.time;
  p.payload = EncodeResult(result);
  return p;
}

// The result goes to the outbox first and only then to the mail, so that a failed send leaves it
// for a later one.
void LeagueResultMail::Send(const ChallengeResult& result) {
  OutboxResultMail(gameDir_).Send(result);
  interbbs::ConfigRead read = interbbs::ReadInterBbsConfig(gameDir_);
  if (!read.config) return;  // it waits for the next send
  const std::filesystem::path kept = gameDir_ / kResultOutbox / (std::to_string(result.id) + ".RES");
  try {
    interbbs::SendParcel(gameDir_, *read.config, ResultParcel(result), std::chrono::seconds(5));
    std::error_code error;
    // Reached only when SendParcel did not throw. Should the removal fail, the result is sent once
    // more, and the other board knows it by board and id and counts it once.
    std::filesystem::remove(kept, error);
  } catch (const std::runtime_error&) {
    // It waits in CHALLOUT: the next --league-send sends it.
  }
}

// Lists the peers with at least one stored club, with their clubs' wins and losses added up. This
// board itself and those the node list reports gone are left out. Without a readable configuration
// the list is empty.
std::vector<RosterBoard> LeagueRosters::Boards() {
  std::vector<RosterBoard> boards;
  interbbs::ConfigRead read = interbbs::ReadInterBbsConfig(gameDir_);
  if (!read.config) return boards;
  const interbbs::InterBbsConfig& config = *read.config;
  for (const interbbs::Peer& peer : config.peers) {
    if (peer.address == config.address) continue;
    if (config.nodeList && config.nodeList->Gone(peer.address)) continue;
    // A board's rosters are summed a piece of the file at a time: a league
    // of a hundred boards holds a hundred files of up to a megabyte.
    RosterBoard board{peer.address, peer.board, 0, 0};
    size_t clubs = 0;
    auto sum = [&](RosterEntry& e) {
      board.wins += e.wins;
      board.losses += e.losses;
      ++clubs;
    };
    // The sums may already hold clubs from the sound part of a damaged file. `board` is dropped
    // with them, so no partial total is shown.
    if (!ForEachStoredRoster(gameDir_, peer.address, sum) || clubs == 0) continue;
    boards.push_back(std::move(board));
  }
  return boards;
}

std::vector<RosterClub> LeagueRosters::Clubs(const interbbs::FtnAddress& board) {
  std::vector<RosterClub> clubs;
  // A false return can follow clubs already added, so the list is emptied: a board shows all its
  // clubs or none.
  if (!ForEachClub(board, [&](RosterClub& c) { clubs.push_back(std::move(c)); })) clubs.clear();
  clubs.shrink_to_fit();
  return clubs;
}

bool LeagueRosters::ForEachClub(const interbbs::FtnAddress& board,
                                const std::function<void(RosterClub&)>& visit) {
  // Read a piece at a time, so that the file's bytes are never held beside
  // its clubs.
  int64_t serial = 0;
  std::string seed;
  // `serial` and `seed` are captured by reference and filled from the file's head before the first
  // entry arrives, so each club gets the values of its own send. `visit` may move the club away,
  // as Clubs does.
  auto take = [&](RosterEntry& e) {
    RosterClub club{std::move(e.roster), e.wins, e.losses, e.challengesWon, e.challengesLost,
                    serial, seed};
    visit(club);
  };
  return ForEachStoredRoster(gameDir_, board, take, &serial, &seed);
}

// Returns a function that gives a club's challenge record as text, such as "3-1", or "" when there
// is none to show. It remembers its answers, so a club asked for again costs no file read, and
// shows the same figures even if the files have changed meanwhile.
std::function<std::string(const interbbs::FtnAddress&, const std::string&)> ChallengeRecords(
    const std::filesystem::path& gameDir) {
  // The records asked for, by board and owner. The
  // lists ask for a few clubs of each of many boards, so a board's file is
  // read for each club asked for the first time and only that club's
  // record is kept: a league of a hundred boards with every roster on file
  // costs the call a few kilobytes, not a board's records for each board.
  struct Asked {
    interbbs::FtnAddress board;
    std::string owner;
    // The finished text, kept when it is empty too, so that a board without rosters is not read
    // again for the same club.
    std::string shown;
  };
  constexpr size_t kMostAskedKept = 1024;
  // Shared, since a std::function may be copied: all copies then use and fill the same list.
  auto asked = std::make_shared<std::vector<Asked>>();
  std::optional<interbbs::FtnAddress> own;
  if (interbbs::ConfigRead read = interbbs::ReadInterBbsConfig(gameDir); read.config) {
    own = read.config->address;
  }
  return [=](const interbbs::FtnAddress& board, const std::string& owner) -> std::string {
    for (const Asked& a : *asked) {
      if (a.board == board && a.owner == owner) return a.shown;
    }
    auto record = [](int won, int lost) {
      return std::to_string(won) + "-" + std::to_string(lost);
    };
    // A board that sent no rosters (closed to challenges, or an older
    // door) has no record to show; this board's clubs always have one.
    std::string shown = own && board == *own ? "0-0" : "";
    try {
      if (own && board == *own) {
        for (const ClubChallenges& c : ReadChallengeBook(gameDir).clubs) {
          if (c.owner == owner && (c.won > 0 || c.lost > 0)) shown = record(c.won, c.lost);
        }
      } else {
        // An owner who is not in a sound file, or has no challenges there, shows "0-0". That
        // differs from the "" of a board whose file is missing or unsound.
        std::string found = "0-0";
        auto note = [&](RosterEntry& e) {
          if (e.roster.owner == owner && (e.challengesWon > 0 || e.challengesLost > 0)) {
            found = record(e.challengesWon, e.challengesLost);
          }
        };
        // A file that is not whole and sound shows no records at all.
        if (ForEachStoredRoster(gameDir, board, note)) shown = std::move(found);
      }
    } catch (const std::runtime_error&) {
      // A book that cannot be read shows no records; the C screen and
      // the next receive tell the sysop why.
    }
    // At 1,024 answers the one added first gives way. If that club is asked for again, its file is
    // simply read once more.
    if (asked->size() == kMostAskedKept) asked->erase(asked->begin());
    asked->push_back({board, owner, shown});
    return shown;
  };
}

}  // namespace challenge

// Changes since the last whole send, and merging them.
#include "interbbs/standings_delta.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "interbbs/durable_file.h"

namespace interbbs {

namespace {

// Keeps a sender's record of its last send, finds the clubs that differ between two lists, and
// merges a packet of changes into kept standings. Clubs are matched by owner throughout, so an
// owner's exact bytes are a club's identity. The record is written and read in one fixed line
// order, and any departure from it makes the whole record count as absent.
constexpr std::string_view kFirstLine = "ballgame sent standings 1";

}  // namespace

std::optional<SentSnapshot> ReadSentSnapshot(const std::filesystem::path& gameDir) {
  std::optional<std::string> text;
  try {
    text = ReadFileWhole(gameDir / kSentSnapshotFile);
  } catch (const FileTooLarge&) {
    return std::nullopt;  // as a damaged one: the next send is whole and writes it anew
  }
  if (!text) return std::nullopt;
  LineReader reader(*text);
  reader.TakeFixed(kFirstLine);
  SentSnapshot s;
  // The zeros from value_or never get out: a refused number stays refused in the reader, so AtEnd
  // fails below.
  s.base = reader.TakeNumber("base", 1, INT64_MAX).value_or(0);
  s.epoch = reader.TakeNumber("epoch", 0, INT32_MAX).value_or(0);
  s.sends = reader.TakeNumber("sends", 0, INT64_MAX).value_or(0);
  int64_t clubs = reader.TakeNumber("clubs", 0, kMaxSentClubs).value_or(0);
  for (int64_t k = 0; k < clubs && reader.ok(); ++k) {
    if (std::optional<ClubStanding> club = reader.TakeClub()) s.clubs.push_back(*club);
  }
  // Catches a wrong count both ways: with "clubs: 3", two club lines make the third TakeClub
  // refuse, and four leave a line over.
  if (!reader.AtEnd()) return std::nullopt;
  return s;
}

void WriteSentSnapshot(const std::filesystem::path& gameDir, const SentSnapshot& s) {
  std::string text(kFirstLine);
  text += "\nbase: " + std::to_string(s.base) + "\nepoch: " + std::to_string(s.epoch) +
          "\nsends: " + std::to_string(s.sends) + "\nclubs: " + std::to_string(s.clubs.size()) +
          "\n";
  for (const ClubStanding& club : s.clubs) text += ClubLine(club);
  WriteFileWhole(gameDir / kSentSnapshotFile, WithCrc(std::move(text)));
}

std::vector<ClubStanding> ChangedClubs(const std::vector<ClubStanding>& before,
                                       const std::vector<ClubStanding>& now) {
  // The keys are views of the owners in `before`, which must stay unchanged while the map is in
  // use.
  std::map<std::string_view, const ClubStanding*> old;
  for (const ClubStanding& c : before) old[c.owner] = &c;
  std::vector<ClubStanding> changed;
  for (const ClubStanding& c : now) {
    auto it = old.find(c.owner);
    // The comparison takes in every field, so one more at-bat is enough to send a club. A club
    // found only in `before` yields nothing.
    if (it == old.end() || !(*it->second == c)) changed.push_back(c);
  }
  return changed;
}

BoardStandings ApplyChanges(BoardStandings old, const StandingsPacket& changes) {
  std::map<std::string, size_t> at;
  for (size_t k = 0; k < old.clubs.size(); ++k) at.emplace(old.clubs[k].owner, k);
  for (const ClubStanding& c : changes.clubs) {
    auto it = at.find(c.owner);
    if (it != at.end()) {
      old.clubs[it->second] = c;
    } else {
      // The size before push_back is the new club's index: with 3 clubs kept it is 3. Noting it
      // lets a later line of the same owner replace this one instead of adding a second.
      at.emplace(c.owner, old.clubs.size());
      old.clubs.push_back(c);
    }
  }
  // Nothing here compares changes.base with the old sequence; whether the changes follow these
  // standings is for the caller to settle first.
  old.sequence = changes.sequence;
  old.time = changes.time;
  old.epoch = changes.epoch;
  return old;
}

}  // namespace interbbs

// Club rosters: their checks, their text and the records they turn into.
#include "challenge/club_roster.h"

#include "challenge/line_fields.h"
#include "door/text.h"
#include "interbbs/interbbs_config.h"
#include "interbbs/standings_text.h"

namespace challenge {

namespace {

// EncodeRoster writes this as the first line and DecodeRoster demands it, so changing it makes
// rosters already written unreadable.
constexpr std::string_view kRosterFormat = "ballgame roster 1";

// Gives the first fault found, or an empty string for a good name. The empty check has to come
// first, since front() and back() need at least one character. Length is counted in bytes.
std::string NameFault(std::string_view name, size_t longest, const char* what) {
  const std::string w = what;
  if (name.empty()) return w + " is empty";
  if (name.size() > longest) return w + " is longer than " + std::to_string(longest) + " bytes";
  if (!interbbs::PrintableName(name)) return "a control byte in " + w;
  if (name.front() == ' ' || name.back() == ' ') return w + " begins or ends with a blank";
  return {};
}

std::string BatterFault(const RosterBatter& b) {
  std::string fault = NameFault(b.name, kBatterNameLength, "a batter's name");
  if (!fault.empty()) return fault;
  if (b.hitterType < 1 || b.hitterType > 7) return "a hitter type outside 1 to 7";
  if (b.speed < 1 || b.speed > 2) return "a speed other than 1 or 2";
  // Figures below 0 are ruled out before hits are held against at-bats. No at-bats with no hits
  // passes; 31 hits in 30 at-bats does not.
  for (int16_t figure : {b.atBats, b.singles, b.doubles, b.triples, b.homeRuns, b.runsBattedIn}) {
    if (figure < 0) return "a batter's figure below 0";
  }
  if (b.Hits() > b.atBats) return "a batter with more hits than at-bats";
  return {};
}

// The figures stand in the order ParseBatter reads them, so the two lists must change together.
// The name goes last because it may hold blanks, and the reader takes all that is left as the
// name.
std::string BatterLine(const RosterBatter& b) {
  std::string line = "batter:";
  for (int16_t n : {b.hitterType, b.speed, b.atBats, b.singles, b.doubles, b.triples, b.homeRuns,
                    b.runsBattedIn}) {
    line += ' ' + std::to_string(n);
  }
  return line + ' ' + b.name + '\n';
}

// Checks in two steps: each figure must fit its field, then BatterFault applies the game's
// narrower limits. At-bats of -1 pass the first step and fail the second. On nothing returned,
// `refusal` says why.
std::optional<RosterBatter> ParseBatter(std::string_view value, std::string& refusal) {
  LineFields fields(value);
  RosterBatter b;
  for (int16_t* field : {&b.hitterType, &b.speed, &b.atBats, &b.singles, &b.doubles, &b.triples,
                         &b.homeRuns, &b.runsBattedIn}) {
    // The range is that of int16_t, so the cast below loses nothing: 40000 is refused here instead
    // of turning into -25536.
    std::optional<int64_t> n = fields.Number(-32768, 32767);
    if (!n) {
      refusal = "a batter line needs eight figures from -32768 to 32767, then the name";
      return std::nullopt;
    }
    *field = static_cast<int16_t>(*n);
  }
  b.name = std::string(fields.Rest());
  refusal = BatterFault(b);
  if (!refusal.empty()) return std::nullopt;
  return b;
}

}  // namespace

// Cuts before trimming, so a blank left at the end by the cut goes too. Control bytes become '?'
// one for one, which keeps the length within `longest`, and a name with nothing left becomes "?"
// because NameFault refuses an empty one.
std::string SendableName(std::string_view stored, size_t longest) {
  std::string name(door::TrimBlanks(stored.substr(0, longest)));
  for (char& c : name) {
    // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20; the cast
    // keeps them as they are.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return name.empty() ? "?" : name;
}

std::string RosterFault(const ClubRoster& roster) {
  std::string fault = NameFault(roster.owner, kOwnerNameLength, "the owner's name");
  if (!fault.empty()) return fault;
  for (const RosterBatter& b : roster.batters) {
    fault = BatterFault(b);
    if (!fault.empty()) return fault;
  }
  return {};
}

// Checks nothing itself: a roster that RosterFault would refuse is written all the same, and
// refused when DecodeRoster reads it. The lines must keep the order in which they are taken there.
std::string EncodeRoster(const ClubRoster& roster) {
  std::string text = std::string(kRosterFormat) + '\n';
  text += "board: " + roster.board.Text() + '\n';
  text += "owner: " + roster.owner + '\n';
  for (const RosterBatter& b : roster.batters) text += BatterLine(b);
  return interbbs::WithCrc(std::move(text));
}

// Refuses oversized text before reading any of it. After that, faults are left with `lines` and
// settled once at the end.
RosterRead DecodeRoster(std::string_view text) {
  RosterRead read;
  if (text.size() > kMaxRosterBytes) {
    read.refusal = "a roster of more than " + std::to_string(kMaxRosterBytes) + " bytes";
    return read;
  }
  interbbs::LineReader lines(text);
  ClubRoster roster;
  lines.TakeFixed(kRosterFormat);
  if (std::optional<std::string_view> board = lines.Take("board")) {
    if (std::optional<interbbs::FtnAddress> address = interbbs::ParseFtnAddress(*board)) {
      roster.board = *address;
    } else {
      lines.Refuse("'" + std::string(*board) + "' is no zone:net/node address");
    }
  }
  if (std::optional<std::string_view> owner = lines.Take("owner")) {
    std::string fault = NameFault(*owner, kOwnerNameLength, "the owner's name");
    if (fault.empty()) {
      roster.owner = std::string(*owner);
    } else {
      lines.Refuse(fault);
    }
  }
  for (RosterBatter& batter : roster.batters) {
    std::optional<std::string_view> value = lines.Take("batter");
    if (!value) break;
    std::string refusal;
    std::optional<RosterBatter> parsed = ParseBatter(*value, refusal);
    if (!parsed) {
      lines.Refuse(refusal);
      break;
    }
    batter = *parsed;
  }
  // The one gate for all that went wrong above: a half-filled roster stays in the local variable,
  // and the caller gets either a whole roster or a refusal.
  if (!lines.AtEnd()) {
    read.refusal = lines.refusal();
    return read;
  }
  read.roster = std::move(roster);
  return read;
}

// Names are made fit to send, but figures are copied as stored, so a bad one is left for
// RosterFault to find.
ClubRoster RosterOfClub(const interbbs::FtnAddress& board, std::string_view owner,
                        const club::Club& batters) {
  ClubRoster roster;
  roster.board = board;
  roster.owner = SendableName(owner, kOwnerNameLength);
  for (int k = 0; k < club::kClubSize; ++k) {
    const records::BatterRecord& r = batters[k];
    RosterBatter& b = roster.batters[k];
    b.name = SendableName(std::string_view(r.name.bytes.data(), r.name.bytes.size()),
                          kBatterNameLength);
    b.hitterType = r.hitterType;
    b.speed = r.speed;
    b.atBats = r.atBats;
    b.singles = r.singles;
    b.doubles = r.doubles;
    b.triples = r.triples;
    b.homeRuns = r.homeRuns;
    b.runsBattedIn = r.runsBattedIn;
  }
  return roster;
}

club::Club VisitorsOfRoster(const ClubRoster& roster) {
  // Starts zeroed, so record fields that a roster does not carry hold 0.
  club::Club club{};
  for (int k = 0; k < club::kClubSize; ++k) {
    const RosterBatter& b = roster.batters[k];
    records::BatterRecord& r = club[k];
    r.name.Set(b.name);
    r.hitterType = b.hitterType;
    r.speed = b.speed;
    r.atBats = b.atBats;
    r.singles = b.singles;
    r.doubles = b.doubles;
    r.triples = b.triples;
    r.homeRuns = b.homeRuns;
    r.runsBattedIn = b.runsBattedIn;
    const int hits = b.Hits();
    // The average is not part of the roster and is worked out here: 27 hits in 90 at-bats give
    // 0.3. The cast avoids whole-number division, which would give 0, and the test avoids dividing
    // by no at-bats.
    r.battingAverage = hits > 0 && b.atBats > 0 ? static_cast<float>(hits) / b.atBats : 0.0f;
  }
  return club;
}

}  // namespace challenge

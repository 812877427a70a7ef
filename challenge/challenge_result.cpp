// Challenge results: what one game can give, their text, and the result
// made from a game just played.
#include "challenge/challenge_result.h"

#include "challenge/challenge_seed.h"
#include "challenge/line_fields.h"
#include "door/text.h"
#include "game/rules/game_record.h"
#include "interbbs/interbbs_config.h"
#include "interbbs/standings_text.h"

namespace challenge {

namespace {

// Turns a finished game into a result, writes it as lines of text and reads it back, refusing what
// no single game could give. ResultOfGame takes the figures from the clubs before and after the
// game. EncodeResult writes the lines in the order in which DecodeResult takes them, so a change
// to one needs the same change in the other. DecodeResult lets the reader gather refusals and
// hands out a result only after ResultFault has passed it. The record part is optional and decides
// which of the two forms is written.
constexpr std::string_view kResultFormat = "ballgame result 1";
constexpr std::string_view kRecordFormat = "ballgame result 2";
// RecordText cuts the choices by this length and TakeRecord insists on it, so another value would
// refuse texts already written.
constexpr size_t kChoicesALine = 72;

// These words stand in the text between boards; changing one makes the other side refuse the
// ending.
constexpr std::string_view EndingWord(Ending ending) {
  switch (ending) {
    case Ending::kRainOut: return "rain-out";
    case Ending::kForfeit: return "forfeit";
    case Ending::kRescheduled: return "rescheduled";
    case Ending::kPlayed: break;
  }
  return "played";
}

// Compares with EndingWord's own words, so writing and reading cannot drift apart. A new ending
// must join this list, or it could be written but not read.
std::optional<Ending> EndingOfWord(std::string_view word) {
  for (Ending e : {Ending::kPlayed, Ending::kRainOut, Ending::kForfeit, Ending::kRescheduled}) {
    if (word == EndingWord(e)) return e;
  }
  return std::nullopt;
}

// Lengths are in bytes. The test for an empty name comes first because front() and back() need at
// least one byte.
std::string NameFault(std::string_view name, size_t longest, const std::string& what) {
  if (name.empty()) return what + " is empty";
  if (name.size() > longest) return what + " is longer than " + std::to_string(longest) + " bytes";
  if (!interbbs::PrintableName(name)) return "a control byte in " + what;
  if (name.front() == ' ' || name.back() == ' ') return what + " begins or ends with a blank";
  return {};
}

struct SideTotals {
  int outs = 0;  // at-bats that were no hit
  int runsBattedIn = 0;
};

// The figures are held to their range before they are compared with each other.
std::string BatterFault(const BatterGame& b, const std::string& side) {
  std::string fault = NameFault(b.name, kBatterNameLength, "a " + side + " batter's name");
  if (!fault.empty()) return fault;
  for (int16_t figure : {b.atBats, b.singles, b.doubles, b.triples, b.homeRuns, b.runsBattedIn}) {
    if (figure < 0 || figure > kMaxRunsInAHalfInning) {
      return "a " + side + " batter's figure outside 0 to " + std::to_string(kMaxRunsInAHalfInning);
    }
  }
  if (b.Hits() > b.atBats) return "a " + side + " batter with more hits than at-bats";
  // A home run drives in at least the batter himself, so 2 home runs with 1 run batted in cannot
  // be.
  if (b.homeRuns > b.runsBattedIn) {
    return "a " + side + " batter with more home runs than runs batted in";
  }
  return {};
}

// How a game with these half-innings stands after the last of them.
game::GameEnd Standing(const std::vector<int16_t>& halves, std::string& endedEarly) {
  int16_t extra = 0;
  int16_t visitors = 0, home = 0;
  game::GameEnd end = game::GameEnd::kGoesOn;
  for (size_t k = 0; k < halves.size(); ++k) {
    // Looks at the verdict of the half-inning before, so a game that ends with the last one listed
    // is no fault. If the rules end it after 17 and 18 are listed, the pass with k = 17 reports
    // it. An empty list leaves the game going on.
    if (end != game::GameEnd::kGoesOn) {
      endedEarly = "the game was over after " + std::to_string(k) + " half-innings";
      return end;
    }
    (k % 2 == 0 ? visitors : home) += halves[k];
    end = game::GameEndTest(static_cast<int16_t>(k + 1), extra, visitors, home);
  }
  return end;
}

// Outs and runs batted in of one side against what its half-innings allow.
std::string FiguresFault(const ResultClub& club, int halves, bool batsInTheLastHalf,
                         Ending ending, const std::string& side) {
  SideTotals totals;
  for (const BatterGame& b : club.batters) {
    // There is no line for outs; they are the at-bats that were no hit, so 4 at-bats with 1 hit
    // give 3.
    totals.outs += b.atBats - b.Hits();
    totals.runsBattedIn += b.runsBattedIn;
  }
  // A game called off (or given up) in the middle of a half-inning leaves
  // the side at bat with up to two more outs, and a forfeit in the middle
  // of a plate appearance with its at-bat counted, too; runs of that half
  // do not count but its runs batted in do.
  const bool unfinished = ending != Ending::kPlayed && batsInTheLastHalf;
  // With 9 finished half-innings a side needs exactly 27 outs. If it was at bat when the game
  // stopped, a rain-out allows up to 29 and a forfeit up to 30.
  const int leastOuts = 3 * halves;
  const int mostOuts = leastOuts + (unfinished ? (ending == Ending::kForfeit ? 3 : 2) : 0);
  if (totals.outs < leastOuts || totals.outs > mostOuts) {
    return "the " + side + " batters' outs (" + std::to_string(totals.outs) +
           ") do not make three in each of " + std::to_string(halves) + " half-innings";
  }
  // Fewer runs batted in than runs are fine, as a run can score without one.
  if (!unfinished && totals.runsBattedIn > club.runs) {
    return "the " + side + " batters drove in more runs than the " + side + " scored";
  }
  return {};
}

// The name goes last, so that blanks inside it need no quoting. TakeBatter reads the figures in
// this same order.
std::string BatterLine(std::string_view key, const BatterGame& b) {
  std::string line(key);
  line += ':';
  for (int16_t n : {b.atBats, b.singles, b.doubles, b.triples, b.homeRuns, b.runsBattedIn}) {
    line += ' ' + std::to_string(n);
  }
  return line + ' ' + b.name + '\n';
}

bool TakeBatter(interbbs::LineReader& lines, std::string_view key, BatterGame& b) {
  std::optional<std::string_view> value = lines.Take(key);
  if (!value) return false;
  LineFields fields(*value);
  for (int16_t* field : {&b.atBats, &b.singles, &b.doubles, &b.triples, &b.homeRuns,
                         &b.runsBattedIn}) {
    // The upper bound keeps the narrowing to int16_t below from losing anything.
    std::optional<int64_t> n = fields.Number(0, kMaxRunsInAHalfInning);
    if (!n) {
      lines.Refuse("a batter line needs six figures from 0 to " +
                   std::to_string(kMaxRunsInAHalfInning) + ", then the name");
      return false;
    }
    *field = static_cast<int16_t>(*n);
  }
  // An empty or overlong name gets through here and is refused later by ResultFault.
  b.name = std::string(fields.Rest());
  return true;
}

// "1:234/5 Joe Caller" into the club's board and owner.
bool TakeClub(interbbs::LineReader& lines, std::string_view key, ResultClub& club) {
  std::optional<std::string_view> value = lines.Take(key);
  if (!value) return false;
  LineFields fields(*value);
  // The address is one word and comes first, so the rest of the line can be an owner's name with
  // blanks.
  std::optional<interbbs::FtnAddress> board = interbbs::ParseFtnAddress(fields.Word());
  if (!board) {
    lines.Refuse("the " + std::string(key) + " line needs a zone:net/node address, then the owner");
    return false;
  }
  club.board = *board;
  club.owner = std::string(fields.Rest());
  return true;
}

// Both records must be of the same batter, before first: swapped, the figures turn negative and
// ResultFault refuses them.
BatterGame GameOf(const records::BatterRecord& before, const records::BatterRecord& after,
                  const std::string& name) {
  BatterGame b;
  b.name = name;
  b.atBats = static_cast<int16_t>(after.atBats - before.atBats);
  b.singles = static_cast<int16_t>(after.singles - before.singles);
  b.doubles = static_cast<int16_t>(after.doubles - before.doubles);
  b.triples = static_cast<int16_t>(after.triples - before.triples);
  b.homeRuns = static_cast<int16_t>(after.homeRuns - before.homeRuns);
  b.runsBattedIn = static_cast<int16_t>(after.runsBattedIn - before.runsBattedIn);
  return b;
}

std::string RecordFault(const ChallengeResult& r) {
  if (!r.record) {
    // The first form can do without a record, but a rescheduled game exists only in the second.
    return r.ending == Ending::kRescheduled ? "a rescheduled game without its record" : "";
  }
  const GameRecord& g = *r.record;
  // A record of other rules would replay differently, so it is refused here before a replay is
  // tried.
  if (g.rules != kRulesVersion) return "rules of version " + std::to_string(g.rules);
  if (!IsSeedValue(g.seedValue)) return "a seed value that is not 32 hex digits";
  if (g.serial < 0 || g.serial > kMaxResultId) return "a serial outside 0 to 2^53 - 1";
  if (g.count < 1 || g.count > kMaxResultId) return "a count outside 1 to 2^53 - 1";
  for (const Lineup* lineup : {&g.home, &g.visitors}) {
    for (const LineupBatter& b : *lineup) {
      if (b.hitterType < 1 || b.hitterType > 7 || b.speed < 1 || b.speed > 2) {
        return "a lineup batter's hitter type or speed out of bounds";
      }
      for (int16_t figure :
           {b.atBats, b.singles, b.doubles, b.triples, b.homeRuns, b.runsBattedIn}) {
        // No upper bound is needed: the figures are a season's, not a game's, and int16_t is the
        // limit.
        if (figure < 0) return "a lineup batter's figure below 0";
      }
      if (b.Hits() > b.atBats) return "a lineup batter with more hits than at-bats";
    }
  }
  if (g.choices.size() > kMaxChoices) {
    return "more than " + std::to_string(kMaxChoices) + " choices";
  }
  for (char c : g.choices) {
    if (!game::ChoiceValue(c)) return "a choice that is no choice";
  }
  // The rain line and the rescheduled ending go together or not at all: 57 with a played game is
  // refused, and so is 0 with a rescheduled one. A negative number passes the first test when the
  // game was not rescheduled, hence the second.
  if ((g.rainedAt > 0) != (r.ending == Ending::kRescheduled) || g.rainedAt < 0) {
    return "a rain line that does not go with the ending";
  }
  return {};
}

// Carries no name; the batter lines of the same result have the names in the same order.
std::string LineupLine(std::string_view key, const LineupBatter& b) {
  std::string line(key);
  line += ": " + std::to_string(b.hitterType) + ' ' + std::to_string(b.speed);
  for (int16_t n : {b.atBats, b.singles, b.doubles, b.triples, b.homeRuns, b.runsBattedIn}) {
    line += ' ' + std::to_string(n);
  }
  return line + '\n';
}

bool TakeLineup(interbbs::LineReader& lines, std::string_view key, LineupBatter& b) {
  std::optional<std::string_view> value = lines.Take(key);
  if (!value) return false;
  // The blank added behind gives the last figure a blank after it like the others. The copy is a
  // named variable because the fields are read from it afterwards.
  const std::string spaced = std::string(*value) + ' ';
  LineFields fields(spaced);
  std::optional<int64_t> type = fields.Number(1, 7);
  std::optional<int64_t> speed = fields.Number(1, 2);
  bool sound = type && speed;
  for (int16_t* field : {&b.atBats, &b.singles, &b.doubles, &b.triples, &b.homeRuns,
                         &b.runsBattedIn}) {
    // After the first bad field nothing more is read, and the one refusal below speaks for the
    // whole line.
    std::optional<int64_t> n = sound ? fields.Number(0, 32767) : std::nullopt;
    sound = sound && n;
    if (n) *field = static_cast<int16_t>(*n);
  }
  // Anything left over, such as a seventh figure, is refused as well.
  if (!sound || !fields.Rest().empty()) {
    lines.Refuse("a lineup line needs the hitter type, the speed and six figures");
    return false;
  }
  b.hitterType = static_cast<int16_t>(*type);
  b.speed = static_cast<int16_t>(*speed);
  return true;
}

// Needs r.record to be set; EncodeResult asks for this only then.
std::string RecordText(const ChallengeResult& r) {
  const GameRecord& g = *r.record;
  std::string text = "rules: " + std::to_string(g.rules) + '\n';
  text += "seed: " + g.seedValue + ' ' + std::to_string(g.serial) + ' ' +
          std::to_string(g.count) + '\n';
  for (const LineupBatter& b : g.home) text += LineupLine("home lineup", b);
  for (const LineupBatter& b : g.visitors) text += LineupLine("visitors lineup", b);
  // The count tells the reader how many play lines follow: 186 choices make lines of 72, 72 and
  // 42, and 0 choices make none.
  text += "choices: " + std::to_string(g.choices.size()) + '\n';
  for (size_t at = 0; at < g.choices.size(); at += kChoicesALine) {
    text += "play: " + g.choices.substr(at, kChoicesALine) + '\n';
  }
  if (g.rainedAt > 0) text += "rain: " + std::to_string(g.rainedAt) + '\n';
  return text;
}

// Fills a record of its own and stores it in the result at the end even when a line was refused;
// DecodeResult then drops the whole result.
void TakeRecord(interbbs::LineReader& lines, ChallengeResult& r) {
  GameRecord g;
  // Reads other versions too, so that RecordFault can name the version it refuses.
  if (std::optional<int64_t> rules = lines.TakeNumber("rules", 0, 1000)) {
    g.rules = static_cast<int>(*rules);
  }
  if (std::optional<std::string_view> seed = lines.Take("seed")) {
    const std::string spaced = std::string(*seed) + ' ';
    LineFields fields(spaced);
    g.seedValue = std::string(fields.Word());
    std::optional<int64_t> serial = fields.Number(0, kMaxResultId);
    std::optional<int64_t> count = fields.Number(1, kMaxResultId);
    if (!serial || !count || !fields.Rest().empty()) {
      lines.Refuse("the seed line needs the published value, the serial and the count");
    } else {
      g.serial = *serial;
      g.count = *count;
    }
  }
  for (LineupBatter& b : g.home) {
    // Stops at the first bad line, since the lines after it would be taken out of step.
    if (!TakeLineup(lines, "home lineup", b)) break;
  }
  for (LineupBatter& b : g.visitors) {
    if (!TakeLineup(lines, "visitors lineup", b)) break;
  }
  std::optional<int64_t> count = lines.TakeNumber("choices", 0, kMaxChoices);
  // The size stays at or below the count, because each line is checked against what is still due;
  // the subtraction below therefore cannot go under zero.
  while (count && g.choices.size() < static_cast<size_t>(*count) && lines.ok()) {
    std::optional<std::string_view> play = lines.Take("play");
    if (!play) break;
    // With 186 choices announced and 144 read, the line must hold 42. An empty line is refused
    // too, so each pass brings the loop nearer its end.
    if (play->size() != std::min(kChoicesALine, *count - g.choices.size())) {
      lines.Refuse("a play line of the wrong length");
      break;
    }
    g.choices += *play;
  }
  // The rain line is optional, so its key is looked at before it is taken; whether it had to be
  // there is for RecordFault to say.
  if (lines.ok() && lines.PeekKey("rain")) {
    if (std::optional<int64_t> at = lines.TakeNumber("rain", 1, INT32_MAX)) {
      g.rainedAt = static_cast<int32_t>(*at);
    }
  }
  r.record = std::move(g);
}

}  // namespace

// A forfeit goes to the defender whatever the score, even at 0-5. A rescheduled game with the
// visitors ahead also gives true, so callers must look at that ending first.
bool DefenderWon(const ChallengeResult& result) {
  return result.ending == Ending::kForfeit || result.defender.runs > result.challenger.runs;
}

// Later checks rest on earlier ones: the innings are bounded before they are summed, and the sum
// must match before the rules judge the game. It tells only that a game could have gone this way;
// whether this record gives it is ReplayFault's question.
std::string ResultFault(const ChallengeResult& r) {
  if (r.id < 0 || r.id > kMaxResultId) return "an id outside 0 to 2^53 - 1";
  if (r.time < 0) return "a time before 1970";
  for (const auto* club : {&r.challenger, &r.defender}) {
    const std::string side = club == &r.challenger ? "home" : "visitors";
    std::string fault = NameFault(club->owner, kOwnerNameLength, "the " + side + " owner's name");
    if (!fault.empty()) return fault;
    for (const BatterGame& b : club->batters) {
      fault = BatterFault(b, side);
      if (!fault.empty()) return fault;
    }
  }
  std::string fault =
      NameFault(r.challengerBoardName, interbbs::kMaxBoardName, "the home board's name");
  if (!fault.empty()) return fault;
  if (r.challenger.board == r.defender.board) return "both clubs are of one board";

  // The score is the sum of the innings.
  if (r.halfInningRuns.size() > kMaxHalfInnings) {
    return "more than " + std::to_string(kMaxHalfInnings) + " half-innings";
  }
  // Summed in int, since 100 half-innings of 999 runs make 99900, too much for int16_t. Once the
  // sums equal the clubs' int16_t scores they are known to fit, which Standing and the casts below
  // rely on.
  int visitors = 0, home = 0;
  for (size_t k = 0; k < r.halfInningRuns.size(); ++k) {
    const int16_t runs = r.halfInningRuns[k];
    if (runs < 0 || runs > kMaxRunsInAHalfInning) return "a half-inning's runs out of bounds";
    (k % 2 == 0 ? visitors : home) += runs;
  }
  if (visitors != r.defender.runs || home != r.challenger.runs) {
    return "a score that is not the sum of its innings";
  }

  // The rules end a game at one place only.
  std::string endedEarly;
  const game::GameEnd end = Standing(r.halfInningRuns, endedEarly);
  if (!endedEarly.empty()) return endedEarly;
  const auto halves = static_cast<int16_t>(r.halfInningRuns.size());
  switch (r.ending) {
    case Ending::kPlayed:
      if (end == game::GameEnd::kGoesOn) return "a game that was not over";
      break;
    case Ending::kRainOut: {
      if (end != game::GameEnd::kGoesOn) return "a rain-out after the game was over";
      const game::RainOutVerdict verdict =
          game::JudgeRainOut(halves, static_cast<int16_t>(visitors), static_cast<int16_t>(home));
      // Only a win or a loss lets a rain-out count; with another verdict the game should have come
      // as rescheduled.
      if (verdict != game::RainOutVerdict::kWin && verdict != game::RainOutVerdict::kLoss) {
        return "a rain-out that the rules reschedule";
      }
      break;
    }
    case Ending::kForfeit:
      if (end != game::GameEnd::kGoesOn) return "a forfeit after the game was over";
      break;
    // Only the standing is tested here; RecordFault asks for the record and the rain line.
    case Ending::kRescheduled:
      if (end != game::GameEnd::kGoesOn) return "a rescheduled game that was over";
      break;
  }
  fault = RecordFault(r);
  if (!fault.empty()) return fault;

  // Three outs a half-inning, and no more runs batted in than runs.
  const bool visitorsBatLast = halves % 2 == 0;
  // The visitors bat first and get the odd half-inning: 7 finished ones are 4 for them and 3 for
  // the home club.
  fault = FiguresFault(r.defender, (halves + 1) / 2, visitorsBatLast, r.ending, "visitors");
  if (!fault.empty()) return fault;
  return FiguresFault(r.challenger, halves / 2, !visitorsBatLast, r.ending, "home");
}

std::string EncodeResult(const ChallengeResult& r) {
  // The first line tells the reader which form follows, so it must agree with whether RecordText
  // is added below.
  std::string text = std::string(r.record ? kRecordFormat : kResultFormat) + '\n';
  text += "id: " + std::to_string(r.id) + '\n';
  text += "time: " + interbbs::IsoTime(r.time) + '\n';
  text += "ending: " + std::string(EndingWord(r.ending)) + '\n';
  text += "home: " + r.challenger.board.Text() + ' ' + r.challenger.owner + '\n';
  text += "board: " + r.challengerBoardName + '\n';
  text += "visitors: " + r.defender.board.Text() + ' ' + r.defender.owner + '\n';
  // The visitors' runs come first, though the home club's line stands above theirs.
  text += "runs: " + std::to_string(r.defender.runs) + ' ' + std::to_string(r.challenger.runs) +
          '\n';
  text += "innings: " + std::to_string(r.halfInningRuns.size());
  for (int16_t runs : r.halfInningRuns) text += ' ' + std::to_string(runs);
  text += '\n';
  for (const BatterGame& b : r.challenger.batters) text += BatterLine("home batter", b);
  for (const BatterGame& b : r.defender.batters) text += BatterLine("visitors batter", b);
  if (r.record) text += RecordText(r);
  // Comes last, when the text is complete, because the checksum is made from the lines before it.
  return interbbs::WithCrc(std::move(text));
}

ResultRead DecodeResult(std::string_view text) {
  ResultRead read;
  // Tested before anything is parsed, so an oversized text costs no work.
  if (text.size() > kMaxResultBytes) {
    read.refusal = "a result of more than " + std::to_string(kMaxResultBytes) + " bytes";
    return read;
  }
  // Refusals gather in this reader while the lines are taken, and the test of AtEnd near the end
  // decides on them.
  interbbs::LineReader lines(text);
  ChallengeResult r;
  const bool withRecord = interbbs::OpensWithLine(text, kRecordFormat);
  // A text that opens with neither format line is held against the first form and refused there.
  lines.TakeFixed(withRecord ? kRecordFormat : kResultFormat);
  if (std::optional<int64_t> id = lines.TakeNumber("id", 0, kMaxResultId)) r.id = *id;
  if (std::optional<std::string_view> time = lines.Take("time")) {
    if (std::optional<int64_t> seconds = interbbs::ParseIsoTime(*time)) {
      r.time = *seconds;
    } else {
      lines.Refuse("'" + std::string(*time) + "' is no time");
    }
  }
  if (std::optional<std::string_view> ending = lines.Take("ending")) {
    if (std::optional<Ending> e = EndingOfWord(*ending)) {
      r.ending = *e;
    } else {
      lines.Refuse("an ending other than played, rain-out or forfeit");
    }
  }
  TakeClub(lines, "home", r.challenger);
  if (std::optional<std::string_view> board = lines.Take("board")) {
    r.challengerBoardName = std::string(*board);
  }
  TakeClub(lines, "visitors", r.defender);
  if (std::optional<std::string_view> runs = lines.Take("runs")) {
    const std::string spaced = std::string(*runs) + ' ';
    LineFields fields(spaced);
    std::optional<int64_t> visitors = fields.Number(0, 32767);
    std::optional<int64_t> home = fields.Number(0, 32767);
    if (!visitors || !home || !fields.Rest().empty()) {
      lines.Refuse("the runs line needs the visitors' and the home runs");
    } else {
      r.defender.runs = static_cast<int16_t>(*visitors);
      r.challenger.runs = static_cast<int16_t>(*home);
    }
  }
  if (std::optional<std::string_view> innings = lines.Take("innings")) {
    const std::string spaced = std::string(*innings) + ' ';
    LineFields fields(spaced);
    std::optional<int64_t> count = fields.Number(0, kMaxHalfInnings);
    // A count of 3 with only two numbers leaves the list short, and a count of 2 with three
    // numbers leaves a rest; the test after the loop refuses both.
    for (int64_t k = 0; count && k < *count; ++k) {
      std::optional<int64_t> runs = fields.Number(0, kMaxRunsInAHalfInning);
      if (!runs) break;
      r.halfInningRuns.push_back(static_cast<int16_t>(*runs));
    }
    if (!count || r.halfInningRuns.size() != static_cast<size_t>(*count) ||
        !fields.Rest().empty()) {
      lines.Refuse("the innings line needs the number of half-innings, then each one's runs");
    }
  }
  for (BatterGame& b : r.challenger.batters) {
    if (!TakeBatter(lines, "home batter", b)) break;
  }
  for (BatterGame& b : r.defender.batters) {
    if (!TakeBatter(lines, "visitors batter", b)) break;
  }
  if (withRecord && lines.ok()) TakeRecord(lines, r);
  // EndingOfWord knows the word in both forms, so the first form has to turn it away here.
  if (!withRecord && r.ending == Ending::kRescheduled) {
    lines.Refuse("an ending other than played, rain-out or forfeit");
  }
  if (!lines.AtEnd()) {
    read.refusal = lines.refusal();
    return read;
  }
  read.refusal = ResultFault(r);
  // The result is handed over only without a refusal, so callers find one or the other set.
  if (read.refusal.empty()) read.result = std::move(r);
  return read;
}

// The five pointers of the finished game must be set, as they are followed without a test. The
// record stays empty: for a rescheduled game the caller has to add it before ResultFault will pass
// the result.
ChallengeResult ResultOfGame(const FinishedGame& g) {
  ChallengeResult r;
  r.id = g.id;
  r.time = g.time;
  r.ending = g.ending;
  r.challengerBoardName = g.boardName;
  r.challenger.board = g.board;
  r.challenger.owner = RosterOfClub(g.board, g.callerName, *g.callerAfter).owner;
  r.defender.board = g.defender->board;
  r.defender.owner = g.defender->owner;
  r.halfInningRuns = *g.halfInningRuns;
  // The roster is the defender's state before the game, so it must be the very one the game was
  // played with; a newer one would give wrong differences.
  const club::Club defenderBefore = VisitorsOfRoster(*g.defender);
  // The names come by way of the roster form, so the result shows the batters as a roster would.
  const ClubRoster callerNames = RosterOfClub(g.board, g.callerName, *g.callerAfter);
  for (int k = 0; k < club::kClubSize; ++k) {
    r.challenger.batters[k] =
        GameOf((*g.callerBefore)[k], (*g.callerAfter)[k], callerNames.batters[k].name);
    r.defender.batters[k] =
        GameOf(defenderBefore[k], (*g.defenderAfter)[k], g.defender->batters[k].name);
  }
  // The score is built from the finished half-innings, which makes it agree with the sum that
  // ResultFault checks; runs of a half-inning cut short are not in it.
  for (size_t k = 0; k < r.halfInningRuns.size(); ++k) {
    ResultClub& side = k % 2 == 0 ? r.defender : r.challenger;
    side.runs = static_cast<int16_t>(side.runs + r.halfInningRuns[k]);
  }
  return r;
}

}  // namespace challenge

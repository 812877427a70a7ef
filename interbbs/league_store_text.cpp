// Reading (and, for tests and the fuzz target, writing) the text LEAGUE.DAT.
#include "interbbs/league_store_text.h"

#include "interbbs/standings_packet.h"

namespace interbbs {

namespace {

// Bounds the count DecodeLeagueText accepts before it reads a board; EncodeLeagueText does not
// check it.
constexpr int64_t kMaxTextBoards = 1000;

}  // namespace

// Each list is preceded by its count, which is how DecodeLeagueText knows where a board's clubs
// stop and the next board starts.
std::string EncodeLeagueText(const LeagueText& table) {
  std::string text(kLeagueTextFirstLine);
  text += "\nsent: " + std::to_string(table.sentSequence) +
          "\nboards: " + std::to_string(table.boards.size()) + "\n";
  for (const BoardStandings& b : table.boards) {
    // The epoch line is written only above 0, since the decoder takes it as optional with 1 as its
    // lowest value; an epoch of 0 comes back as the field's default.
    text += "board: " + b.address.Text() + "\nname: " + b.board +
            "\nsequence: " + std::to_string(b.sequence) +
            (b.epoch > 0 ? "\nepoch: " + std::to_string(b.epoch) : "") +
            "\ntime: " + IsoTime(b.time) +
            "\nclubs: " + std::to_string(b.clubs.size()) + "\n";
    for (const ClubStanding& club : b.clubs) text += ClubLine(club);
  }
  return WithCrc(std::move(text));
}

// Fields are taken in the exact order EncodeLeagueText writes them. A failed take falls back to 0
// or an empty value and reading goes on; the loops stop once the reader is no longer ok, and the
// refusal is thrown only at the end.
LeagueText DecodeLeagueText(std::string_view bytes) {
  LineReader reader(bytes);
  LeagueText table;
  reader.TakeFixed(kLeagueTextFirstLine);
  table.sentSequence = reader.TakeNumber("sent", 0, INT64_MAX).value_or(0);
  int64_t boards = reader.TakeNumber("boards", 0, kMaxTextBoards).value_or(0);
  for (int64_t k = 0; k < boards && reader.ok(); ++k) {
    BoardStandings b;
    std::optional<std::string_view> address = reader.Take("board");
    if (address) b.address = ParseFtnAddress(*address).value_or(FtnAddress{});
    // Zone 0 marks an address that did not parse; a missing line is left to Take.
    if (address && b.address.zone == 0) reader.Refuse("no zone:net/node address");
    b.board = std::string(reader.Take("name").value_or(""));
    b.sequence = reader.TakeNumber("sequence", 0, INT64_MAX).value_or(0);
    if (reader.PeekKey("epoch")) b.epoch = reader.TakeNumber("epoch", 1, INT32_MAX).value_or(0);
    std::optional<std::string_view> time = reader.Take("time");
    if (time) b.time = ParseIsoTime(*time).value_or(0);
    int64_t clubs = reader.TakeNumber("clubs", 0, kMaxSentClubs).value_or(0);
    for (int64_t c = 0; c < clubs && reader.ok(); ++c) {
      if (std::optional<ClubStanding> club = reader.TakeClub()) b.clubs.push_back(*club);
    }
    table.boards.push_back(std::move(b));
  }
  if (!reader.AtEnd()) throw LeagueFileError(reader.refusal());
  return table;
}

}  // namespace interbbs

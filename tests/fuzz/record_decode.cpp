// Fuzz target: the bytes of data-file records, decoded into each record
// type and handed to what formats or sums them: a club of nine batters,
// one pitcher and one caller's record, laid one after another (zeros where
// the input runs out). Decoding and encoding again must give back the very
// bytes, and every column text must keep its documented width.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "club/club_data.h"
#include "game/rules/statistics.h"
#include "league/league_table.h"
#include "records/record_types.h"
#include "roster/batting_order.h"
#include "roster/pitching_staff.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The next record's bytes, zero where the input has none.
template <class Record>
typename Record::Bytes NextBytes(fuzzing::FuzzInput& input) {
  typename Record::Bytes bytes{};
  std::string_view taken = input.Bytes(Record::kSize);
  std::copy(taken.begin(), taken.end(), bytes.begin());
  return bytes;
}

template <class Record>
Record DecodeExactly(const typename Record::Bytes& bytes) {
  Record record = Record::Decode(bytes);
  fuzzing::Check(record.Encode() == bytes, "a record encodes to the bytes it came from");
  return record;
}

void CheckBatterLine(records::BatterRecord batter) {
  roster::BatterLine line = roster::FormatBatterLine(batter);
  fuzzing::Check(line.average.size() == 5, "a batter's average is 5 characters");
  fuzzing::Check(game::PanelAverageText(batter.battingAverage).size() <= 5,
                 "the field panel's average fits its 5 cells");
}

void CheckPitcherLine(const records::PitcherRecord& pitcher) {
  for (bool kept : {false, true}) {
    roster::PitcherLine line = roster::FormatPitcherLine(pitcher, kept);
    fuzzing::Check(line[11].size() == 5, "a pitcher's ERA is 5 characters");
  }
}

void CheckLeagueEntry(const club::Club& club, const records::UserRecord& user) {
  league::LeagueEntry entry = league::SummariseClub(club, user);
  fuzzing::Check(entry.ownerName.Text().size() == club::kUserNameLength,
                 "the owner's name is the whole stored field");
  game::LeagueAverageText(entry.average);
  league::LeagueTable table({entry, entry});
  for (int c = 1; c <= league::kLeaderCategories; ++c) table.SortBy(static_cast<league::LeaderCategory>(c));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::FuzzInput input(data, size);
  club::Club club;
  for (records::BatterRecord& batter : club) {
    batter = DecodeExactly<records::BatterRecord>(NextBytes<records::BatterRecord>(input));
    CheckBatterLine(batter);
  }
  auto pitcher = DecodeExactly<records::PitcherRecord>(NextBytes<records::PitcherRecord>(input));
  CheckPitcherLine(pitcher);
  auto user = DecodeExactly<records::UserRecord>(NextBytes<records::UserRecord>(input));
  CheckLeagueEntry(club, user);

  fuzzing::Check(club::IsCaller(user, user.userName.Trimmed()),
                 "a caller's stored name finds his record");
  club::SeasonOver(club);
  return 0;
}

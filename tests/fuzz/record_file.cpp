// Fuzz target: the club data files of a game directory as any bytes of any
// length, used the way one call uses them: every record file read record by
// record and in one run, the computer club loaded, the caller found (or a
// new club made for him), the club saved, and the league table built and
// sorted from what is then on disk.
//
// Input: one byte choosing the caller (the name in that USER.LST record, or
// a newcomer), then four length-prefixed pieces: USER.LST, TEAMS.DAT,
// PITCHERS.DAT and BOTNINE.DAT.
//
// A data file that makes no sense may end the work with DataFileError,
// which is how the program reports it; anything else is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "club/club_data.h"
#include "club/new_club.h"
#include "league/league_table.h"
#include "records/record_file.h"
#include "records/record_types.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file both ways and checks that they agree, and that a
// record wholly past the end reads as zero bytes.
template <class Record>
void ReadEveryRecord(const fs::path& path, size_t length) {
  records::RecordFile<Record> file(path);
  int32_t count = file.RecordCount();
  fuzzing::Check(count == static_cast<int32_t>((length + Record::kSize / 2) / Record::kSize),
                 "the record count is the length in records, rounded");
  std::vector<Record> run = file.ReadRange(1, count + 1);
  for (int32_t n = 1; n <= count + 1; ++n) {
    // Bytes, not fields, are compared: a stored real may be a NaN.
    fuzzing::Check(file.Read(n).Encode() == run[static_cast<size_t>(n - 1)].Encode(),
                   "a record reads the same alone and in a run");
  }
  fuzzing::Check(file.Read(count + 2).Encode() == typename Record::Bytes{},
                 "a record past the end is zero bytes");
}

std::string ChosenCaller(const fs::path& dir, uint8_t choice) {
  records::RecordFile<records::UserRecord> users(dir / records::kUserFile);
  if (choice == 0 || choice > users.RecordCount()) return "Newcomer Caller";
  return users.Read(choice).userName.Trimmed();
}

// The caller's club as start-up leaves it in memory.
club::ClubData LoadOrCreate(const fs::path& dir, const std::string& caller) {
  club::ClubData data;
  club::LoadComputerClub(dir, data);
  club::SeasonOver(data.computerClub);
  if (!club::LoadCallerClub(dir, caller, data)) {
    club::CreateNewClub(dir, caller, [] { return 0.5; }, data);
  }
  return data;
}

void CheckSaved(const fs::path& dir, const club::ClubData& data, const std::string& caller) {
  records::RecordFile<records::BatterRecord> teams(dir / records::kTeamsFile);
  int32_t base = data.currentUser.clubBaseRecord;
  for (int k = 1; k <= club::kClubSize; ++k) {
    fuzzing::Check(teams.Read(base + k - 1).Encode() == data.userClub[k - 1].Encode(),
                   "the club's batters are saved at its own records");
  }
  std::optional<club::FoundCaller> found = club::FindCaller(dir, caller);
  fuzzing::Check(found.has_value(), "the caller is found after the save");
  fuzzing::Check(found->user.wins == data.currentUser.wins &&
                     found->user.losses == data.currentUser.losses,
                 "the caller's won-lost record is saved");
}

void BuildLeague(const fs::path& dir) {
  league::LeagueTable table = league::LeagueTable::Build(dir);
  for (int c = 1; c <= league::kLeaderCategories; ++c) {
    table.SortBy(static_cast<league::LeaderCategory>(c));
    for (size_t place = 0; place < table.size(); ++place) table.at(place);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::FuzzInput input(data, size);
  const fs::path& dir = fuzzing::ScratchDir::Path();
  uint8_t choice = input.Byte();
  const char* names[] = {records::kUserFile, records::kTeamsFile, records::kPitchersFile,
                         records::kBotnineFile};
  size_t lengths[4];
  for (int i = 0; i < 4; ++i) {
    std::string_view piece = input.Piece();
    fuzzing::WriteFile(dir / names[i], piece);
    lengths[i] = piece.size();
  }
  ReadEveryRecord<records::UserRecord>(dir / records::kUserFile, lengths[0]);
  ReadEveryRecord<records::BatterRecord>(dir / records::kTeamsFile, lengths[1]);
  ReadEveryRecord<records::PitcherRecord>(dir / records::kPitchersFile, lengths[2]);
  ReadEveryRecord<records::BatterRecord>(dir / records::kBotnineFile, lengths[3]);

  try {
    std::string caller = ChosenCaller(dir, choice);
    club::ClubData club = LoadOrCreate(dir, caller);
    club::ClubData saved = club;
    club.currentUser.wins = 3;
    club.currentUser.losses = 4;
    club::SaveClub(dir, club, saved, caller);
    CheckSaved(dir, club, caller);
    BuildLeague(dir);
  } catch (const records::DataFileError&) {
    // A data file the program cannot use is reported, not crashed on.
  }
  return 0;
}

// botnine: puts the computer club "Byte Bombers" back to the start of a
// season. With RESET anywhere in its arguments (any case) it writes the nine
// built-in batters, every figure zero, to records 1 to 9 of BOTNINE.DAT in
// the working directory and prints nothing; otherwise it prints its usage
// and touches no file. ballgame runs it as `botnine RESET`, never while it
// holds the USER.LST lock itself, since botnine waits for that lock.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "records/game_folder.h"
#include "records/journal.h"
#include "records/record_file.h"
#include "records/record_types.h"

namespace {

// One batter as the season starts, ten values in record order.
struct StartingBatter {
  const char* name;
  float battingAverage;
  int16_t hitterType;
  int16_t speed;
  int16_t singles;
  int16_t doubles;
  int16_t triples;
  int16_t homeRuns;
  int16_t atBats;
  int16_t runsBattedIn;
};

constexpr std::array<StartingBatter, 9> kByteBombers{{
    {"Loop Johnson", 0.0f, 3, 1, 0, 0, 0, 0, 0, 0},
    {"Casey Case", 0.0f, 4, 2, 0, 0, 0, 0, 0, 0},
    {"Bit Buster", 0.0f, 2, 2, 0, 0, 0, 0, 0, 0},
    {"Byte Bomber", 0.0f, 1, 1, 0, 0, 0, 0, 0, 0},
    {"Harry Connect", 0.0f, 2, 2, 0, 0, 0, 0, 0, 0},
    {"Willie Window", 0.0f, 5, 2, 0, 0, 0, 0, 0, 0},
    {"Francis Floppy", 0.0f, 4, 2, 0, 0, 0, 0, 0, 0},
    {"Donny Door", 0.0f, 6, 2, 0, 0, 0, 0, 0, 0},
    {"Micro Mike", 0.0f, 7, 2, 0, 0, 0, 0, 0, 0},
}};

constexpr const char* kUsage[] = {
    "Usage: botnine reset",
    "",
    "BOTNINE is a DOS based utility.",
    "Use it to reset the computer team's players.",
    "There is no screen output.",
    "NOTE: This utility is automatically run by 'QZ' Baseball when",
    "any computer team batter reaches more than 622 at bats.",
};

records::BatterRecord BuildRecord(const StartingBatter& start) {
  records::BatterRecord record;
  record.name.Set(start.name);
  record.battingAverage = start.battingAverage;
  record.hitterType = start.hitterType;
  record.speed = start.speed;
  record.singles = start.singles;
  record.doubles = start.doubles;
  record.triples = start.triples;
  record.homeRuns = start.homeRuns;
  record.atBats = start.atBats;
  record.runsBattedIn = start.runsBattedIn;
  return record;
}

// The arguments joined by blanks, in capitals.
std::string ArgumentText(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

int Reset() {
  try {
    // The computer club is changed the way ballgame changes the clubs: under
    // the USER.LST lock, so that no node's save of it runs at the same time,
    // after a journal a killed node left is finished (else the door's next
    // start would put that save's computer club back over the reset), and
    // through the journal, so that a kill leaves no half-reset club.
    records::RawRecordFile teams(records::kTeamsFile, records::BatterRecord::kSize);
    records::RawRecordFile pitchers(records::kPitchersFile, records::PitcherRecord::kSize);
    records::RawRecordFile users(records::kUserFile, records::UserRecord::kSize);
    records::RawRecordFile botnine(records::kBotnineFile, records::BatterRecord::kSize);
    const records::JournalFiles files = {&teams, &pitchers, &users, &botnine};
    users.Lock();
    records::RecoverJournal(".", files);
    std::vector<records::JournalRecord> reset;
    for (int k = 1; k <= 9; ++k) {
      reset.push_back(records::JournalOf(records::JournalTarget::kBotnine, k,
                                         BuildRecord(kByteBombers[k - 1])));
    }
    records::WriteThroughJournal(".", files, reset);
    teams.Close();
    pitchers.Close();
    botnine.Close();
    users.Close();
  } catch (const records::DataFileError& error) {
    std::fprintf(stderr, "botnine: %s\n", error.what());
    return 1;
  }
  return 0;
}

int Usage() {
  // Clearing is for a person at a terminal; piped output stays plain text.
  if (::isatty(STDOUT_FILENO)) std::fputs("\x1b[2J\x1b[H", stdout);
  for (const char* line : kUsage) std::printf("%s\n", line);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (ArgumentText(argc, argv).find("RESET") != std::string::npos) {
    // Root writes nothing in a game directory another user owns: the
    // files it replaced would be root's, and every later call refused.
    if (std::string why = records::RootInOthersDirectory(".", {argv, argv + argc}); !why.empty()) {
      std::fprintf(stderr, "botnine: %s\n", why.c_str());
      return 6;
    }
    return Reset();
  }
  return Usage();
}

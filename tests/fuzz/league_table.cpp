// Fuzz target: the binary league table, as any bytes: read as LEAGUE.DAT's
// index and as a board file. An index the reader takes keeps to the limits
// and reads back the same once written again; a board file gives its
// header, best clubs and clubs within the limits its header sets, or a
// LeagueFileError, never anything else.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "interbbs/interbbs_config.h"
#include "interbbs/league_store.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void CheckClub(const interbbs::ClubStanding& club) {
  fuzzing::Check(!club.owner.empty() && club.owner.size() <= interbbs::kMaxOwnerName &&
                     interbbs::PrintableName(club.owner),
                 "printable owner names within the limit");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    interbbs::LeagueStore store = interbbs::DecodeLeagueIndex(bytes);
    fuzzing::Check(store.boards.size() <= interbbs::kMaxLeagueBoards, "within the limits");
    for (const interbbs::BoardEntry& b : store.boards) {
      fuzzing::Check(b.board.size() <= interbbs::kMaxBoardName && b.file < store.nextFile,
                     "entries within the limits");
    }
    const std::string again = interbbs::EncodeLeagueIndex(store);
    fuzzing::Check(interbbs::DecodeLeagueIndex(again).boards == store.boards,
                   "an index reads back the same");
  } catch (const interbbs::LeagueFileError&) {
  }

  const int fd = ::memfd_create("board", MFD_CLOEXEC);
  fuzzing::Check(fd >= 0, "a memory file");
  fuzzing::Check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
                 "the input written");
  try {
    interbbs::BoardFileReader reader(fd);
    const interbbs::BoardFileHeader& h = reader.header();
    for (auto ranking : {interbbs::ClubRanking::kWins, interbbs::ClubRanking::kAverage}) {
      try {
        std::vector<interbbs::ClubStanding> best = reader.Best(ranking);
        fuzzing::Check(best.size() <= interbbs::kTopClubs && best.size() <= h.clubs,
                       "best clubs within the limits");
        for (const interbbs::ClubStanding& c : best) CheckClub(c);
      } catch (const interbbs::LeagueFileError&) {
      }
    }
    uint32_t clubs = 0;
    reader.ForEachClub([&](const interbbs::ClubStanding& c) {
      CheckClub(c);
      ++clubs;
    });
    fuzzing::Check(clubs == h.clubs, "as many clubs as the header says");
  } catch (const interbbs::LeagueFileError&) {
  }
  return 0;
}

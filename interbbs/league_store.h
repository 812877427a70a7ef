// LEAGUE.DAT in the game directory: the standings taken from every peer
// board (each board's clubs as its last packet had them, with that
// packet's sequence number and time) and the sequence number of this
// board's last send. Written in the packets' line format with a CRC at the
// end, always whole: a new file is written and synced, then renamed over
// the old one, whose last whole version stays as LEAGUE.BAK. A LEAGUE.DAT
// that fails its CRC (a disk that lost the end of it) is never used: the
// reader takes LEAGUE.BAK instead.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "interbbs/ftn_address.h"
#include "interbbs/standings_text.h"

namespace interbbs {

inline constexpr const char* kLeagueFile = "LEAGUE.DAT";
inline constexpr const char* kLeagueBackupFile = "LEAGUE.BAK";

// LEAGUE.DAT could not be read whole (nor LEAGUE.BAK), or not written.
class LeagueFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BoardStandings {
  FtnAddress address;
  std::string board;
  int64_t sequence = 0;  // of the packet these standings came from
  int64_t time = 0;      // that packet's time
  std::vector<ClubStanding> clubs;
  // In a league with a coordinator: the board's epoch that sequence is of
  // (0 in a league of peer lines).
  int64_t epoch = 0;
  bool operator==(const BoardStandings&) const = default;
};

struct LeagueStore {
  int64_t sentSequence = 0;  // of this board's last send
  std::vector<BoardStandings> boards;  // in order of address

  BoardStandings* Find(const FtnAddress& address);
  // Puts `standings` in place of the board's old ones.
  void Replace(BoardStandings standings);
  bool operator==(const LeagueStore&) const = default;
};

std::string EncodeLeagueStore(const LeagueStore& store);
// The store in `bytes`; throws LeagueFileError saying what is wrong.
LeagueStore DecodeLeagueStore(std::string_view bytes);

struct LeagueStoreRead {
  LeagueStore store;
  // Set when LEAGUE.DAT was damaged and LEAGUE.BAK was read in its place.
  std::string note;
};

// An empty store when there is no LEAGUE.DAT yet.
LeagueStoreRead ReadLeagueStore(const std::filesystem::path& gameDir);
void WriteLeagueStore(const std::filesystem::path& gameDir, const LeagueStore& store);

// Holds LEAGUE.LCK locked while it lives, so that two league commands
// (the nightly event and one after a mail session) take turns.
class LeagueLock {
 public:
  explicit LeagueLock(const std::filesystem::path& gameDir);
  ~LeagueLock();
  LeagueLock(const LeagueLock&) = delete;
  LeagueLock& operator=(const LeagueLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace interbbs
